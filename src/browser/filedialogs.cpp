#include "filedialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

namespace
{
QString lastChosenFolder; // this run's only: nothing is kept on disk
} // namespace

QString startFolder(const QString &lastChosen, const QString &home)
{
    return lastChosen.isEmpty() ? home : lastChosen;
}

QString fileDialogFolder()
{
    return startFolder(lastChosenFolder, QDir::homePath());
}

void rememberFileDialogChoice(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    lastChosenFolder = chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
}

QStringList uploadNameFilters(const QStringList &acceptedMimeTypes)
{
    const QMimeDatabase mimes;
    QStringList patterns;
    const auto add = [&](const QStringList &globs) {
        for (const QString &glob : globs)
            if (!patterns.contains(glob))
                patterns.append(glob);
    };
    for (const QString &accepted : acceptedMimeTypes) {
        const QString type = accepted.trimmed().toLower();
        if (type.startsWith(QLatin1Char('.')) && type.size() > 1) {
            add({QLatin1Char('*') + type});
        } else if (type.endsWith(QLatin1String("/*"))) {
            const QString group = type.left(type.size() - 1);
            for (const QMimeType &mime : mimes.allMimeTypes())
                if (mime.name().startsWith(group))
                    add(mime.globPatterns());
        } else if (type.contains(QLatin1Char('/'))) {
            const QMimeType mime = mimes.mimeTypeForName(type);
            if (mime.isValid())
                add(mime.globPatterns());
        }
    }
    if (patterns.isEmpty())
        return {};
    return {QCoreApplication::translate("FileDialogs", "Accepted files (%1)")
                .arg(patterns.join(QLatin1Char(' '))),
            QCoreApplication::translate("FileDialogs", "All files (*)")};
}

QStringList chooseUploadFiles(QWidget *parent, QWebEnginePage::FileSelectionMode mode,
                              const QStringList &oldFiles, const QStringList &acceptedMimeTypes)
{
    // A name that the page proposes is placed in the start folder, never in
    // the working folder.
    const QString proposed = oldFiles.isEmpty() ? QString() : oldFiles.first();
    const QString name = QFileInfo(proposed).fileName();
    const QString start = QFileInfo(proposed).isAbsolute() ? proposed
                          : name.isEmpty()                 ? fileDialogFolder()
                                           : QDir(fileDialogFolder()).filePath(name);
    const QString filter = uploadNameFilters(acceptedMimeTypes).join(QStringLiteral(";;"));
    QStringList chosen;
    switch (mode) {
    case QWebEnginePage::FileSelectOpen: {
        const QString file = QFileDialog::getOpenFileName(parent, QString(), start, filter);
        if (!file.isEmpty())
            chosen = {file};
        break;
    }
    case QWebEnginePage::FileSelectOpenMultiple:
        chosen = QFileDialog::getOpenFileNames(parent, QString(), start, filter);
        break;
    case QWebEnginePage::FileSelectUploadFolder: {
        const QString folder = QFileDialog::getExistingDirectory(
            parent, QCoreApplication::translate("FileDialogs", "Select folder to upload"),
            fileDialogFolder());
        if (!folder.isEmpty())
            chosen = {folder};
        break;
    }
    case QWebEnginePage::FileSelectSave: {
        const QString file = QFileDialog::getSaveFileName(parent, QString(), start, filter);
        if (!file.isEmpty())
            chosen = {file};
        break;
    }
    }
    if (!chosen.isEmpty())
        rememberFileDialogChoice(chosen.first());
    return chosen;
}
