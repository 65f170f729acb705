#include "schemerequests.h"

#include "app/viewbox.h"
#include "schemebox.h"

#include <QDesktopServices>
#include <QWebEnginePage>
#include <QWebEngineView>

SchemeRequests::SchemeRequests(QWebEnginePage *page) : QObject(page), m_page(page) {}

SchemeRequests::~SchemeRequests()
{
    delete m_box;
}

void SchemeRequests::ask(const QUrl &link)
{
    QWebEngineView *view = QWebEngineView::forPage(m_page);
    if (m_box || !view)
        return;
    m_link = link;
    m_box = new SchemeBox(view->window(), link, m_page->url());
    connect(m_box, &QDialog::finished, this,
            [this](int result) { answer(result == QDialog::Accepted); });
    // Gone with its window: nobody said Open.
    connect(m_box, &QObject::destroyed, this, [this] { answer(false); });
    showOverView(m_box, view);
}

void SchemeRequests::cancel()
{
    if (m_box)
        answer(false);
}

void SchemeRequests::answer(bool open)
{
    const QUrl link = m_link;
    m_link = QUrl();
    if (m_box)
        m_box->disconnect(this);
    closeOverView(m_box, QWebEngineView::forPage(m_page));
    m_box = nullptr;
    if (open && link.isValid())
        QDesktopServices::openUrl(link);
}
