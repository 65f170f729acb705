// The launcher's show request: this program started again with each show
// command in its start-up information reports what launcherShowRequest()
// makes of it. cmd's "start /min" and "start /max" are run by the driver
// script through the same report.
#include "testing.h"

#include "app/showrequest.h"
#include "win/windowsapi.h"

#include <cstdio>
#include <string>

namespace
{

struct ShowRow {
    const char *name;
    DWORD flags;
    WORD show;
    ShowRequest expected;
};

const ShowRow showRows[] = {
    {"no show command passed (a maximize without its flag)", 0, SW_SHOWMAXIMIZED,
     ShowRequest::Normal},
    {"SW_HIDE", STARTF_USESHOWWINDOW, SW_HIDE, ShowRequest::Normal},
    {"SW_SHOWNORMAL", STARTF_USESHOWWINDOW, SW_SHOWNORMAL, ShowRequest::Normal},
    {"SW_SHOWMINIMIZED", STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED, ShowRequest::Normal},
    {"SW_SHOWMAXIMIZED", STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED, ShowRequest::Maximized},
    {"SW_SHOWNOACTIVATE", STARTF_USESHOWWINDOW, SW_SHOWNOACTIVATE, ShowRequest::Normal},
    {"SW_SHOW", STARTF_USESHOWWINDOW, SW_SHOW, ShowRequest::Normal},
    {"SW_MINIMIZE", STARTF_USESHOWWINDOW, SW_MINIMIZE, ShowRequest::Normal},
    {"SW_SHOWMINNOACTIVE", STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE,
     ShowRequest::MinimizedWithoutActivation},
    {"SW_SHOWNA", STARTF_USESHOWWINDOW, SW_SHOWNA, ShowRequest::Normal},
    {"SW_RESTORE", STARTF_USESHOWWINDOW, SW_RESTORE, ShowRequest::Normal},
    {"SW_SHOWDEFAULT", STARTF_USESHOWWINDOW, SW_SHOWDEFAULT, ShowRequest::Normal},
    {"SW_FORCEMINIMIZE", STARTF_USESHOWWINDOW, SW_FORCEMINIMIZE, ShowRequest::Normal},
};

const char *requestName(ShowRequest request)
{
    switch (request) {
    case ShowRequest::Normal:
        return "Normal";
    case ShowRequest::Maximized:
        return "Maximized";
    case ShowRequest::MinimizedWithoutActivation:
        return "MinimizedWithoutActivation";
    }
    return "?";
}

const bool registered = [] {
    for (const ShowRow &row : showRows) {
        testing::add(std::string("launchershow/") + row.name, [row] {
            const std::wstring report = testing::scratchFolder() + L"\\show.txt";
            CHECK_EQUAL(
                testing::runSelf(L"--report-show-request \"" + report + L"\"", row.flags, row.show),
                0);
            const std::string line = testing::readFile(report);
            CHECK_EQUAL(line.substr(0, line.find(' ')), std::string(requestName(row.expected)));
        });
    }
    return true;
}();

} // namespace

// The child's side: "REQUEST FLAGS SHOW", as GetStartupInfoW gave them.
int reportShowRequest(const wchar_t *path)
{
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    const std::string line = std::string(requestName(launcherShowRequest())) + " " +
                             std::to_string(info.dwFlags & STARTF_USESHOWWINDOW) + " " +
                             std::to_string(info.wShowWindow) + "\n";
    return testing::writeFile(path, line) ? 0 : 1;
}
