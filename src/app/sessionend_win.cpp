// A confirmed end on Windows: the session's end notices to the client's
// windows.
#include "sessionend.h"

#include "win/sessionendnotices.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

namespace
{
// Windows asks every window of the client whether the session may end, and
// may end the process as soon as a window has answered the confirmed end.
// So the query gets the close query's answer, and a confirmed end runs the
// teardown handed over by main() within its notice, and ends the process there.
class SessionEndFilter : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit SessionEndFilter(SessionEnd *end)
        : QObject(end), m_notices([end] { return end->mayEnd(); },
                                  [end] {
                                      emit end->ended();
                                      end->tearDown();
                                  })
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        LRESULT answer = 0;
        if (!m_notices.answer(msg->message, msg->wParam, answer))
            return false;
        *result = answer;
        return true;
    }

private:
    win::SessionEndNotices m_notices;
};
} // namespace

// Windows sends no end signals.
void SessionEnd::holdSignals() {}

void SessionEnd::listenForEnd()
{
    new SessionEndFilter(this);
}

void SessionEnd::stopListening() {}
