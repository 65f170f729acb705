#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWebEnginePage;

// What a page shows when asked for the document of the engine's PDF viewer.
struct ViewerDocument {
    enum class Kind { NotAViewer, Failed, Pdf };
    Kind kind = Kind::NotAViewer;
    QByteArray pdf; // the document's bytes, for Kind::Pdf
};

// What the page's answer, a data: URL of the bytes it fetched, holds: a PDF
// (its header within the first KiB), not a viewer's document, or nothing.
ViewerDocument viewerDocumentFromDataUrl(const QString &dataUrl);

// Fetches the PDF that a page's main frame shows in the engine's viewer. The
// viewer prints only itself, not the document, and the engine hands the
// document to no one: the page fetches it again, with its own origin, cookies
// and cache (what it was served, while the cache holds it).
class ViewerDocumentFetch : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const ViewerDocument &document)>;
    // Calls done once, unless page goes first; deletes itself then. A document
    // that has not come within a minute has failed.
    static void start(QWebEnginePage *page, Done done);

private:
    ViewerDocumentFetch(QWebEnginePage *page, Done done);
    void poll();
    // What the page answered the poll: "pending", "failed" or the data: URL.
    void take(const QString &answer);
    void finish(const ViewerDocument &document);

    QPointer<QWebEnginePage> m_page;
    Done m_done;
    QTimer m_poll;
    QElapsedTimer m_started;
};
