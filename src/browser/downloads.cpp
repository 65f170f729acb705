#include "downloads.h"

#include "app/errorboxes.h"
#include "downloadrow.h"
#include "downloadsquit.h"
#include "filedialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <algorithm>

QString downloadProgressText(const QString &fileName, qint64 received, qint64 total)
{
    const QLocale locale;
    const QString got = locale.formattedDataSize(received);
    if (total <= 0)
        return QStringLiteral("%1: %2").arg(fileName, got);
    return QStringLiteral("%1: %2 of %3").arg(fileName, got, locale.formattedDataSize(total));
}

QString proposedSavePath(const QString &downloadFolder, const QString &homeFolder,
                         const QString &fileName)
{
    return QDir(downloadFolder.isEmpty() ? homeFolder : downloadFolder).filePath(fileName);
}

Downloads::Downloads(QWebEngineProfile *profile, QWidget *browser, bool allowed)
    : QObject(browser), m_browser(browser), m_allowed(allowed)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest *download) {
                guarded([&] { onDownloadRequested(download); });
            });
    m_browser->installEventFilter(this);
    // A download still on its way at the end of the run leaves no partial file.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        for (DownloadRow *row : std::as_const(m_rows))
            row->cancel();
        // The engine ends a cancelled download on its own threads; a profile
        // torn down before that has happened brings Qt WebEngine 6.11 down.
        QElapsedTimer waited;
        waited.start();
        const auto allFinished = [this] {
            return std::all_of(m_rows.cbegin(), m_rows.cend(),
                               [](const DownloadRow *row) { return row->finished(); });
        };
        while (!allFinished() && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    });
}

int Downloads::running() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                             [](const DownloadRow *row) { return !row->finished(); }));
}

void Downloads::askToQuit(std::function<void()> quit, std::function<void()> keep)
{
    const int count = running();
    if (count == 0)
        quit();
    else
        askToQuitDuringDownloads(m_browser->window(), count, std::move(quit), std::move(keep));
}

void Downloads::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    // Not accepted here, the engine cancels it.
    if (!m_allowed)
        return;
    // The engine asks again for a download that it starts anew after a
    // broken-off connection: the place the user chose holds.
    const auto chosen = m_chosen.constFind(download->id());
    if (chosen != m_chosen.constEnd()) {
        saveTo(download, *chosen);
        for (DownloadRow *row : std::as_const(m_rows))
            if (row->id() == download->id())
                row->follow(download);
        return;
    }
    // The folder chosen last in this run, else the user's download folder.
    QString folder = chosenFileDialogFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString proposed = proposedSavePath(QFileInfo(folder).isDir() ? folder : QString(),
                                              QDir::homePath(), download->downloadFileName());
    // The engine drops a request that is not accepted while it is being told
    // of it, so the dialog's own loop runs here, and the answer is awaited.
    QPointer<QWebEngineDownloadRequest> asked(download);
    const QString path = QFileDialog::getSaveFileName(m_browser->window(), QString(), proposed);
    if (path.isEmpty() || !asked)
        return;
    rememberFileDialogChoice(path);
    m_chosen.insert(download->id(), saveTo(download, path));

    auto *row = new DownloadRow(
        download,
        [this](DownloadRow *gone) {
            m_rows.removeOne(gone);
            place();
        },
        m_browser->parentWidget());
    m_rows.append(row);
    place();
    row->show();
}

QString Downloads::saveTo(QWebEngineDownloadRequest *download, const QString &path)
{
    const QFileInfo file(path);
    download->setDownloadDirectory(file.absolutePath());
    download->setDownloadFileName(file.fileName());
    download->accept();
    return file.absoluteFilePath();
}

void Downloads::place()
{
    const QRect browser = m_browser->geometry();
    int bottom = browser.bottom() + 1;
    for (auto it = m_rows.crbegin(); it != m_rows.crend(); ++it) {
        bottom -= DownloadRowSize.height();
        (*it)->move(browser.left(), bottom);
        // Above the browser, which lies above every other control.
        (*it)->raise();
    }
}

bool Downloads::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_browser && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    return QObject::eventFilter(watched, event);
}
