#pragma once

#include <QCoreApplication>
#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineDownloadRequest;

// One download: its name and progress, and the button that cancels it, which
// closes the row once the download has ended. onGone hears of the row as it
// goes (it deletes itself later).
class DownloadRow : public QFrame
{
    Q_DECLARE_TR_FUNCTIONS(DownloadRow)
public:
    DownloadRow(QWebEngineDownloadRequest *download, std::function<void(DownloadRow *)> onGone,
                QWidget *parent);

    quint32 id() const { return m_id; }

    // The engine's report of this download from now on: after a broken-off
    // connection it starts the download again under a new report.
    void follow(QWebEngineDownloadRequest *download);
    // Ends a download still on its way; the engine removes its partial file.
    void cancel();
    bool finished() const;

private:
    void refresh(); // shows the download's state
    void setText(const QString &text);
    void ended();
    void onButton();
    void gone();

    QPointer<QWebEngineDownloadRequest> m_download;
    quint32 m_id = 0;
    std::function<void(DownloadRow *)> m_onGone;
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_button;
    bool m_ended = false;
    bool m_gone = false;
};
