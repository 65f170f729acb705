#include "popupwindow.h"

#include "app/errorboxes.h"
#include "crashrecovery.h"

#include <QVBoxLayout>

PopupWindow::PopupWindow(QWebEngineProfile *profile,
                         TChromium::ContextMenuCommand onContextMenuCommand)
    : m_view(new TChromium(profile, std::move(onContextMenuCommand), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(800, 600);

    new CrashRecovery(m_view, [] { return QString(); });

    QWebEnginePage *page = m_view->page();
    connect(page, &QWebEnginePage::titleChanged, this,
            [this](const QString &title) { guarded([&] { setWindowTitle(title); }); });
    connect(page, &QWebEnginePage::geometryChangeRequested, this, [this](const QRect &geometry) {
        guarded([&] {
            if (geometry.isValid())
                setGeometry(geometry);
        });
    });
    connect(page, &QWebEnginePage::windowCloseRequested, this,
            [this] { guarded([&] { close(); }); });
    show();
}
