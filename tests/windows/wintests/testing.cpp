#include "testing.h"

#include "win/settingspath.h"
#include "win/windowsapi.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace testing
{
namespace
{
struct Test {
    std::string name;
    std::function<void()> body;
};

std::vector<Test> &tests()
{
    static std::vector<Test> all;
    return all;
}

std::vector<std::string> failures;
std::vector<std::wstring> folders;

void removeTree(const std::wstring &folder)
{
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

template <typename Char> std::string escaped(const std::basic_string<Char> &text)
{
    std::string out;
    for (const Char c : text) {
        const auto unit = static_cast<unsigned>(c);
        if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
            out += buffer;
        }
    }
    return '"' + out + '"';
}
} // namespace

void add(std::string name, std::function<void()> body)
{
    tests().push_back({std::move(name), std::move(body)});
}

void fail(const std::string &what, const char *file, int line)
{
    failures.push_back(std::string(file) + ":" + std::to_string(line) + ": " + what);
}

std::string printable(const std::wstring &text)
{
    return escaped(text);
}

std::string printable(const std::u16string &text)
{
    return escaped(text);
}

int runAll(const std::wstring &filter)
{
    int passed = 0;
    int failed = 0;
    for (const Test &test : tests()) {
        const std::wstring name(test.name.begin(), test.name.end());
        if (!filter.empty() && name.find(filter) == std::wstring::npos)
            continue;
        failures.clear();
        try {
            test.body();
        } catch (const std::exception &e) {
            failures.push_back(std::string("exception: ") + e.what());
        } catch (...) {
            failures.push_back("unknown exception");
        }
        if (failures.empty()) {
            ++passed;
            std::printf("PASS   %s\n", test.name.c_str());
        } else {
            ++failed;
            std::printf("FAIL!  %s\n", test.name.c_str());
            for (const std::string &f : failures)
                std::printf("   %s\n", f.c_str());
        }
        std::fflush(stdout);
    }
    for (const std::wstring &folder : folders)
        removeTree(folder);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

std::wstring scratchFolder()
{
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    const std::wstring folder = std::wstring(base, length) + L"kestrune-wintests-" +
                                std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(folders.size());
    removeTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    folders.push_back(folder);
    return folder;
}

bool writeFile(const std::wstring &path, const std::string &bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string readFile(const std::wstring &path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

int runSelf(const std::wstring &arguments, unsigned long startFlags, unsigned short showWindow)
{
    std::wstring commandLine = L"\"" + win::executablePath() + L"\" " + arguments;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = startFlags;
    start.wShowWindow = showWindow;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &start, &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 99);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

} // namespace testing
