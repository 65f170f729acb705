#include "kestrune.h"

#include "accessibility.h"
#include "app/application.h"
#include "app/errorboxes.h"
#include "browser/chromium.h"
#include "browser/leavepages.h"
#include "browser/pagedialog.h"
#include "browser/popupwindow.h"
#include "browser/urltext.h"
#include "browser/webpage.h"
#include "captioncontrol.h"
#include "capturesign.h"
#include "layout.h"
#include "pagehostlabel.h"
#include "permissions/servicehosts.h"
#include "settings/settings.h"
#include "sharppicture.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWebEngineProfile>

TKestrune *Kestrune = nullptr;

namespace
{
const QColor Background(StripColour);

QRect virtualDesktop()
{
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

CaptionControl *captionMark(const QString &text, QWidget *parent)
{
    auto *mark = new CaptionControl(text, parent);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(19);
    font.setStyleHint(QFont::SansSerif); // where Tahoma is absent
    mark->setFont(font);
    QPalette palette = mark->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    mark->setPalette(palette);
    mark->setAlignment(Qt::AlignCenter);
    mark->setCursor(Qt::PointingHandCursor);
    return mark;
}

CaptionControl *captionImage(CaptionPicture picture, QWidget *parent)
{
    auto *image = new CaptionControl(parent);
    showSharpPicture(image, picture);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}
} // namespace

TKestrune::TKestrune(QWebEngineProfile *profile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint),
      m_profile(profile)
{
    Kestrune = this;
    m_profile->setParent(this);
    installAccessibleFactory();
    setObjectName(QStringLiteral("Kestrune"));
    setWindowTitle(QStringLiteral("Kestrune"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    Chromium1 = new TChromium(
        m_profile,
        [this](QObject *Sender, QAction *command, bool &Result) {
            Chromium1ContextMenuCommand(Sender, command, Result);
        },
        this);
    Label1 = captionMark(QStringLiteral("x"), this);
    LogoImage = new CaptionControl(this);
    showSharpPicture(LogoImage, CaptionPicture::Logo);
    Label2 = captionMark(QStringLiteral("_"), this);
    ResizeBtn = new QWidget(this);
    ResizeBtn->setCursor(Qt::SizeFDiagCursor);
    ResizeBtn->installEventFilter(this);
    MaximizeBtn = captionImage(CaptionPicture::Maximize, this);
    RestoreBtn = captionImage(CaptionPicture::Restore, this);
    RestoreBtn->hide();
    PageHost = new PageHostLabel(this);
    InUseSign = new CaptureSign(this);
    connect(InUseSign, &CaptureSign::changed, this, [this] { FormResize(this); });
    // The browser lies above every drawn control, the grip's corner included.
    Chromium1->raise();
    makeAccessible(this);

    connect(Label1, &CaptionControl::clicked, this, [this] { Close(Label1); });
    connect(Label2, &CaptionControl::clicked, this, [this] { Minimize(Label2); });
    connect(MaximizeBtn, &CaptionControl::clicked, this, [this] { Restore(MaximizeBtn); });
    connect(RestoreBtn, &CaptionControl::clicked, this, [this] { Restore(RestoreBtn); });
    connect(Chromium1->page(), &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        guarded([&] { PageHost->show(pageHostText(url, ServiceHostSet::attachedTo(m_profile))); });
    });

    setGeometry(QRect(desktopCentre(virtualDesktop(), StartClientSize), StartClientSize));
    FormResize(this);
    Chromium1->Load(blankPageUrl());

    guarded([this] { FormCreate(this); });
    Chromium1->setFocus();
}

TKestrune::~TKestrune()
{
    // The pages that go take their sign along, with no window left to lay out.
    InUseSign->disconnect(this);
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
    // Known to every page before the first loads.
    ServiceHostSet::attach(m_profile, ServiceHostSet::of(urlText(DefaultURL), ServiceHosts));
    Chromium1->Load(DefaultURL);
}

void TKestrune::FormCloseQuery(QObject *, bool &CanClose)
{
    CanClose = false;
}

void TKestrune::FormResize(QObject *)
{
    const WindowLayout l = windowLayout(windowState(), width(), height());
    LogoImage->setGeometry(l.logo);
    Label2->setGeometry(l.minimizeMark);
    MaximizeBtn->setGeometry(l.maximizeImage);
    RestoreBtn->setGeometry(l.restoreImage);
    Label1->setGeometry(l.quitMark);
    PageHost->setGeometry(l.pageHost);
    InUseSign->setGeometry(captureSignRect(width(), InUseSign->glyphs()));
    ResizeBtn->setGeometry(l.grip);
    Chromium1->setGeometry(l.browser);
    MaximizeBtn->setVisible(l.maximizeShown);
    RestoreBtn->setVisible(!l.maximizeShown);
}

void TKestrune::Restore(QObject *)
{
    if (windowState() & Qt::WindowMaximized)
        showNormal();
    else
        showMaximized();
}

void TKestrune::Minimize(QObject *)
{
    TApplication::Minimize();
}

void TKestrune::Close(QObject *)
{
    // One question of each for one "x": a second "x" while they are asked
    // does nothing more.
    if (m_leaving)
        return;
    m_leaving = true;
    if (!m_quitQuestion) {
        leavePages();
        return;
    }
    // Asked before the pages, so that keeping the downloads leaves every page
    // as it was, unasked. Once the session's end has ended the run nothing is
    // asked any more.
    m_quitQuestion(
        [this] {
            if (!TApplication::Terminated())
                leavePages();
        },
        [this] {
            if (!TApplication::Terminated())
                m_leaving = false;
        });
}

void TKestrune::leavePages()
{
    // The main page first, then each pop-up's.
    QList<QPointer<TWebPage>> pages{qobject_cast<TWebPage *>(Chromium1->page())};
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (auto *popup = qobject_cast<PopupWindow *>(w))
            pages.append(qobject_cast<TWebPage *>(popup->view()->page()));
    // Their open alerts, confirms and prompts end as cancelled, and no new one
    // holds up the answer.
    for (const QPointer<TWebPage> &page : std::as_const(pages))
        if (page)
            page->setDialogsRefused(true);
    cancelPageDialogs();
    whenNoPageDialogOpen(this, nullptr, [this, pages] {
        askPagesToLeave(pages, &TApplication::Terminate, [this, pages] {
            m_leaving = false;
            for (const QPointer<TWebPage> &page : pages)
                if (page)
                    page->setDialogsRefused(false);
        });
    });
}

void TKestrune::MoveWindow(QObject *, Qt::MouseButton Button, const QPoint &globalPos)
{
    m_drag.press(this, WindowDrag::Kind::Move, Button, globalPos);
}

void TKestrune::Resize(QObject *, Qt::MouseButton Button, const QPoint &globalPos)
{
    m_drag.press(this, WindowDrag::Kind::SizeBottomRight, Button, globalPos);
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
    bool CanClose = true;
    FormCloseQuery(this, CanClose);
    if (!CanClose)
        event->ignore();
}

void TKestrune::mousePressEvent(QMouseEvent *event)
{
    MoveWindow(this, event->button(), event->globalPosition().toPoint());
}

void TKestrune::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The double-click toggles first, then counts as the press it also is.
    if (event->button() == Qt::LeftButton)
        Restore(this);
    MoveWindow(this, event->button(), event->globalPosition().toPoint());
}

void TKestrune::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(event->globalPosition().toPoint());
}

void TKestrune::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event->button());
}

bool TKestrune::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ResizeBtn)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        Resize(ResizeBtn, e->button(), e->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        m_drag.move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        m_drag.release(static_cast<QMouseEvent *>(event)->button());
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
