/*
 * Edits a working copy of the view's gradient, m_g, and hands the whole of it back after a change.
 * A control's signal leads to a method that alters m_g, refills the stop list if the stops
 * changed, and ends in Apply(), which redraws the preview strip, sets the view's gradient and runs
 * the callback. Filling the controls from m_g raises the same signals, so m_bFilling is set
 * meanwhile and the handlers return early. The view has the changes at once, and closing the
 * dialog does not take them back.
 */
#include "app/gradient_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "persist/gradient_lines.h"
#include "view/plovenar_view.h"

namespace {

QColor ColourOf(const CGradientStop& s) { return QColor(s.r, s.g, s.b); }

// Stable, so stops at the same position keep their order and a hard edge between two colours does
// not flip.
void SortStops(CGradient& g) {
  std::stable_sort(g.stops.begin(), g.stops.end(),
                   [](const CGradientStop& a, const CGradientStop& b) { return a.dPos < b.dPos; });
}

}  // namespace

CGradientDialog::CGradientDialog(QWidget* parent, CPlovenarView& view,
                                 std::function<void()> onChange)
    : QDialog(parent), m_view(view), m_onChange(std::move(onChange)),
      m_g(view.Params().m_gradient) {
  setWindowTitle("Gradient Editor");
  auto* layout = new QVBoxLayout(this);
  m_on = new QCheckBox("Colour the picture through this gradient");
  layout->addWidget(m_on);
  m_strip = new QLabel;
  m_strip->setFixedHeight(32);
  m_strip->setMinimumWidth(480);
  layout->addWidget(m_strip);

  auto* presets = new QComboBox;
  presets->addItem("Presets...");
  for (const CGradientPreset& p : GradientPresets()) presets->addItem(p.name);
  layout->addWidget(presets);

  auto* stopsRow = new QHBoxLayout;
  m_stops = new QListWidget;
  m_stops->setMinimumHeight(140);
  stopsRow->addWidget(m_stops, 1);
  auto* stopButtons = new QVBoxLayout;
  auto* add = new QPushButton("Add Stop");
  auto* remove = new QPushButton("Delete Stop");
  auto* colour = new QPushButton("Colour...");
  m_pos = new QDoubleSpinBox;
  m_pos->setRange(0, 1);
  m_pos->setDecimals(4);
  m_pos->setSingleStep(0.01);
  stopButtons->addWidget(add);
  stopButtons->addWidget(remove);
  stopButtons->addWidget(colour);
  stopButtons->addWidget(new QLabel("Position"));
  stopButtons->addWidget(m_pos);
  stopButtons->addStretch();
  stopsRow->addLayout(stopButtons);
  layout->addLayout(stopsRow);

  auto* form = new QFormLayout;
  m_mapping = new QComboBox;
  // The index of an item is used as nMapping itself, both when filling and when reading, so a name
  // put in between would shift the meaning of those after it.
  m_mapping->addItems({"Linear", "Logarithmic", "Square root"});
  m_scale = new QDoubleSpinBox;
  m_scale->setRange(0.0001, 1000);
  m_scale->setDecimals(4);
  m_scale->setSingleStep(0.01);
  m_offset = new QDoubleSpinBox;
  m_offset->setRange(-1000, 1000);
  m_offset->setDecimals(4);
  m_offset->setSingleStep(0.01);
  m_mirror = new QCheckBox("Mirrored (else repeating)");
  m_shading = new QDoubleSpinBox;
  m_shading->setRange(0, 100);
  m_shading->setDecimals(2);
  // Shown in place of the number at the minimum, 0.
  m_shading->setSpecialValueText("Off");
  auto* interior = new QPushButton("Interior Colour...");
  form->addRow("Mapping", m_mapping);
  form->addRow("Scale", m_scale);
  form->addRow("Offset", m_offset);
  form->addRow("", m_mirror);
  form->addRow("Distance shading (pixels)", m_shading);
  form->addRow("", interior);
  layout->addLayout(form);

  auto* files = new QHBoxLayout;
  auto* import = new QPushButton("Import...");
  auto* exportButton = new QPushButton("Export...");
  auto* close = new QPushButton("Close");
  files->addWidget(import);
  files->addWidget(exportButton);
  files->addStretch();
  files->addWidget(close);
  layout->addLayout(files);

  // Before the connections, so showing the view's gradient for the first time calls no handler.
  FillControls();

  connect(m_on, &QCheckBox::toggled, this, [this] { FromControls(); });
  connect(m_mapping, &QComboBox::currentIndexChanged, this, [this] { FromControls(); });
  connect(m_scale, &QDoubleSpinBox::valueChanged, this, [this] { FromControls(); });
  connect(m_offset, &QDoubleSpinBox::valueChanged, this, [this] { FromControls(); });
  connect(m_mirror, &QCheckBox::toggled, this, [this] { FromControls(); });
  connect(m_shading, &QDoubleSpinBox::valueChanged, this, [this] { FromControls(); });
  connect(m_pos, &QDoubleSpinBox::valueChanged, this, [this](double v) { MoveStop(v); });
  connect(m_stops, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is -1 when the list has no current item. While FillStops() runs, it sets the
    // position box itself.
    if (m_bFilling || row < 0 || row >= static_cast<int>(m_g.stops.size())) return;
    // Choosing a stop must not move it: unguarded, the box would report its value rounded to four
    // decimals, and MoveStop() would turn a stop at 0.33333 into one at 0.3333.
    m_bFilling = true;
    m_pos->setValue(m_g.stops[static_cast<std::size_t>(row)].dPos);
    m_bFilling = false;
  });
  connect(m_stops, &QListWidget::itemDoubleClicked, this, [this] { PickStopColour(); });
  connect(add, &QPushButton::clicked, this, [this] { AddStop(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteStop(); });
  connect(colour, &QPushButton::clicked, this, [this] { PickStopColour(); });
  connect(interior, &QPushButton::clicked, this, [this] { PickInterior(); });
  // Entry 0 is the title, so entry i stands for preset i - 1. This signal comes from the user's
  // choice alone, so going back to the title below does not call the handler again.
  connect(presets, &QComboBox::activated, this, [this, presets](int i) {
    if (i > 0) UsePreset(i - 1);
    presets->setCurrentIndex(0);
  });
  connect(import, &QPushButton::clicked, this, [this] { Import(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { Export(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Paints the strip for the first time; it also hands the view its own gradient back and runs
  // onChange once.
  Apply();
}

// Every control shows m_g, without handing anything to the view.
void CGradientDialog::FillControls() {
  m_bFilling = true;
  m_on->setChecked(m_g.bOn);
  m_mapping->setCurrentIndex(m_g.nMapping);
  m_scale->setValue(m_g.dScale);
  m_offset->setValue(m_g.dOffset);
  m_mirror->setChecked(m_g.bMirror);
  m_shading->setValue(m_g.dDistanceShading);
  m_bFilling = false;
  // Last, because FillStops() sets and clears m_bFilling itself: the flag does not count, so a
  // call further up would leave the remaining controls unguarded.
  FillStops(0);
}

// Rebuilds the list from m_g.stops and selects a row in it. List row and stop index are the same
// number, which the other methods rely on, so this must run whenever stops are added, removed,
// reordered or changed.
void CGradientDialog::FillStops(int nSelect) {
  m_bFilling = true;
  m_stops->clear();
  for (const CGradientStop& s : m_g.stops) {
    QPixmap swatch(16, 16);
    swatch.fill(ColourOf(s));
    m_stops->addItem(new QListWidgetItem(
        QIcon(swatch), QString("%1   %2, %3, %4").arg(s.dPos, 0, 'f', 4).arg(s.r).arg(s.g).arg(s.b)));
  }
  // DeleteStop() passes the row it removed, which may now lie past the end: deleting row 3 of four
  // stops asks for 3 and gets 2, the new last one.
  nSelect = std::clamp(nSelect, 0, static_cast<int>(m_g.stops.size()) - 1);
  m_stops->setCurrentRow(nSelect);
  if (nSelect >= 0) m_pos->setValue(m_g.stops[static_cast<std::size_t>(nSelect)].dPos);
  m_bFilling = false;
}

void CGradientDialog::Apply() {
  const CGradientTable table(m_g);
  const int w = std::max(m_strip->width(), 480), h = 32;
  QImage strip(w, h, QImage::Format_RGB32);
  for (int x = 0; x < w; ++x) {
    std::uint8_t rgb[3];
    // Sampled at the middle of each pixel column, so the positions stay inside 0 to 1: for 480
    // columns from 0.5/480 to 479.5/480.
    table.At((x + 0.5) / w, rgb);
    for (int y = 0; y < h; ++y) strip.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
  }
  m_strip->setPixmap(QPixmap::fromImage(strip));
  m_view.SetGradient(m_g);
  // After SetGradient(), so the callback finds the view already changed. Calling an empty
  // std::function would throw, hence the test.
  if (m_onChange) m_onChange();
}

// Reads these controls together, whichever one changed, so they must all show m_g beforehand or a
// stale one would overwrite it. Values come back as the boxes hold them, rounded and within range:
// an offset of 0.12346 becomes 0.1235 at the first change of any of them. Stops and interior
// colour are left alone.
void CGradientDialog::FromControls() {
  if (m_bFilling) return;
  m_g.bOn = m_on->isChecked();
  m_g.nMapping = m_mapping->currentIndex();
  m_g.dScale = m_scale->value();
  m_g.dOffset = m_offset->value();
  m_g.bMirror = m_mirror->isChecked();
  m_g.dDistanceShading = m_shading->value();
  Apply();
}

void CGradientDialog::AddStop() {
  // Halfway between the chosen stop and the next, in the colour the gradient has there.
  const int row = std::max(m_stops->currentRow(), 0);
  CGradientStop s;
  const std::size_t i = static_cast<std::size_t>(row);
  const double a = m_g.stops.empty() ? 0 : m_g.stops[i].dPos;
  // The last stop has no next one, so the end of the range, 1, stands in: with stops at 0 and 0.6
  // and the second chosen, the new one lands at 0.8.
  const double b = i + 1 < m_g.stops.size() ? m_g.stops[i + 1].dPos : 1.0;
  s.dPos = 0.5 * (a + b);
  std::uint8_t rgb[3];
  CGradientTable(m_g).At(s.dPos, rgb);
  s.r = rgb[0];
  s.g = rgb[1];
  s.b = rgb[2];
  // The midpoint lies between its neighbours, so inserting right after the chosen stop keeps the
  // order without sorting. The minimum serves an empty list, where i + 1 would be past the end.
  m_g.stops.insert(m_g.stops.begin() + static_cast<long>(std::min(i + 1, m_g.stops.size())), s);
  FillStops(row + 1);
  Apply();
}

void CGradientDialog::DeleteStop() {
  const int row = m_stops->currentRow();
  if (row < 0 || m_g.stops.size() <= 2) return;  // a gradient keeps two stops at least
  m_g.stops.erase(m_g.stops.begin() + row);
  // The same row now holds the stop that followed the deleted one, so repeated deleting walks on
  // down the list.
  FillStops(row);
  Apply();
}

void CGradientDialog::PickStopColour() {
  const int row = m_stops->currentRow();
  if (row < 0) return;
  // This refers into m_g.stops and is written after the colour dialog has run its own event loop,
  // so stops must not be added or removed while that is open.
  CGradientStop& s = m_g.stops[static_cast<std::size_t>(row)];
  const QColor c = QColorDialog::getColor(ColourOf(s), this, "Stop Colour");
  // An invalid colour means the dialog was cancelled.
  if (!c.isValid()) return;
  s.r = c.red();
  s.g = c.green();
  s.b = c.blue();
  FillStops(row);
  Apply();
}

// Moving a stop past another changes its row, so the list is sorted and the stop looked up again
// by value. With stops at 0, 0.5 and 1, taking the first to 0.7 gives 0.5, 0.7, 1 and selects row
// 1, so further steps of the box still move the same stop.
void CGradientDialog::MoveStop(double dPos) {
  const int row = m_stops->currentRow();
  if (m_bFilling || row < 0) return;
  CGradientStop moved = m_g.stops[static_cast<std::size_t>(row)];
  moved.dPos = dPos;
  m_g.stops[static_cast<std::size_t>(row)] = moved;
  SortStops(m_g);
  // A twin that compares equal may be found first; either serves, since their values are the same.
  const auto at = std::find(m_g.stops.begin(), m_g.stops.end(), moved);
  FillStops(static_cast<int>(at - m_g.stops.begin()));
  Apply();
}

void CGradientDialog::PickInterior() {
  const QColor c = QColorDialog::getColor(QColor(m_g.interior[0], m_g.interior[1], m_g.interior[2]),
                                          this, "Interior Colour");
  if (!c.isValid()) return;
  m_g.interior[0] = c.red();
  m_g.interior[1] = c.green();
  m_g.interior[2] = c.blue();
  Apply();
}

// Replaces the stops alone: mapping, scale, offset, shading and interior colour stay as set. n
// counts from 0 without the title entry and is not checked here.
void CGradientDialog::UsePreset(int n) {
  m_g.stops = GradientPresets()[static_cast<std::size_t>(n)].stops;
  FillStops(0);
  Apply();
}

void CGradientDialog::Import() {
  const QString path = QFileDialog::getOpenFileName(this, "Import Gradient", {},
                                                    "Gradients (*.gradient);;All files (*)");
  if (path.isEmpty()) return;
  QFile file(path);
  // Text mode turns CR LF into LF, so the lines split below carry no trailing CR.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QMessageBox::warning(this, "Import Gradient", "Cannot read " + path);
    return;
  }
  std::vector<std::string> lines;
  std::istringstream in(file.readAll().toStdString());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Read into a copy, so a file that is refused leaves the gradient in use untouched.
  CGradient g = m_g;
  std::string problem;
  // One unreadable line refuses the whole file, even if a gradient was found. An empty problem
  // together with a false result means there was none in it.
  if (!ReadGradientLines(lines, 0, g, &problem) || !problem.empty()) {
    QMessageBox::warning(this, "Import Gradient",
                         problem.empty() ? path + " holds no gradient"
                                         : "Cannot read this line: " + QString::fromStdString(problem));
    return;
  }
  // Whether the picture is coloured through the gradient stays the user's choice, whatever the
  // file says.
  g.bOn = m_g.bOn;
  m_g = g;
  // The controls must follow m_g at once, or the next FromControls() would put their old values
  // over the imported ones.
  FillControls();
  Apply();
}

void CGradientDialog::Export() {
  const QString path = QFileDialog::getSaveFileName(this, "Export Gradient", "colours.gradient",
                                                    "Gradients (*.gradient)");
  if (path.isEmpty()) return;
  QFile file(path);
  // write() returns -1 on failure, so a failed open and a failed write end in the same message.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QByteArray::fromStdString(GradientLines(m_g, false))) < 0) {
    QMessageBox::warning(this, "Export Gradient", "Cannot write " + path);
  }
}
