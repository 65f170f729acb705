/*
 * Takes a page's capture requests from decision through question to the record of what was
 * granted. ask() answers at once or queues the request, showNext() moves the first waiting one
 * into m_open and shows its box, and finish() answers it and schedules the next. Only one request
 * is open at a time. Grants are gathered in m_since, moved to m_before when a load starts, and
 * publish() reports the two together to the profile's CapturePermissions.
 */
#include "capturerequests.h"

#include "app/viewbox.h"
#include "capturebox.h"
#include "capturepermissions.h"
#include "enginepermissions.h"
#include "sameorigin.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

CaptureRequests::CaptureRequests(QWebEnginePage *page) : QObject(page), m_page(page)
{
    connect(page, &QWebEnginePage::loadingChanged, this, &CaptureRequests::loadingChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        // A page without its renderer holds nothing, whichever document the grants belonged to.
        m_before = m_since = {};
        publish();
    });
}

CaptureRequests::~CaptureRequests()
{
    for (CaptureRequest &request : m_waiting)
        request.answer(false);
    if (m_open)
        m_open->answer(false);
    if (m_box) {
        // m_open is still set here, so without the disconnect the box's destroyed() would run
        // finish() and answer the same request again.
        m_box->disconnect(this);
        delete m_box;
    }
    if (CapturePermissions *permissions = this->permissions())
        permissions->setInUse(m_page, {});
}

CapturePermissions *CaptureRequests::permissions() const
{
    return CapturePermissions::of(m_page->profile());
}

bool CaptureRequests::showsAllowedOrigin() const
{
    const CapturePermissions *p = permissions();
    return p && sameOrigin(m_page->url(), p->allowedOrigin());
}

bool CaptureRequests::mayAskForScreen(const QUrl &origin) const
{
    // A profile without CapturePermissions gives null, which counts as a refusal here and in
    // ask().
    const CapturePermissions *p = permissions();
    // None can stand for the remembered answer because captureAccess() does not consult it for a
    // screen; the result is Ask or Refuse.
    return p && captureAccess(origin, p->allowedOrigin(), Capture::Screen, p->switches(),
                              Answer::None) != Access::Refuse;
}

void CaptureRequests::ask(CaptureRequest request)
{
    CapturePermissions *p = permissions();
    const Access access = p ? captureAccess(request.origin, p->allowedOrigin(), request.what,
                                            p->switches(), p->answers().answer(request.what))
                            : Access::Refuse;
    switch (access) {
    case Access::Refuse:
        request.answer(false);
        return;
    case Access::Grant:
        request.answer(true);
        granted(request.what);
        return;
    case Access::Ask:
        m_waiting.append(std::move(request));
        showNext();
        return;
    }
}

void CaptureRequests::cancelAll()
{
    QList<CaptureRequest> waiting;
    // The queue is emptied before any callback runs. A request added from within a callback lands
    // in the fresh m_waiting and does not disturb this loop.
    waiting.swap(m_waiting);
    for (CaptureRequest &request : waiting)
        request.answer(false);
    if (m_open)
        finish(false, false);
}

void CaptureRequests::withdrawn(const QUrl &origin, Capture what)
{
    // Going from the end keeps the indexes still to be visited valid after a removal. These
    // requests are dropped without a call to their answer.
    for (qsizetype i = m_waiting.size() - 1; i >= 0; --i)
        if (m_waiting.at(i).origin == origin && m_waiting.at(i).what == what)
            m_waiting.removeAt(i);
    if (m_open && m_open->origin == origin && m_open->what == what) {
        m_open->answer = [](bool) {
        }; // nobody waits for it any more
        finish(false, false);
    }
}

