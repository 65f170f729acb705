#include "urlloader.h"

#include "app/errorboxes.h"
#include "urltext.h"

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <utility>

namespace
{
const QUrl Blank(blankPageUrl());

// Run apart from the page's own scripts, which could change what URL means.
constexpr quint32 World = QWebEngineScript::ApplicationWorld;
} // namespace

UrlLoader *UrlLoader::of(QWebEnginePage *page)
{
    if (auto *loader = page->findChild<UrlLoader *>(QString(), Qt::FindDirectChildrenOnly))
        return loader;
    return new UrlLoader(page);
}

UrlLoader::UrlLoader(QWebEnginePage *page) : QObject(page), m_page(page)
{
    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_blank = false; });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        guarded([&] {
            m_blankComing = false;
            m_blank = ok && m_page->url() == Blank;
            if (!m_pending.isNull())
                readWhenBlank();
        });
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { m_blank = false; });
}

void UrlLoader::load(const QString &text)
{
    ++m_generation;
    m_pending = QString();
    const QString cleaned = urlText(text);
    const QUrl exact = exactUrl(cleaned);
    if (cleaned.isEmpty() || exact.isValid()) {
        loadUrl(exact);
        return;
    }
    m_pending = cleaned;
    m_blankTried = false;
    readWhenBlank();
}

void UrlLoader::loadUrl(const QUrl &url)
{
    // The engine reports a load's start later; any other load replaces this one.
    m_blankComing = url == Blank;
    m_page->load(url);
}

void UrlLoader::readWhenBlank()
{
    if (m_blankComing)
        return; // its end comes back here
    if (!m_blank && !m_blankTried) {
        m_blankTried = true;
        loadUrl(Blank);
        return;
    }
    const QString text = std::exchange(m_pending, QString());
    if (!m_blank) {
        // No page to ask: the engine gets the text as QUrl has it.
        loadUrl(QUrl(text, QUrl::TolerantMode));
        return;
    }
    const QString script = QStringLiteral("(function (t) { try { return new URL(t).href; } "
                                          "catch (e) { return null; } })(%1)")
                               .arg(javaScriptString(text));
    m_page->runJavaScript(
        script, World,
        [self = QPointer<UrlLoader>(this), generation = m_generation, text](const QVariant &href) {
            guarded([&] {
                if (self && self->m_generation == generation)
                    self->onRead(text, href);
            });
        });
}

void UrlLoader::onRead(const QString &text, const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QString) {
        // Not a URL given in full: the engine gets it as QUrl has it, and refuses it.
        loadUrl(QUrl(text, QUrl::TolerantMode));
        return;
    }
    const QString href = answer.toString();
    const QUrl exact = exactUrl(href);
    if (exact.isValid()) {
        loadUrl(exact);
    } else if (isWebScheme(href)) {
        m_page->runJavaScript(QStringLiteral("location.href = %1;").arg(javaScriptString(href)),
                              World);
    } else {
        // The engine decodes these URLs before use (file, data, javascript),
        // so QUrl's encoding of the engine's reading means the same.
        loadUrl(QUrl(href, QUrl::TolerantMode));
    }
}
