/*
 * StartSession names the session's three files, proves that the transfer file can be created, and
 * sets g_bSessionFiles last. EndSession deletes the transfer file only while that flag is set,
 * then clears it, so a second call removes nothing.
 */
#include "persist/session.h"

#include <cstdio>

#include "base/platform.h"
#include "persist/text_file.h"
#include "render/app_globals.h"

namespace {

// The name's full path when the file opens for reading, the name as it was otherwise.
void ResolveIfPresent(std::string& name) {
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    std::fclose(f);
    name = FullPath(name);
  }
}

}  // namespace

bool StartSession(CPlatform& platform) {
  g_bNewViewOnZoom = 1;
  g_bSpawnPending = 0;
  g_nDefaultWidth = 320;
  g_nDefaultHeight = 240;
  g_strTransferFile = "Gorvel.tmp";
  g_strSessionColors = "Gorvel.clr";
  g_strSessionParams = "Gorvel.plv";
  // Mode "wb" creates the file, or empties one that is already there.
  std::FILE* transfer = std::fopen(g_strTransferFile.c_str(), "wb");
  if (!transfer) {
    platform.MessageBox("Error, Opening File:" + g_strTransferFile);
    return false;
  }
  std::fclose(transfer);
  // With the full path, a later change of the current directory cannot misdirect the removal.
  g_strTransferFile = FullPath(g_strTransferFile);
  ResolveIfPresent(g_strSessionColors);
  ResolveIfPresent(g_strSessionParams);
  g_bSessionFiles = 1;
  return true;
}

void EndSession(CPlatform& platform) {
  if (g_bSessionFiles && std::remove(g_strTransferFile.c_str()) != 0) {
    platform.MessageBox("File: " + g_strTransferFile + " cannot be removed");
  }
  g_bSessionFiles = 0;
}
