#include "downloads.h"

#include "app/errorboxes.h"
#include "downloadrow.h"
#include "downloadsquit.h"
#include "filedialogs.h"
#include "freefilename.h"
#include "popupwindow.h"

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
#include <QWebEngineView>

#include <algorithm>

QString downloadProgressText(const QString &fileName, qint64 received, qint64 total)
{
    const QLocale locale;
    const QString got = locale.formattedDataSize(received);
    if (total <= 0)
        return QCoreApplication::translate("Downloads", "%1: %2").arg(fileName, got);
    return QCoreApplication::translate("Downloads", "%1: %2 of %3")
        .arg(fileName, got, locale.formattedDataSize(total));
}

QString proposedSavePath(const QString &downloadFolder, const QString &homeFolder,
                         const QString &fileName,
                         const std::function<bool(const QString &path)> &taken)
{
    const QDir folder(downloadFolder.isEmpty() ? homeFolder : downloadFolder);
    return folder.filePath(
        freeFileName(fileName, [&](const QString &name) { return taken(folder.filePath(name)); }));
}

Downloads::Downloads(QWebEngineProfile *profile, QWidget *browser, bool allowed)
    : QObject(browser), m_browser(browser), m_allowed(allowed)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest *download) {
                guarded([&] { onDownloadRequested(download); });
            });
    // A download still on its way at the end of the run leaves no partial file.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        m_quitting = true;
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
            if (row->id() == download->id()) {
                row->follow(download);
                m_shown[row].download = download;
            }
        return;
    }
    // Always the download folder: the one an upload came from is no place
    // to look for a download, and a name that a file there has already
    // would only ask to replace it.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString proposed = proposedSavePath(
        QFileInfo(folder).isDir() ? folder : QString(), QDir::homePath(),
        download->downloadFileName(), [](const QString &path) { return QFileInfo::exists(path); });
    // The dialog stands over the window whose page asked, which keeps its
    // place and the focus.
    QPointer<QWidget> view(viewFor(download->page()));
    // The engine drops a request that is not accepted while it is being told
    // of it, so the dialog's own loop runs here, and the answer is awaited.
    QPointer<QWebEngineDownloadRequest> asked(download);
    const QString path = QFileDialog::getSaveFileName(view->window(), QString(), proposed);
    if (path.isEmpty() || !asked)
        return;
    rememberFileDialogChoice(path);
    m_chosen.insert(download->id(), saveTo(download, path));
    showRow(download, view ? view.data() : m_browser);
}

QWidget *Downloads::viewFor(QWebEnginePage *page) const
{
    QWebEngineView *view = page ? QWebEngineView::forPage(page) : nullptr;
    auto *popup = view ? qobject_cast<PopupWindow *>(view->window()) : nullptr;
    if (popup && !popup->hasShownDocument())
        view = popup->opener();
    return view ? view : m_browser;
}

void Downloads::showRow(QWebEngineDownloadRequest *download, QWidget *view)
{
    auto *row = new DownloadRow(
        download,
        [this](DownloadRow *gone) {
            m_rows.removeOne(gone);
            place(m_shown.take(gone).view);
        },
        view->parentWidget());
    m_rows.append(row);
    m_shown.insert(row, {view, download});
    view->installEventFilter(this);
    // A pop-up closed while its download is on its way takes the row along;
    // the download goes on, and the main window shows it, still unraised.
    connect(row, &QObject::destroyed, this, [this, row] {
        const QPointer<QWebEngineDownloadRequest> download = m_shown.take(row).download;
        if (m_rows.removeOne(row) && !m_quitting && download && !download->isFinished())
            guarded([&] { showRow(download, m_browser); });
    });
    place(view);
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

void Downloads::place(QWidget *view)
{
    if (!view)
        return;
    const QRect browser = view->geometry();
    int bottom = browser.bottom() + 1;
    for (auto it = m_rows.crbegin(); it != m_rows.crend(); ++it) {
        if (m_shown.value(*it).view != view)
            continue;
        bottom -= DownloadRowSize.height();
        (*it)->move(browser.left(), bottom);
        // Above the browser, which lies above every other control.
        (*it)->raise();
    }
}

bool Downloads::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        place(qobject_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
