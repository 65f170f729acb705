#include "caretrest.h"

#include "desktopxsettings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CaretRest *CaretRest::s_current = nullptr;

CaretRest::CaretRest(const CaretBlink &blink, QObject *parent) : QObject(parent)
{
    QStyleHints *hints = QGuiApplication::styleHints();
    if (blink.flashTime >= 0)
        hints->setCursorFlashTime(blink.flashTime);
    m_flashTime = hints->cursorFlashTime();
    if (m_flashTime <= 0)
        return; // never blinks: nothing to rest
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(blink.restAfter);
    connect(&m_timeout, &QTimer::timeout, this, &CaretRest::rest);
    qApp->installEventFilter(this);
    m_timeout.start();
    s_current = this;
}

CaretRest::~CaretRest()
{
    if (s_current == this)
        s_current = nullptr;
}

void CaretRest::wakeForNewPage()
{
    if (s_current)
        s_current->wake();
}

bool CaretRest::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::InputMethod:
        wake();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretRest::wake()
{
    // One press reaches several receivers in turn (widget, window, view).
    if (m_resting) {
        m_resting = false;
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
    }
    m_timeout.start();
}

void CaretRest::rest()
{
    m_resting = true;
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

CaretBlink desktopCaretBlink()
{
    return caretBlinkFrom(xsettingsIntegers(desktopXSettings()));
}
