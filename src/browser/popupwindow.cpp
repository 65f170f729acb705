#include "popupwindow.h"

#include "app/errorboxes.h"
#include "core/windowmetrics.h"
#include "pagedialog.h"
#include "permissions/pagehost.h"
#include "popupplacement.h"
#include "urltext.h"
#include "viewfeatures.h"
#include "webpage.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWindow>

PopupWindow::PopupWindow(QWebEngineProfile *profile,
                         TChromium::ContextMenuCommand onContextMenuCommand, TChromium *opener)
    : m_view(new TChromium(profile, std::move(onContextMenuCommand), this)), m_opener(opener)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    if (opener) {
        m_cascade = cascadedPopupFrame(opener->window()->frameGeometry(), CaptionHeight);
        m_framePos = m_cascade.topLeft();
        m_contentSize = m_cascade.size();
        place();
    } else {
        resize(800, 600);
    }

    attachViewFeatures(m_view, this, [] { return QString(); });

    QWebEnginePage *page = m_view->page();
    // Whose page it is, since the window is the service's no more than any other.
    const auto retitle = [this] {
        guarded(
            [&] { setWindowTitle(popupTitle(m_view->page()->url(), m_view->page()->title())); });
    };
    connect(page, &QWebEnginePage::titleChanged, this, retitle);
    connect(page, &QWebEnginePage::urlChanged, this, retitle);
    connect(page, &QWebEnginePage::geometryChangeRequested, this,
            [this](const QRect &geometry) { guarded([&] { requestGeometry(geometry); }); });
    if (auto *own = qobject_cast<TWebPage *>(page))
        connect(own, &TWebPage::closeWanted, this, [this] { guarded([&] { closeNow(); }); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        const QUrl url = m_view->page()->url();
        if (ok && !url.isEmpty() && url != QUrl(blankPageUrl()))
            m_hadDocument = true;
    });
    // A window opened for a download alone has nothing more to show, whether
    // the download was taken or refused. The download's own handler has
    // answered by the time this runs.
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest *download) {
                if (download->page() == m_view->page() && !m_hadDocument)
                    QTimer::singleShot(0, this, [this] { guarded([&] { closeNow(); }); });
            });
    // The engine asks for window.open's geometry right after making the page:
    // placed before it is first mapped, the window appears where it belongs.
    QTimer::singleShot(0, this, [this] { guarded([&] { show(); }); });
}

void PopupWindow::requestGeometry(const QRect &geometry)
{
    if (!geometry.isValid() || isFullScreen())
        return;
    m_requested = true;
    m_framePos = geometry.topLeft();
    // window.open gives the inside's size; later the page's moveTo and
    // resizeTo give the whole window's, frame included, as the engine knows it.
    m_contentSize = m_shown ? geometry.size().shrunkBy(windowFrame()) : geometry.size();
    place();
}

QMargins PopupWindow::windowFrame() const
{
    return m_framed && windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

void PopupWindow::place()
{
    const QScreen *screen = m_opener ? m_opener->window()->screen() : this->screen();
    const QMargins frame = windowFrame();
    const QRect content = popupContent(m_framePos, m_contentSize, frame,
                                       screen ? screen->availableGeometry() : QRect());
    if (!testAttribute(Qt::WA_WState_Created)) {
        // Before the native window exists a move places the frame's corner,
        // whatever the frame turns out to be.
        move(content.topLeft() - QPoint(frame.left(), frame.top()));
        resize(content.size());
    } else if (content != geometry()) {
        setGeometry(content);
    }
}

void PopupWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown && windowHandle())
        windowHandle()->installEventFilter(this);
    m_shown = true;
}

bool PopupWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager's frame is known once it has framed and mapped the
    // window: only then can the whole frame be kept on the screen.
    if (watched == windowHandle() && event->type() == QEvent::Expose && !m_framed &&
        windowHandle()->isExposed()) {
        m_framed = true;
        windowHandle()->removeEventFilter(this);
        guarded([&] {
            if (!m_requested && m_cascade.isValid()) {
                // The opener's size with the frame included.
                m_contentSize = m_cascade.size().shrunkBy(windowFrame());
            } else if (!m_requested) {
                // Where the window manager put a window that asked for nothing.
                m_framePos = frameGeometry().topLeft();
                m_contentSize = size();
            }
            if (!isFullScreen())
                place();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void PopupWindow::closeNow()
{
    m_letGo = true;
    close();
}

void PopupWindow::closeEvent(QCloseEvent *event)
{
    if (m_letGo) {
        QWidget::closeEvent(event);
        return;
    }
    // Closed by the user: the page's unsaved work is asked about first.
    event->ignore();
    auto *page = qobject_cast<TWebPage *>(m_view->page());
    if (!page) {
        closeNow();
        return;
    }
    // A box of the page's is answered as cancelled; the question waits for
    // its loop to end.
    cancelPageDialogs(this);
    whenNoPageDialogOpen(this, this, [this, page] {
        page->askToLeave([window = QPointer<PopupWindow>(this)] {
            if (window)
                window->closeNow();
        });
    });
}