void CaptureRequests::showNext()
{
    // Called after each new request and again from finish()'s timer, so it may well run while a
    // box is open or with nothing left to ask.
    if (m_open || m_waiting.isEmpty())
        return;
    m_open = m_waiting.takeFirst();
    QWebEngineView *view = QWebEngineView::forPage(m_page);
    if (!view) {
        // With no view there is no window to ask in, so the request is refused without being kept,
        // and finish() goes on to the next.
        finish(false, false);
        return;
    }
    m_box = new CaptureBox(view->window(), m_open->origin, m_open->what, m_open->screens,
                           m_open->windows);
    // The choice is read while the box still exists and split into two rows: row 2 of the windows'
    // list is passed as screenRow -1 and windowRow 2.
    connect(m_box, &QDialog::finished, this, [this] {
        const CaptureBox::Source source = m_box ? m_box->chosen() : CaptureBox::Source();
        finish(m_box && m_box->allowed(), m_box && m_box->answered(),
               source.window ? -1 : source.row, source.window ? source.row : -1);
    });
    // Gone with its window: nobody allowed it.
    connect(m_box, &QObject::destroyed, this, [this] {
        if (m_open)
            finish(false, false);
    });
    showOverView(m_box, view);
}

void CaptureRequests::finish(bool allowed, bool answered, int screenRow, int windowRow)
{
    // m_open must be set on entry. The request is moved out and m_open reset before any callback
    // runs, so code called from there finds no request open.
    CaptureRequest request = std::move(*m_open);
    m_open.reset();
    // Disconnected before it is closed, so neither finished() nor destroyed() can lead back into
    // this method.
    if (m_box)
        m_box->disconnect(this);
    closeOverView(m_box, QWebEngineView::forPage(m_page));
    m_box = nullptr;
    // Allow without a chosen row counts as a refusal, and a refusal is passed on as -1 for both
    // rows.
    if (request.choose) {
        // The engine's choice: a source, or none for a refusal.
        allowed = allowed && (screenRow >= 0 || windowRow >= 0);
        request.choose(allowed ? screenRow : -1, allowed ? windowRow : -1);
    } else {
        request.answer(allowed);
    }
    // Only a button's answer is kept: Escape, the box's close and leaving the
    // page refuse this request alone.
    CapturePermissions *p = permissions();
    if (answered && p && request.what != Capture::Screen)
        p->answers().remember(request.what, allowed);
    if (allowed)
        granted(request.what);
    // The next request's box once this one's answer has gone to the engine.
    QTimer::singleShot(0, this, &CaptureRequests::showNext);
}

void CaptureRequests::granted(Capture what)
{
    m_since.add(what);
    publish();
}

void CaptureRequests::loadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // Grants made so far belong to the document about to be replaced, while those made during
        // the load are collected afresh in m_since. The two together are unchanged by the move, so
        // nothing is published.
        m_before.camera = m_before.camera || m_since.camera;
        m_before.microphone = m_before.microphone || m_since.microphone;
        m_before.screen = m_before.screen || m_since.screen;
        m_since = {};
        m_loading = true;
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // Another document, the engine's error page included, ends the
        // earlier one's capture; a load that showed none leaves it. Where
        // the engine grants the frame camera and microphone again unasked,
        // only another origin ends what the sign shows of them.
        if (m_loading &&
            (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus || info.isErrorPage())) {
            // If camera and screen were held and the allowed origin is shown again, the camera
            // stays and the screen goes where the engine keeps frame answers; otherwise both go.
            // Grants in m_since are left alone either way.
            if (engineKeepsFrameAnswers() && showsAllowedOrigin())
                m_before.screen = false;
            else
                m_before = {};
        }
        // Cleared so that a second end report without a new start cannot wipe m_before.
        m_loading = false;
        publish();
        return;
    // A stopped load leaves m_before as it was; the next start adds m_since to it.
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_loading = false;
        return;
    }
}

void CaptureRequests::publish()
{
    // Built from both sets each time, so what the old document holds still counts while a load is
    // under way.
    CaptureInUse all = m_before;
    all.camera = all.camera || m_since.camera;
    all.microphone = all.microphone || m_since.microphone;
    all.screen = all.screen || m_since.screen;
    if (CapturePermissions *permissions = this->permissions())
        permissions->setInUse(m_page, all);
}
