#include "sessionendnotices.h"

#include <utility>

namespace win
{

SessionEndNotices::SessionEndNotices(std::function<bool()> mayEnd, std::function<void()> teardown)
    : m_mayEnd(std::move(mayEnd)), m_teardown(std::move(teardown))
{
}

bool SessionEndNotices::answer(UINT message, WPARAM wParam, LRESULT &result) const
{
    switch (message) {
    case WM_QUERYENDSESSION:
        result = !m_mayEnd || m_mayEnd() ? TRUE : FALSE;
        return true;
    case WM_ENDSESSION:
        if (wParam) {
            try {
                if (m_teardown)
                    m_teardown();
            } catch (...) {
                // The session ends all the same; there is no one left to tell.
            }
            endProcess(0);
        }
        result = 0;
        return true;
    default:
        return false;
    }
}

void endProcess(UINT exitCode)
{
    TerminateProcess(GetCurrentProcess(), exitCode);
    // Not reached: a process that terminates itself does not come back.
    ExitProcess(exitCode);
}

} // namespace win
