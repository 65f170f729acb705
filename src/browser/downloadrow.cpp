#include "downloadrow.h"

#include "app/errorboxes.h"
#include "downloads.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineDownloadRequest>

namespace
{
// How long a finished download's row stays.
constexpr int FinishedRowMs = 5000;
} // namespace

DownloadRow::DownloadRow(QWebEngineDownloadRequest *download,
                         std::function<void(DownloadRow *)> onGone, QWidget *parent)
    : QFrame(parent), m_onGone(std::move(onGone)), m_label(new QLabel(this)),
      m_bar(new QProgressBar(this)), m_button(new QPushButton(tr("Cancel"), this))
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

void DownloadRow::follow(QWebEngineDownloadRequest *download)
{
    if (m_download)
        m_download->disconnect(this);
    m_download = download;
    m_id = download->id();
    for (const auto changed : {&QWebEngineDownloadRequest::receivedBytesChanged,
                               &QWebEngineDownloadRequest::totalBytesChanged,
                               &QWebEngineDownloadRequest::interruptReasonChanged})
        connect(download, changed, this, [this] { guarded([&] { refresh(); }); });
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this] { guarded([&] { refresh(); }); });
    refresh();
}

void DownloadRow::cancel()
{
    if (m_download && !m_download->isFinished())
        m_download->cancel();
}

bool DownloadRow::finished() const
{
    return !m_download || m_download->isFinished();
}

void DownloadRow::refresh()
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
            setText(tr("%1: interrupted (%2)").arg(name, m_download->interruptReasonString()));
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
        setText(tr("%1: saved").arg(name));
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
        setText(tr("%1: failed (%2)").arg(name, m_download->interruptReasonString()));
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
        ended();
        return;
    }
}

void DownloadRow::setText(const QString &text)
{
    m_label->setToolTip(text);
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideMiddle, m_label->width()));
}

void DownloadRow::ended()
{
    m_ended = true;
    m_button->setText(tr("Close"));
}

void DownloadRow::onButton()
{
    if (!m_ended)
        cancel();
    gone();
}

void DownloadRow::gone()
{
    if (m_gone)
        return;
    m_gone = true;
    hide();
    m_onGone(this);
    deleteLater();
}
