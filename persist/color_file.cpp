#include "persist/color_file.h"

#include "persist/text_fields.h"
#include "render/plovenar_view.h"

namespace {

constexpr int CPlovenarView::*kFields[6] = {
    &CPlovenarView::m_nStartRed, &CPlovenarView::m_nStartGreen, &CPlovenarView::m_nStartBlue,
    &CPlovenarView::m_nStepRed,  &CPlovenarView::m_nStepGreen,  &CPlovenarView::m_nStepBlue};

}  // namespace

std::string WriteColorFile(const CPlovenarView& view) {
  std::string text;
  for (const auto field : kFields) text += FormatInt(view.*field) + "\r\n";
  return text;
}

void ReadColorFile(CPlovenarView& view, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < 6 && i < lines.size(); ++i) {
    int value;
    if (ScanInt(lines[i], value)) view.*kFields[i] = value;
  }
}
