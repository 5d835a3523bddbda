// The recent-file list: four entries in the per-user settings (organisation and
// application "Plovenar", group "Recent File List", keys "File1".."File4").
#pragma once

#include <QString>
#include <string>
#include <vector>

constexpr int kRecentFiles = 4;

std::vector<std::string> RecentFileList();
// The path goes to the top; an older entry of the same path is dropped.
void AddToRecentFileList(const std::string& path);
// What a menu shows for entry i (0-based): "&1 " and the path shortened to 30 characters,
// keeping the file name and as much of the folders before it as fits.
QString RecentFileLabel(int i, const std::string& path);
