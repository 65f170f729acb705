#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWidget;
class DownloadRow;

// The rows that show running downloads lie over the browser's bottom-left
// corner, the newest lowest; each is this size.
constexpr QSize DownloadRowSize(440, 30);

// The text of a row: the file's name and how far it has come.
QString downloadProgressText(const QString &fileName, qint64 received, qint64 total);

// Where the save dialog proposes to put fileName: the user's download folder
// (empty when there is none), else the home folder.
QString proposedSavePath(const QString &downloadFolder, const QString &homeFolder,
                         const QString &fileName);

// A profile's downloads. Unless allowed none is accepted, and the engine drops
// it. Otherwise each asks where to be saved, shows its progress
// over the browser's corner and can be cancelled there; a cancelled or failed
// one leaves no part of its file. A finished file is not opened.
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
    // Accepts download to be saved at path; gives the path in full.
    static QString saveTo(QWebEngineDownloadRequest *download, const QString &path);
    void place();

    QWidget *m_browser;
    bool m_allowed;
    QList<DownloadRow *> m_rows;
    QHash<quint32, QString> m_chosen; // where each accepted download goes
};
