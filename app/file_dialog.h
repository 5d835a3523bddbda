// The program's file dialogs: Qt's own dialog, whose list tells each file's kind from its
// name alone. Qt's default guesses a type from the first bytes of every file it lists, in
// the window's thread, and the read of a named pipe or of /proc/kmsg never returns: the
// window would hang, deaf even to a SIGTERM. The desktop's native dialog is not used
// either, since what it reads is out of the program's hands.
#pragma once

#include <QFileDialog>

class CFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  // strStart: the folder shown first, or a file in it to select; strFilter in Qt's
  // "Name (*.ext);;..." form.
  CFileDialog(QWidget* parent, const QString& strStart, const QString& strFilter);
};
