// What the shell does itself for the commands of the catalogue: documents, windows, bars,
// printing, dialogs. A command's row names the one of these it reaches, as the view's
// commands name the view's handler; the Qt main window implements them, a test records them.
#pragma once

class CShellCommands {
 public:
  virtual ~CShellCommands() = default;

  // File
  virtual void OnFileNew() = 0;
  virtual void OnFileOpen() = 0;
  virtual void OnFileClose() = 0;
  virtual void OnFileSave() = 0;
  virtual void OnFileSaveAs() = 0;
  virtual void OnFilePrintSetup() = 0;
  virtual void OnFilePrint() = 0;
  virtual void OnAppExit() = 0;
  // View
  virtual void OnViewToolbar() = 0;
  virtual void OnViewStatusBar() = 0;
  // Window
  virtual void OnWindowNew() = 0;
  virtual void OnWindowCascade() = 0;
  virtual void OnWindowTile() = 0;
  virtual void OnWindowArrange() = 0;
  virtual void OnAppAbout() = 0;
  // The modal dialogs of the active view.
  virtual void OnParameters() = 0;
  virtual void OnImageSize() = 0;
  virtual void OnOrientation() = 0;
  virtual void OnGradientEditor() = 0;
  // Navigate
  virtual void OnCopyPicture() = 0;      // the picture and its parameter text onto the clipboard
  virtual void OnPasteParameters() = 0;  // parameter text from the clipboard into the view
  virtual void OnFullScreen() = 0;       // the active picture alone on the screen
  virtual void OnOrbitView() = 0;        // the orbit under the mouse drawn over the picture
  virtual void OnJuliaPreview() = 0;     // the panel of the Julia set under the mouse
  virtual void OnFitPicture() = 0;       // pictures at their window's size, following resizes
};
