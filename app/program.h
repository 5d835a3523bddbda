// The windowed program's start and end: the session with its fixed-name files, the main
// window, and what the command line names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainWindow;
class CSession;

// Starts the session in the current directory and opens the main window, maximised, with
// a new empty document or the picture named in args. nullptr (after the message) when the
// session cannot start: then there is no main window. showMessage replaces the message
// box (tests). made is told of the main window as soon as it exists.
std::unique_ptr<CMainWindow> StartProgram(CSession& session, const std::vector<std::string>& args,
                                          std::function<void(const std::string&)> showMessage = {},
                                          std::function<void(CMainWindow&)> made = {});

// Exit: the windows close, then the session's transfer file is deleted.
void EndProgram(CSession& session, std::unique_ptr<CMainWindow> window);

// The whole program with its event loop; the exit code.
int RunWindowedProgram(int argc, char** argv);
