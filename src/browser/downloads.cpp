#include "downloads.h"

#include "app/errorboxes.h"
#include "filedialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <algorithm>
#include <functional>

namespace
{
// How long a finished download's row stays.
constexpr int FinishedRowMs = 5000;
} // namespace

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

// One download: its name and progress, and the button that cancels it, which
// closes the row once the download has ended.
class DownloadRow : public QFrame
{
public:
    DownloadRow(QWebEngineDownloadRequest *download, std::function<void(DownloadRow *)> onGone,
                QWidget *parent)
        : QFrame(parent), m_onGone(std::move(onGone)), m_label(new QLabel(this)),
          m_bar(new QProgressBar(this)), m_button(new QPushButton(QStringLiteral("Cancel"), this))
    {
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        setFixedSize(DownloadRowSize);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 3, 4, 3);
        m_bar->setFixedWidth(110);
        m_bar->setTextVisible(false);
        m_button->setFixedWidth(72);
        m_button->setFocusPolicy(Qt::NoFocus); // the page keeps the keys
        layout->addWidget(m_label, 1);
        layout->addWidget(m_bar);
        layout->addWidget(m_button);
        layout->activate(); // the label's width, for eliding its text

        connect(m_button, &QPushButton::clicked, this, [this] { guarded([&] { onButton(); }); });
        follow(download);
    }

    quint32 id() const { return m_id; }

    // The engine's report of this download from now on: after a broken-off
    // connection it starts the download again under a new report.
    void follow(QWebEngineDownloadRequest *download)
    {
        if (m_download)
            m_download->disconnect(this);
        m_download = download;
        m_id = download->id();
        connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
                [this] { guarded([&] { update(); }); });
        connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this,
                [this] { guarded([&] { update(); }); });
        connect(download, &QWebEngineDownloadRequest::stateChanged, this,
                [this] { guarded([&] { update(); }); });
        connect(download, &QWebEngineDownloadRequest::interruptReasonChanged, this,
                [this] { guarded([&] { update(); }); });
        update();
    }

    // Ends a download still on its way; the engine removes its partial file.
    void cancel()
    {
        if (m_download && !m_download->isFinished())
            m_download->cancel();
    }
    bool finished() const { return !m_download || m_download->isFinished(); }

private:
    void update()
    {
        if (!m_download)
            return;
        const QString name = m_download->downloadFileName();
        const qint64 received = m_download->receivedBytes();
        const qint64 total = m_download->totalBytes();
        switch (m_download->state()) {
        case QWebEngineDownloadRequest::DownloadRequested:
        case QWebEngineDownloadRequest::DownloadInProgress:
            // Broken off, the download stays on its way, with the reason,
            // while the engine starts it again.
            if (m_download->interruptReason() != QWebEngineDownloadRequest::NoReason) {
                setText(QStringLiteral("%1: interrupted (%2)")
                            .arg(name, m_download->interruptReasonString()));
                return;
            }
            setText(downloadProgressText(name, received, total));
            m_bar->setRange(0, total > 0 ? 100 : 0); // no total known: busy
            if (total > 0)
                m_bar->setValue(int(received * 100 / total));
            return;
        case QWebEngineDownloadRequest::DownloadCompleted:
            if (m_ended)
                return;
            setText(QStringLiteral("%1: saved").arg(name));
            m_bar->setRange(0, 100);
            m_bar->setValue(100);
            ended();
            QTimer::singleShot(FinishedRowMs, this, [this] { guarded([&] { gone(); }); });
            return;
        case QWebEngineDownloadRequest::DownloadCancelled:
            // A failed one stays to say so until it is closed.
            if (!m_ended)
                gone();
            return;
        case QWebEngineDownloadRequest::DownloadInterrupted:
            if (m_ended)
                return;
            setText(
                QStringLiteral("%1: failed (%2)").arg(name, m_download->interruptReasonString()));
            m_bar->setRange(0, 100);
            m_bar->setValue(0);
            ended();
            return;
        }
    }

    void setText(const QString &text)
    {
        m_label->setToolTip(text);
        m_label->setText(
            m_label->fontMetrics().elidedText(text, Qt::ElideMiddle, m_label->width()));
    }

    void ended()
    {
        m_ended = true;
        m_button->setText(QStringLiteral("Close"));
    }

    void onButton()
    {
        if (!m_ended)
            cancel();
        gone();
    }

    void gone()
    {
        if (m_gone)
            return;
        m_gone = true;
        hide();
        m_onGone(this);
        deleteLater();
    }

    QPointer<QWebEngineDownloadRequest> m_download;
    quint32 m_id = 0;
    std::function<void(DownloadRow *)> m_onGone;
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_button;
    bool m_ended = false;
    bool m_gone = false;
};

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

void Downloads::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    // Not accepted here, the engine cancels it.
    if (!m_allowed)
        return;
    // The engine asks again for a download that it starts anew after a
    // broken-off connection: the place the user chose holds.
    const auto chosen = m_chosen.constFind(download->id());
    if (chosen != m_chosen.constEnd()) {
        const QFileInfo file(*chosen);
        download->setDownloadDirectory(file.absolutePath());
        download->setDownloadFileName(file.fileName());
        download->accept();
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
    // Only here can the download be accepted: the dialog waits for the answer.
    QPointer<QWebEngineDownloadRequest> asked(download);
    const QString path = QFileDialog::getSaveFileName(m_browser->window(), QString(), proposed);
    if (path.isEmpty() || !asked)
        return;
    rememberFileDialogChoice(path);
    const QFileInfo file(path);
    download->setDownloadDirectory(file.absolutePath());
    download->setDownloadFileName(file.fileName());
    download->accept();
    m_chosen.insert(download->id(), file.absoluteFilePath());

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
