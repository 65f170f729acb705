#include "kestrune.h"

#include "app/application.h"
#include "app/errorboxes.h"
#include "app/settings.h"
#include "chromium.h"
#include "layout.h"
#include "popupwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

TKestrune *Kestrune = nullptr;

namespace
{
const QColor Background(0x23, 0x81, 0xDE);

QRect virtualDesktop()
{
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}
} // namespace

TKestrune::TKestrune(QWidget *parent)
    : QWidget(parent), m_profile(new QWebEngineProfile(this)) // no storage name: off the record
{
    Kestrune = this;
    setObjectName(QStringLiteral("Kestrune"));
    setWindowTitle(QStringLiteral("Kestrune"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Scripts may open windows only on a user gesture, as in a browser.
    m_profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    Chromium1 = new TChromium(
        m_profile,
        [this](QObject *Sender, QAction *command, bool &Result) {
            Chromium1ContextMenuCommand(Sender, command, Result);
        },
        this);
    Chromium1->setGeometry(5, CaptionHeight, 1040, 638);
    Chromium1->Load(QStringLiteral("about:blank"));

    setGeometry(QRect(desktopCentre(virtualDesktop(), StartClientSize), StartClientSize));

    guarded([this] { FormCreate(this); });
    Chromium1->setFocus();
}

TKestrune::~TKestrune()
{
    // Every page goes before the profile that it runs on.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (qobject_cast<PopupWindow *>(w))
            delete w;
    delete Chromium1;
    Chromium1 = nullptr;
    if (Kestrune == this)
        Kestrune = nullptr;
}

void TKestrune::FormCreate(QObject *)
{
    ReadSettings();
    Chromium1->Load(DefaultURL);
}

void TKestrune::FormCloseQuery(QObject *, bool &CanClose)
{
    CanClose = false;
}

void TKestrune::FormResize(QObject *)
{
    const bool normal =
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    Chromium1->setGeometry(windowLayout(normal, width(), height()).browser);
}

void TKestrune::Chromium1ContextMenuCommand(QObject *, QAction *, bool &Result)
{
    Result = !EnableRightClick;
}

void TKestrune::paintEvent(QPaintEvent *)
{
    // Painted here rather than by a style sheet or palette, which would also
    // colour the browser's menus and dialogs.
    QPainter(this).fillRect(rect(), Background);
}

void TKestrune::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize(this);
}

void TKestrune::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FormResize(this);
}

void TKestrune::closeEvent(QCloseEvent *event)
{
    // Until the window draws its own caption, a close from the window manager
    // ends the client.
    event->ignore();
    TApplication::Terminate();
}
