// Small builders for the menu tables.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "session/command_catalogue.h"

// Builds menu entries by value, with each entry owning its children. The family helpers turn the
// number a label begins with into a command id, so label text and id cannot drift apart.
inline CMenuEntry Item(int nId, const std::string& strLabel) {
  return {CMenuEntry::EKind::Command, nId, strLabel, {}};
}
inline CMenuEntry Separator() { return {CMenuEntry::EKind::Separator, 0, {}, {}}; }
inline CMenuEntry Popup(const std::string& strLabel, std::vector<CMenuEntry> children) {
  return {CMenuEntry::EKind::Popup, 0, strLabel, std::move(children)};
}
inline CMenuEntry RecentFiles() { return {CMenuEntry::EKind::RecentFiles, 0, {}, {}}; }
inline CMenuEntry WindowList() { return {CMenuEntry::EKind::WindowList, 0, {}, {}}; }

// The number a family label begins with ("12.) …" is 12; "Method 0 [None]" is 0).
inline int LabelNumber(const char* label) {
  // Without this skip strtol would meet a letter first and give 0 for every "Method n" label.
  if (std::strncmp(label, "Method ", 7) == 0) label += 7;
  // Base 10 is explicit so that "08.)" reads as 8, not as octal; a label without a leading number
  // gives 0.
  return static_cast<int>(std::strtol(label, nullptr, 10));
}

inline CMenuEntry Formula(const char* label) {
  return Item(commands::kFormulaBase + LabelNumber(label), label);
}
inline CMenuEntry Filter(const char* label) {
  return Item(commands::kFilterBase + LabelNumber(label), label);
}
inline CMenuEntry FdVariant(const char* label) {
  return Item(commands::kFdVariantBase + LabelNumber(label), label);
}
inline CMenuEntry ColorMethod(const char* label) {
  return Item(commands::kColorMethodBase + LabelNumber(label), label);
}
