#include "app/file_dialog.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileInfo>
#include <QStyle>

namespace {

// Icons and type names from what a stat tells: folder, file, link, drive. Nothing here
// opens a file, and nothing is cached, so the one provider serves every dialog and may
// outlive them all.
class CNameOnlyFileIcons : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override {
    switch (type) {
      case Computer: return Standard(QStyle::SP_ComputerIcon);
      case Desktop: return Standard(QStyle::SP_DesktopIcon);
      case Trashcan: return Standard(QStyle::SP_TrashIcon);
      case Network: return Standard(QStyle::SP_DriveNetIcon);
      case Drive: return Standard(QStyle::SP_DriveHDIcon);
      case Folder: return Standard(QStyle::SP_DirIcon);
      case File: break;
    }
    return Standard(QStyle::SP_FileIcon);
  }

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return Standard(info.isSymLink() ? QStyle::SP_DirLinkIcon : QStyle::SP_DirIcon);
    return Standard(info.isSymLink() ? QStyle::SP_FileLinkIcon : QStyle::SP_FileIcon);
  }

  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return "Drive";
    if (info.isDir()) return "Folder";
    if (info.isFile()) return info.suffix().isEmpty() ? "File" : info.suffix() + " File";
    if (info.isSymLink()) return "Shortcut";
    return "Unknown";
  }

 private:
  static QIcon Standard(QStyle::StandardPixmap pixmap) {
    return QApplication::style()->standardIcon(pixmap);
  }
};

}  // namespace

CFileDialog::CFileDialog(QWidget* parent, const QString& strStart, const QString& strFilter)
    : QFileDialog(parent, QString(), QString(), strFilter) {
  static CNameOnlyFileIcons icons;
  setOption(QFileDialog::DontUseNativeDialog);
  setIconProvider(&icons);
  // The start only now: selecting a file looks it up, and that must go through the icons
  // above.
  if (strStart.isEmpty()) return;
  const QFileInfo start(strStart);
  if (start.isDir()) {
    setDirectory(start.absoluteFilePath());
    return;
  }
  setDirectory(start.absolutePath());
  selectFile(start.fileName());
}
