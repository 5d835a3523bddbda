// The fixed-name files of a windowed session in the start-up directory: the transfer file
// "Gorvel.tmp" (created at start, deleted at exit), the seed parameter file "Gorvel.plv"
// with its picture Gorvel.bmp, and the default colour file "Gorvel.clr".
#pragma once

class CPlatform;

// Start-up: the application-wide defaults, the transfer file created and its full path
// taken, and the full paths of the seed and colour files that exist. False (after the
// message "Error, Opening File:Gorvel.tmp") when the transfer file cannot be created: the
// program cannot run then.
bool StartSession(CPlatform& platform);

// Exit: the transfer file is deleted; "File: <name> cannot be removed" when it cannot be.
void EndSession(CPlatform& platform);
