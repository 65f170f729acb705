#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWebEngineDownloadRequest>

#include <functional>

class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWidget;
class DownloadRow;

// The rows that show running downloads lie over the browser's bottom-left
// corner, the newest lowest; each is this size.
constexpr QSize DownloadRowSize(440, 30);

// The text of a row: the file's name and how far it has come.
QString downloadProgressText(const QString &fileName, qint64 received, qint64 total);

// Where the save dialog proposes to put fileName: the user's download folder
// (empty when there is none), else the home folder, under a name that no
// file there has (taken says whether a path exists).
QString proposedSavePath(const QString &downloadFolder, const QString &homeFolder,
                         const QString &fileName,
                         const std::function<bool(const QString &path)> &taken);

// A profile's downloads. Unless allowed none is accepted, and the engine drops
// it. Otherwise each asks where to be saved, over the window whose page asked,
// shows its progress over that window's browser corner and can be cancelled
// there; a cancelled or failed one leaves no part of its file. A finished file
// is not opened. browser is the main window's view.
class Downloads : public QObject
{
    Q_OBJECT
public:
    Downloads(QWebEngineProfile *profile, QWidget *browser, bool allowed);

    // How many downloads are still on their way.
    int running() const;
    // Before the client quits: with downloads on their way, asks over the
    // browser's window whether to quit and cancel them; quit runs at once
    // when none is, keep when the user keeps them.
    void askToQuit(std::function<void()> quit, std::function<void()> keep);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onDownloadRequested(QWebEngineDownloadRequest *download);
    // The view a download belongs to: the one whose page asked, its opener's
    // for a pop-up opened for the download alone, else the main window's.
    QWidget *viewFor(QWebEnginePage *page) const;
    // Accepts download to be saved at path; gives the path in full.
    static QString saveTo(QWebEngineDownloadRequest *download, const QString &path);
    void showRow(QWebEngineDownloadRequest *download, QWidget *view);
    void place(QWidget *view);

    QWidget *m_browser;
    bool m_allowed;
    bool m_quitting = false;
    // What each row shows, and over which view.
    struct Shown {
        QPointer<QWidget> view;
        QPointer<QWebEngineDownloadRequest> download;
    };
    QList<DownloadRow *> m_rows;
    QHash<DownloadRow *, Shown> m_shown;
    QHash<quint32, QString> m_chosen; // where each accepted download goes
};
