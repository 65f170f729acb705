#pragma once

#include "captureaccess.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class CaptureBox;
class CapturePermissions;
class QAbstractItemModel;
class QWebEngineLoadingInfo;
class QWebEnginePage;

// One request of a page's to capture, as the engine hands it over, whatever
// the engine's version.
struct CaptureRequest {
    QUrl origin;
    Capture what = Capture::Camera;
    // Gives the engine the answer.
    std::function<void(bool granted)> answer;
    // Where the engine offers screens and windows to choose from: its lists,
    // and what takes the choice (a row of one list, the other -1).
    QAbstractItemModel *screens = nullptr;
    QAbstractItemModel *windows = nullptr;
    std::function<void(int screenRow, int windowRow)> choose;
};

// A page's requests to capture. Each is decided (captureAccess) on the
// profile's CapturePermissions: refused or granted at once, or asked in a box
// over the page's window, one after the other, the answer kept for the run
// but for the screen. A request still open when the page is left or goes is
// refused and nothing is kept. What was granted counts as held by the page
// until it shows another document (another origin, where the engine grants
// the frame again unasked) or its renderer ends: the engine does not tell
// when a page stops capturing.
class CaptureRequests : public QObject
{
    Q_OBJECT
public:
    explicit CaptureRequests(QWebEnginePage *page);
    // Refuses what is left, and leaves the view alone: it goes with its page.
    ~CaptureRequests() override;

    void ask(CaptureRequest request);
    // Whether a screen may be offered to origin: where the engine then hands
    // the choice over (desktopMediaRequested), the choice is the question.
    bool mayAskForScreen(const QUrl &origin) const;
    // Refuses the open request and every waiting one.
    void cancelAll();
    // The engine withdrew origin's request for what.
    void withdrawn(const QUrl &origin, Capture what);

private:
    CapturePermissions *permissions() const;
    bool showsAllowedOrigin() const;
    void showNext();
    void finish(bool allowed, bool answered, int screenRow = -1, int windowRow = -1);
    void granted(Capture what);
    void loadingChanged(const QWebEngineLoadingInfo &info);
    void publish();

    QWebEnginePage *m_page;
    QList<CaptureRequest> m_waiting;
    std::optional<CaptureRequest> m_open;
    QPointer<CaptureBox> m_box;
    // Granted to the document shown before the load under way, and since.
    CaptureInUse m_before, m_since;
    bool m_loading = false;
};
