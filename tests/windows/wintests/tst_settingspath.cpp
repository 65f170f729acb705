// Where settings.ini is: beside the executable, as the system reports the
// process's own module, whatever the working directory.
#include "testing.h"

#include "win/settingspath.h"
#include "win/windowsapi.h"

#include <cwctype>
#include <string>

namespace
{

// Works on its own copy, one character at a time, so that file names can be compared without
// regard to case.
std::wstring lower(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

struct PathRow {
    const char *name;
    std::wstring path;
    std::wstring folder;
};

// The folder is everything up to and including the last backslash or colon. C:\a\b:c is therefore
// cut after the second colon, and a forward slash cuts nothing.
const PathRow pathRows[] = {
    {"drive and folders", L"C:\\Program Files\\Kestrune\\kestrune.exe",
     L"C:\\Program Files\\Kestrune\\"},
    {"folder with dots and spaces", L"C:\\a.b\\c d\\kestrune.exe", L"C:\\a.b\\c d\\"},
    {"drive root", L"C:\\kestrune.exe", L"C:\\"},
    {"drive without a folder", L"C:kestrune.exe", L"C:"},
    {"network share", L"\\\\server\\share\\kestrune.exe", L"\\\\server\\share\\"},
    {"long-path prefix", L"\\\\?\\C:\\k\\kestrune.exe", L"\\\\?\\C:\\k\\"},
    {"colon after the last backslash", L"C:\\a\\b:c", L"C:\\a\\b:"},
    {"slash is no delimiter", L"a/kestrune.exe", L""},
    {"no delimiter", L"kestrune.exe", L""},
    {"empty", L"", L""},
};

const bool registered = [] {
    for (const PathRow &row : pathRows) {
        // Each row becomes a test of its own; it is captured by value, so the test does not depend
        // on the loop variable.
        testing::add(std::string("settingspath/ExtractFilePath: ") + row.name,
                     [row] { CHECK_EQUAL(win::ExtractFilePath(row.path), row.folder); });
    }

    testing::add("settingspath/the executable's own path", [] {
        const std::wstring exe = win::executablePath();
        // Dropping as many characters as the folder has leaves the file name. Renaming the test
        // program breaks this check.
        CHECK(lower(exe.substr(win::ExtractFilePath(exe).size())) == L"kestrune-wintests.exe");
        const DWORD attributes = GetFileAttributesW(exe.c_str());
        CHECK(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY));
        // Expects a drive letter at the front, so the check fails when the program is started from
        // a network share.
        CHECK(exe.size() > 3 && exe[1] == L':' && exe[2] == L'\\');
    });

    testing::add("settingspath/settings.ini beside the executable, not in the working directory",
                 [] {
                     const std::wstring exe = win::executablePath();
                     // The folder keeps its closing delimiter, so the name is simply appended.
                     const std::wstring expected = win::ExtractFilePath(exe) + L"settings.ini";
                     CHECK_EQUAL(win::settingsPath(), expected);

                     wchar_t previous[MAX_PATH];
                     // The working directory belongs to the whole process; it is put back at the
                     // end so that later tests do not inherit the scratch folder.
                     GetCurrentDirectoryW(MAX_PATH, previous);
                     const std::wstring elsewhere = testing::scratchFolder();
                     CHECK(SetCurrentDirectoryW(elsewhere.c_str()));
                     // A decoy: a lookup relative to the working directory would now find a real
                     // file.
                     CHECK(testing::writeFile(elsewhere + L"\\settings.ini",
                                              "[Browser]\nDefaultURL=decoy\n"));
                     CHECK_EQUAL(win::settingsPath(), expected);
                     SetCurrentDirectoryW(previous);
                 });
    return true;
}();

} // namespace
