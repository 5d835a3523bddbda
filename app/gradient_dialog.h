// The gradient editor: the stops of the view's gradient, its mapping and shading, a dozen
// presets, and gradients kept as small text files. Every change recolours the picture at
// once from its planes (the view renders only when it must).
#pragma once

#include <QDialog>
#include <functional>

#include "image/gradient.h"

class CPlovenarView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;

class CGradientDialog : public QDialog {
  Q_OBJECT

 public:
  // onChange runs after every change handed to the view (the shell's steps then follow).
  CGradientDialog(QWidget* parent, CPlovenarView& view, std::function<void()> onChange);

 private:
  void Apply();          // the gradient to the view, and to the preview strip
  void FillControls();
  void FillStops(int nSelect);
  void FromControls();   // mapping, scale, offset, … into m_g
  void AddStop();
  void DeleteStop();
  void PickStopColour();
  void MoveStop(double dPos);
  void PickInterior();
  void UsePreset(int n);
  void Import();
  void Export();

  CPlovenarView& m_view;
  std::function<void()> m_onChange;
  CGradient m_g;
  bool m_bFilling = false;
  QLabel* m_strip = nullptr;
  QListWidget* m_stops = nullptr;
  QDoubleSpinBox* m_pos = nullptr;
  QCheckBox* m_on = nullptr;
  QComboBox* m_mapping = nullptr;
  QDoubleSpinBox* m_scale = nullptr;
  QDoubleSpinBox* m_offset = nullptr;
  QCheckBox* m_mirror = nullptr;
  QDoubleSpinBox* m_shading = nullptr;
};
