/*
 * Keeps the list in the settings and makes its menu labels. Adding a path reads the stored list,
 * changes it in memory and writes every key back, so the settings hold the order with the newest
 * first.
 */
#include "app/recent_files.h"

#include <QSettings>
#include <QStringList>

namespace {

constexpr int kShownLength = 30;


}  // namespace

std::vector<std::string> RecentFileList() {
  QSettings settings("Plovenar", "Plovenar");
  settings.beginGroup("Recent File List");
  std::vector<std::string> list;
  for (int i = 1; i <= kRecentFiles; ++i) {
    const QString path = settings.value(QString("File%1").arg(i)).toString();
    if (!path.isEmpty()) list.push_back(path.toStdString());
  }
  return list;
}

void AddToRecentFileList(const std::string& path) {
  std::vector<std::string> list = RecentFileList();
  std::erase(list, path);
  list.insert(list.begin(), path);
  // The list can briefly hold five entries when the path is new; the oldest falls off the end.
  if (list.size() > kRecentFiles) list.resize(kRecentFiles);
  QSettings settings("Plovenar", "Plovenar");
  settings.beginGroup("Recent File List");
  for (int i = 0; i < kRecentFiles; ++i) {
    const QString key = QString("File%1").arg(i + 1);
    if (i < static_cast<int>(list.size())) {
      settings.setValue(key, QString::fromStdString(list[i]));
    } else {
      // Keys past the end are removed, or an old path would come back at the next read.
      settings.remove(key);
    }
  }
}

QString RecentFileLabel(int i, const std::string& path) {
  const QString full = QString::fromStdString(path);
  QString shown = full;
  if (full.size() > kShownLength) {
    const QStringList parts = full.split('/');
    shown = parts.back();
    // Folders from the end, as long as "…/" and the rest still fit.
    for (int k = static_cast<int>(parts.size()) - 2; k >= 0; --k) {
      const QString longer = parts[k] + "/" + shown;
      if (longer.size() + 4 > kShownLength) break;
      shown = longer;
    }
    // "/data/pictures/fractals/spiral.plv" has 34 characters: "fractals/spiral.plv" fits (19 + 4),
    // adding "pictures/" does not (28 + 4), so ".../fractals/spiral.plv" is shown. A file name
    // longer than 26 is itself cut to 27 characters plus "...".
    shown = shown.size() > kShownLength - 4 ? shown.left(kShownLength - 3) + "..."
                                            : ".../" + shown;
  }
  shown.replace("&", "&&");
  // The number goes in before the path, so a "%1" inside the path is left as it is.
  return QString("&%1 %2").arg(i + 1).arg(shown);
}
