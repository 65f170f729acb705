// The texts of operating-system errors, and where an error was raised: the
// system's own code and message, as the start-up error box shows them.
#include "testing.h"

#include "win/moduleaddress.h"
#include "win/settingspath.h"
#include "win/systemerror.h"
#include "win/windowsapi.h"

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <string>

namespace
{

// The system's text for code as FormatMessageW writes it, line break and all.
std::wstring rawSystemText(DWORD code)
{
    wchar_t buffer[2048];
    // Inserts such as %1 stay as they are, since no arguments are passed. For an unknown code the
    // length is 0 and the result is empty.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, buffer, 2048, nullptr);
    return std::wstring(buffer, length);
}

// text is raw without what follows its last word: the full stop, the line break.
bool isTextOf(const std::wstring &text, const std::wstring &raw)
{
    // An empty text is refused first, because it would count as the beginning of any message.
    if (text.empty() || raw.compare(0, text.size(), text) != 0)
        return false;
    // What raw has beyond text may only be full stops, spaces and line breaks. For a raw "Not
    // found." with a line break, "Not found" passes, "Not" fails here, and "Not found." fails on
    // the last line.
    for (const wchar_t c : raw.substr(text.size()))
        if (c != L'.' && c != L'\r' && c != L'\n' && c != L' ')
            return false;
    return text.back() != L'.' && text.back() != L'\n' && text.back() != L'\r';
}

std::wstring lower(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Never called; it only lends its address to a test below.
void someFunctionOfThisProgram() {}

const bool registered = [] {
    testing::add("systemerror/a DLL that cannot be found: code 126 and the system's text", [] {
        // Cleared first, so that a code left by an earlier call cannot pass for this one's.
        SetLastError(0);
        const HMODULE engine = LoadLibraryW(L"kestrune-no-such-engine.dll");
        // Read straight after the call, before anything else can overwrite it.
        const DWORD code = GetLastError();
        CHECK(engine == nullptr);
        CHECK_EQUAL(code, DWORD(ERROR_MOD_NOT_FOUND));
        CHECK_EQUAL(code, DWORD(126));
        const std::wstring text = win::osErrorText(code);
        CHECK_EQUAL(text, L"System Error.  Code: 126.\n" + win::SysErrorMessage(126));
        CHECK(isTextOf(win::SysErrorMessage(126), rawSystemText(126)));
    });

    testing::add("systemerror/a DLL that is no program: the system's code and text", [] {
        const std::wstring path = testing::scratchFolder() + L"\\libcef.dll";
        // A file of nothing but x lacks the header of an executable, so the loader finds it and
        // then refuses it. The full path makes it try this very file instead of searching.
        CHECK(testing::writeFile(path, std::string(4096, 'x')));
        SetLastError(0);
        const HMODULE engine = LoadLibraryW(path.c_str());
        const DWORD code = GetLastError();
        CHECK(engine == nullptr);
        CHECK_EQUAL(code, DWORD(ERROR_BAD_EXE_FORMAT));
        CHECK_EQUAL(win::osErrorText(code), L"System Error.  Code: " + std::to_wstring(code) +
                                                L".\n" + win::SysErrorMessage(code));
        CHECK(isTextOf(win::SysErrorMessage(code), rawSystemText(code)));
    });

    testing::add("systemerror/a missing file: the system's text, not the C runtime's", [] {
        // The engine-files check raises ENOENT, which is the system's code too.
        CHECK_EQUAL(ENOENT, ERROR_FILE_NOT_FOUND);
        const std::wstring text = win::SysErrorMessage(ERROR_FILE_NOT_FOUND);
        CHECK(isTextOf(text, rawSystemText(ERROR_FILE_NOT_FOUND)));
        const char *runtimeText = std::strerror(ENOENT);
        // The runtime's text is widened byte by byte, which is enough for plain ASCII.
        CHECK(text != std::wstring(runtimeText, runtimeText + std::strlen(runtimeText)));
        CHECK_EQUAL(win::osErrorText(ERROR_FILE_NOT_FOUND),
                    std::wstring(L"System Error.  Code: 2.\n") + text);
    });

    testing::add("systemerror/a code the system has no text for", [] {
        // Bit 29 is set, which Windows reserves for codes defined by applications, so the system's
        // own table has no entry.
        const DWORD code = 0x2000F123; // an application's own code
        CHECK_EQUAL(win::SysErrorMessage(code), std::wstring());
        // The code is written as an unsigned decimal: 0x2000F123 is 536870912 + 61731 = 536932643.
        // The first line keeps its line break even though no text follows.
        CHECK_EQUAL(win::osErrorText(code), std::wstring(L"System Error.  Code: 536932643.\n"));
    });

    testing::add("moduleaddress/an address in this program", [] {
        const void *address = reinterpret_cast<const void *>(&someFunctionOfThisProgram);
        const win::ModuleOffset where = win::moduleOffset(address);
        const std::wstring exe = win::executablePath();
        CHECK(where.found);
        // The file name comes without its folder and in the same spelling as in the executable's
        // path; case is not evened out here.
        CHECK_EQUAL(where.fileName, exe.substr(win::ExtractFilePath(exe).size()));
        // A module handle is the address the module is loaded at, so the difference is the offset,
        // wherever the system placed the program.
        CHECK_EQUAL(where.offset, reinterpret_cast<std::uintptr_t>(address) -
                                      reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)));
        // The upper bound is 16 MB, a rough limit that holds while the program's image stays
        // smaller.
        CHECK(where.offset > 0 && where.offset < 0x1000000);
    });

    testing::add("moduleaddress/an address in a system library", [] {
        // Already loaded in the process, so the handle is only looked up and needs no FreeLibrary.
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        const void *address =
            reinterpret_cast<const void *>(GetProcAddress(kernel, "GetTickCount"));
        const win::ModuleOffset where = win::moduleOffset(address);
        CHECK(where.found);
        // Lower-cased because the system decides how the library's name is spelled.
        CHECK_EQUAL(lower(where.fileName), std::wstring(L"kernel32.dll"));
        CHECK_EQUAL(where.offset, reinterpret_cast<std::uintptr_t>(address) -
                                      reinterpret_cast<std::uintptr_t>(kernel));
    });

    testing::add("moduleaddress/no module", [] {
        // A valid address that lies in no module's image: the lookup must report nothing found and
        // leave the name empty, as it must report nothing for null.
        int onTheStack = 0;
        CHECK(!win::moduleOffset(nullptr).found);
        CHECK(!win::moduleOffset(&onTheStack).found);
        CHECK_EQUAL(win::moduleOffset(&onTheStack).fileName, std::wstring());
    });
    return true;
}();

} // namespace
