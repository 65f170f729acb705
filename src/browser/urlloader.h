#pragma once

#include <QObject>
#include <QString>

class QUrl;
class QVariant;
class QWebEnginePage;

// Loads a URL given as text into a page as the engine reads that text itself.
// QUrl carries most texts unchanged and those load at once. For the others
// the engine is asked, in an empty page, what the text denotes; when QUrl
// cannot carry even that, a web address is navigated to by the engine from
// there, so that the request is the engine's own.
class UrlLoader : public QObject
{
    Q_OBJECT
public:
    // The loader of page, made on first use.
    static UrlLoader *of(QWebEnginePage *page);

    void load(const QString &text);

private:
    explicit UrlLoader(QWebEnginePage *page);

    void loadUrl(const QUrl &url);
    void readWhenBlank();
    void onRead(const QString &text, const QVariant &href);

    QWebEnginePage *m_page;
    QString m_pending;          // waiting for an empty page to be read in
    quint64 m_generation = 0;   // a later load makes an answer on its way moot
    bool m_blank = false;       // the page shows a live about:blank
    bool m_blankComing = false; // about:blank is being loaded
    bool m_blankTried = false;  // about:blank was loaded for the pending text
};
