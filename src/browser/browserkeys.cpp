#include "browserkeys.h"

#include "app/errorboxes.h"
#include "chromium.h"
#include "findbar.h"
#include "hostzoom.h"
#include "printhandler.h"
#include "viewinput.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace
{
constexpr int ZoomShownMs = 1500;
} // namespace

BrowserKeys::BrowserKeys(TChromium *view, QWidget *window, PrintHandler *printer)
    : QObject(view), m_view(view), m_window(window), m_printer(printer),
      m_find(new FindBar(view, window)), m_zoomShown(new QLabel(window))
{
    m_zoomShown->setObjectName(QStringLiteral("ZoomShown"));
    m_zoomShown->setFrameShape(QFrame::StyledPanel);
    m_zoomShown->setAutoFillBackground(true);
    m_zoomShown->setAlignment(Qt::AlignCenter);
    m_zoomShown->setMargin(6);
    m_zoomShown->hide();
    m_zoomShownFor.setSingleShot(true);
    m_zoomShownFor.setInterval(ZoomShownMs);
    connect(&m_zoomShownFor, &QTimer::timeout, m_zoomShown, &QWidget::hide);

    HostZoom::of(view->page()->profile())->follow(view);
    window->installEventFilter(this);
    watchViewInput(view, this);
}

bool BrowserKeys::eventFilter(QObject *watched, QEvent *event)
{
    followViewInput(m_view, this, watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == m_window) {
            const auto *key = static_cast<QKeyEvent *>(event);
            bool taken = false;
            guarded([&] { taken = run(keyCommand(key->key(), key->modifiers())); });
            if (taken)
                return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (watched != m_window && watched != m_view) {
            // The mouse's own back and forward buttons are the same commands:
            // the engine never sees them, the switch decides on the release.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const bool back = mouse->button() == Qt::BackButton;
            if (back || mouse->button() == Qt::ForwardButton) {
                if (event->type() == QEvent::MouseButtonRelease)
                    guarded([&] { run(back ? KeyCommand::Back : KeyCommand::Forward); });
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool BrowserKeys::run(KeyCommand command)
{
    const auto navigate = [this](QWebEnginePage::WebAction action) {
        m_view->runContextMenuCommand(m_view->pageAction(action));
    };
    switch (command) {
    case KeyCommand::None:
        return false;
    case KeyCommand::Reload:
        navigate(QWebEnginePage::Reload);
        break;
    case KeyCommand::ReloadBypassingCache:
        navigate(QWebEnginePage::ReloadAndBypassCache);
        break;
    case KeyCommand::Back:
        navigate(QWebEnginePage::Back);
        break;
    case KeyCommand::Forward:
        navigate(QWebEnginePage::Forward);
        break;
    case KeyCommand::ZoomIn:
        zoomTo(nextZoomFactor(m_view->zoomFactor(), +1));
        break;
    case KeyCommand::ZoomOut:
        zoomTo(nextZoomFactor(m_view->zoomFactor(), -1));
        break;
    case KeyCommand::ZoomReset:
        zoomTo(1.0);
        break;
    case KeyCommand::Find:
        m_find->open();
        break;
    case KeyCommand::FindNext:
        m_find->findNext(false);
        break;
    case KeyCommand::FindPrevious:
        m_find->findNext(true);
        break;
    case KeyCommand::Print:
        m_printer->printPage();
        break;
    }
    return true;
}

void BrowserKeys::zoomTo(qreal factor)
{
    HostZoom::of(m_view->page()->profile())->zoom(m_view, factor);
    m_zoomShown->setText(zoomText(factor));
    m_zoomShown->adjustSize();
    const QRect view = m_view->geometry();
    m_zoomShown->move(view.center().x() - m_zoomShown->width() / 2, view.top() + 8);
    m_zoomShown->show();
    m_zoomShown->raise();
    m_zoomShownFor.start();
}
