// The Windows units' tests. Run under Wine by tests/windows/wine_tests.py.
//
//   kestrune-wintests.exe [FILTER]       runs the tests whose names hold FILTER
// and, as the tests start it themselves:
//   kestrune-wintests.exe --report-show-request FILE
//   kestrune-wintests.exe --session-end-window LOG EVENT
#include "testing.h"

#include <string>

int reportShowRequest(const wchar_t *path);
int sessionEndWindow(const wchar_t *log, const wchar_t *readyEventName);

int wmain(int argc, wchar_t *argv[])
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"--report-show-request" && argc == 3)
        return reportShowRequest(argv[2]);
    if (mode == L"--session-end-window" && argc == 4)
        return sessionEndWindow(argv[2], argv[3]);
    return testing::runAll(argc > 1 ? argv[1] : L"");
}
