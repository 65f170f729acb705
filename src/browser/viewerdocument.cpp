#include "viewerdocument.h"

#include "app/errorboxes.h"

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace
{
// The engine's viewer is a page of its own making, one <embed> of the PDF and
// nothing else; the document is a PDF's when its header is in its first KiB. The bytes come back as
// a data: URL, which a script's result carries as a string; the fetch's state is kept in the
// client's own script world, out of the page's reach.
const QString StartScript = QStringLiteral(R"((() => {
    const embeds = document.embeds;
    if (!document.body || document.body.childElementCount !== 1 || embeds.length !== 1 ||
        embeds[0].type !== 'application/pdf')
        return false;
    const state = window.kestruneViewerDocument = {state: 'pending'};
    fetch(location.href, {cache: 'force-cache', credentials: 'include'})
        .then(response => {
            if (!response.ok)
                throw new Error(response.status);
            return response.blob();
        })
        .then(blob => new Promise((resolve, reject) => {
            const reader = new FileReader();
            reader.onload = () => resolve(reader.result);
            reader.onerror = reject;
            reader.readAsDataURL(blob);
        }))
        .then(data => { state.data = data; state.state = 'done'; },
              () => { state.state = 'failed'; });
    return true;
})())");

const QString PollScript = QStringLiteral(R"((() => {
    const state = window.kestruneViewerDocument;
    if (!state || state.state === 'pending')
        return state ? 'pending' : 'failed';
    delete window.kestruneViewerDocument;
    return state.state === 'done' ? state.data : 'failed';
})())");

constexpr int PollMs = 50;
constexpr qint64 WaitMs = 60000;
} // namespace

ViewerDocument viewerDocumentFromDataUrl(const QString &dataUrl)
{
    // data:TYPE;base64,BYTES, TYPE being whatever the server said.
    const qsizetype comma = dataUrl.indexOf(QLatin1Char(','));
    if (!dataUrl.startsWith(QLatin1String("data:")) || comma < 0 ||
        !dataUrl.left(comma).endsWith(QLatin1String(";base64")))
        return {ViewerDocument::Kind::Failed, {}};
    const QByteArray bytes = QByteArray::fromBase64(dataUrl.mid(comma + 1).toLatin1());
    // A page of the site's that looks like the viewer is no PDF: it prints as
    // any page does.
    if (!bytes.left(1024).contains("%PDF-"))
        return {};
    return {ViewerDocument::Kind::Pdf, bytes};
}

void ViewerDocumentFetch::start(QWebEnginePage *page, Done done)
{
    new ViewerDocumentFetch(page, std::move(done));
}

ViewerDocumentFetch::ViewerDocumentFetch(QWebEnginePage *page, Done done)
    : QObject(page), m_page(page), m_done(std::move(done))
{
    m_started.start();
    m_poll.setInterval(PollMs);
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, [this] { guarded([&] { poll(); }); });
    page->runJavaScript(StartScript, QWebEngineScript::ApplicationWorld,
                        [self = QPointer<ViewerDocumentFetch>(this)](const QVariant &started) {
                            guarded([&] {
                                if (!self)
                                    return;
                                if (started.toBool())
                                    self->m_poll.start();
                                else
                                    self->finish({});
                            });
                        });
}

void ViewerDocumentFetch::poll()
{
    if (!m_page)
        return;
    m_page->runJavaScript(PollScript, QWebEngineScript::ApplicationWorld,
                          [self = QPointer<ViewerDocumentFetch>(this)](const QVariant &result) {
                              guarded([&] {
                                  if (self)
                                      self->take(result.toString());
                              });
                          });
}

void ViewerDocumentFetch::take(const QString &answer)
{
    if (answer == QLatin1String("pending")) {
        if (m_started.elapsed() < WaitMs)
            m_poll.start();
        else
            finish({ViewerDocument::Kind::Failed, {}});
        return;
    }
    finish(viewerDocumentFromDataUrl(answer));
}

void ViewerDocumentFetch::finish(const ViewerDocument &document)
{
    deleteLater();
    m_done(document);
}
