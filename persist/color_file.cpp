/*
 * One table of member pointers drives both directions, so a value is read from the position it is
 * written at; reordering the table changes the file format.
 */
#include "persist/color_file.h"

#include "persist/text_fields.h"

namespace {

constexpr int CParameterSet::*kFields[6] = {
    &CParameterSet::m_nStartRed, &CParameterSet::m_nStartGreen, &CParameterSet::m_nStartBlue,
    &CParameterSet::m_nStepRed,  &CParameterSet::m_nStepGreen,  &CParameterSet::m_nStepBlue};

}  // namespace

std::string WriteColorFile(const CParameterSet& set) {
  std::string text;
  for (const auto field : kFields) text += FormatInt(set.*field) + "\r\n";
  return text;
}

void ReadColorFile(const std::vector<std::string>& lines, CParameterSet& set) {
  // Lines past the sixth are ignored.
  for (std::size_t i = 0; i < 6 && i < lines.size(); ++i) {
    int value;
    if (ScanInt(lines[i], value)) set.*kFields[i] = value;
  }
}
