#pragma once

#include <QString>
#include <QStringList>
#include <QWebEnginePage>

class QWidget;

// Where a file dialog starts: the folder last chosen in this run, else the
// user's home; never the executable's or the working folder.
QString startFolder(const QString &lastChosen, const QString &home);
QString fileDialogFolder();
// Remembers, for this run only, the folder of a chosen file or folder.
void rememberFileDialogChoice(const QString &path);

// The name filters of an upload's dialog for the types that the page accepts
// (".png", "image/png", "image/*"): one filter of all of them, then every file;
// none when the page accepts anything.
QStringList uploadNameFilters(const QStringList &acceptedMimeTypes);

// The file dialog of a page's file input, in the mode that the page asks for.
QStringList chooseUploadFiles(QWidget *parent, QWebEnginePage::FileSelectionMode mode,
                              const QStringList &oldFiles, const QStringList &acceptedMimeTypes);
