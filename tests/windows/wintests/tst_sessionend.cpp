// The session's end as a window procedure meets it: real windows, messages
// sent to them with SendMessage, the confirmed end sent to a window of
// another process, which must tear down and end inside that message.
#include "testing.h"

#include "win/sessionendnotices.h"
#include "win/windowsapi.h"

#include <string>

namespace
{

// The test finds the child's window by this name. Both processes run the same executable, so they
// agree on it.
const wchar_t WindowClass[] = L"KestruneSessionEndTest";

// What the window procedure of the window under test asks.
const win::SessionEndNotices *notices = nullptr;
// Above zero while answer() is running; the child's teardown reads it to tell where it was called
// from. A counter instead of a flag stays right when one message arrives inside the handling of
// another.
int handlerDepth = 0;
// Where the child notes each answer that comes back out of answer().
const std::wstring *answerLog = nullptr;

// Reads the whole log and writes it back one line longer. That works because there is a single
// writer: the test reads the log only after the child has ended.
void note(const std::wstring &path, const std::string &line)
{
    testing::writeFile(path, testing::readFile(path) + line + "\n");
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without notices the window behaves like an ordinary one. The pointer is set before the
    // window is made, so messages sent during creation pass through answer() too.
    if (notices) {
        ++handlerDepth;
        LRESULT result = 0;
        const bool answered = notices->answer(message, wParam, result);
        // When answer() ends the process, neither this line nor the notes below are reached. The
        // test relies on that: a logged "returned WM_ENDSESSION TRUE" would mean the process had
        // survived the call.
        --handlerDepth;
        if (answered) {
            // Only the child sets answerLog, so the tests that run in this process write no log.
            if (answerLog && message == WM_QUERYENDSESSION)
                note(*answerLog, "returned WM_QUERYENDSESSION " + std::to_string(result));
            if (answerLog && message == WM_ENDSESSION)
                note(*answerLog,
                     wParam ? "returned WM_ENDSESSION TRUE" : "returned WM_ENDSESSION FALSE");
            return result;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Makes a hidden top-level window, or returns null on failure. Having no parent matters, because
// the test searches among the top-level windows.
HWND makeWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = WindowClass;
    // The result is ignored: from the second call on, registration fails because the class exists,
    // and the window uses the earlier one.
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, WindowClass, L"Kestrune", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

const bool registered = [] {
    testing::add("sessionend/WM_QUERYENDSESSION: 0 while the main window lives, then 1", [] {
        bool windowLives = true;
        int teardowns = 0;
        // The variables are captured by reference, so changing windowLives later changes the
        // answer without building a new object.
        const win::SessionEndNotices answers([&] { return !windowLives; }, [&] { ++teardowns; });
        notices = &answers;
        const HWND window = makeWindow();
        CHECK(window != nullptr);
        CHECK_EQUAL(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), LRESULT(0));
        CHECK_EQUAL(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), LRESULT(0));
        windowLives = false;
        CHECK_EQUAL(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), LRESULT(1));
        // Agreeing to the query is not yet the end, so it must not have torn anything down.
        CHECK_EQUAL(teardowns, 0);
        // Destroying the window sends it messages, so this comes before notices is cleared. The
        // pointer refers to a local object and must not outlive the test.
        DestroyWindow(window);
        notices = nullptr;
    });

    testing::add("sessionend/WM_ENDSESSION (FALSE): the end was called off, nothing happens", [] {
        int teardowns = 0;
        const win::SessionEndNotices answers([] { return false; }, [&] { ++teardowns; });
        notices = &answers;
        const HWND window = makeWindow();
        CHECK(window != nullptr);
        CHECK_EQUAL(SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF), LRESULT(0));
        CHECK_EQUAL(teardowns, 0);
        CHECK(IsWindow(window));
        DestroyWindow(window);
        notices = nullptr;
    });

    testing::add("sessionend/other messages are left to the window", [] {
        const win::SessionEndNotices answers([] { return false; }, [] {});
        // An arbitrary value that must still be there afterwards: a message left unanswered may
        // not touch result.
        LRESULT result = 4711;
        CHECK(!answers.answer(WM_CLOSE, 0, result));
        CHECK(!answers.answer(WM_USER, 1, result));
        CHECK_EQUAL(result, LRESULT(4711));
    });

    // This one needs a process of its own, since the confirmed end finishes the process that
    // receives it.
    testing::add("sessionend/WM_ENDSESSION (TRUE): teardown inside the message, then the end", [] {
        const std::wstring folder = testing::scratchFolder();
        const std::wstring log = folder + L"\\log.txt";
        // The process id in the name keeps two runs at the same time from signalling each other.
        const std::wstring ready =
            L"kestrune-wintests-ready-" + std::to_wstring(GetCurrentProcessId());
        // Created before the child starts, because the child only opens it. With manual reset it
        // stays signalled once set.
        const HANDLE readyEvent = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());

        // The path of the log is quoted because it may contain spaces. The program to run is given
        // separately through exe, so the first word is only a name.
        std::wstring commandLine = L"\"" + std::wstring(L"kestrune-wintests.exe") +
                                   L"\" --session-end-window \"" + log + L"\" " + ready;
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        PROCESS_INFORMATION child{};
        CHECK(CreateProcessW(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &start, &child));
        // The child signals after making its window, so the search below cannot come too early.
        CHECK_EQUAL(WaitForSingleObject(readyEvent, 30000), DWORD(WAIT_OBJECT_0));

        HWND window = nullptr;
        // Each search goes on from the last window found. Windows of the same class that belong to
        // another process are passed over, and window ends up null if none is the child's.
        while ((window = FindWindowExW(nullptr, window, WindowClass, nullptr))) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == child.dwProcessId)
                break;
        }
        CHECK(window != nullptr);

        // 99 is no expected answer, so a call that leaves the variable alone shows up in the
        // comparison with 0.
        DWORD_PTR answer = 99;
        // The time limit turns a child that hangs into a failed check instead of a test that never
        // returns.
        CHECK(SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK,
                                  10000, &answer));
        CHECK_EQUAL(answer, DWORD_PTR(0));
        answer = 99;
        CHECK(SendMessageTimeoutW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF, SMTO_BLOCK,
                                  10000, &answer));
        // A wait of 0 only looks: after an end that was called off, the child must still be
        // running.
        CHECK_EQUAL(WaitForSingleObject(child.hProcess, 0), DWORD(WAIT_TIMEOUT));
        // The child dies while it handles this one; the call comes back then.
        SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000,
                            &answer);
        CHECK_EQUAL(WaitForSingleObject(child.hProcess, 10000), DWORD(WAIT_OBJECT_0));
        DWORD code = 99;
        GetExitCodeProcess(child.hProcess, &code);
        // The child's own ways out return 2, 3 or 4, so 0 has to come from the end inside the
        // message.
        CHECK_EQUAL(code, DWORD(0));

        const std::string text = testing::readFile(log);
        CHECK(contains(text, "returned WM_QUERYENDSESSION 0\n"));
        CHECK(contains(text, "returned WM_ENDSESSION FALSE\n"));
        CHECK(contains(text, "teardown inside the handler\n"));
        // The three lines that must be absent stand for teardown outside the window procedure, an
        // answer that came back, and a message loop that was left.
        CHECK(!contains(text, "teardown outside"));
        CHECK(!contains(text, "returned WM_ENDSESSION TRUE"));
        CHECK(!contains(text, "loop ended"));
        if (WaitForSingleObject(child.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(child.hProcess, 1);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        CloseHandle(readyEvent);
    });
    return true;
}();

} // namespace

// The child's side: a window whose close query objects, whose teardown notes
// whether it runs inside the window procedure, and which notes every answer
// that comes back out of it.
int sessionEndWindow(const wchar_t *log, const wchar_t *readyEventName)
{
    const std::wstring logPath = log;
    // The log's path is captured by value, so the teardown carries its own copy.
    const win::SessionEndNotices answers(
        [] { return false; },
        [logPath] {
            note(logPath, handlerDepth > 0 ? "teardown inside the handler" : "teardown outside");
        });
    // Both pointers refer to locals of this function, which live as long as the message loop does.
    notices = &answers;
    answerLog = &logPath;
    const HWND window = makeWindow();
    if (!window)
        return 2;
    // Whatever happens, this process does not outlive the test.
    SetTimer(window, 1, 30000, nullptr);

    const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, readyEventName);
    if (!ready)
        return 3;
    // The loop need not be running yet: a message sent from another process waits until this
    // thread fetches messages.
    SetEvent(ready);
    CloseHandle(ready);

    MSG message;
    // Messages sent by the test are delivered to the window procedure inside GetMessageW and are
    // not returned by it. The loop body sees only posted messages and the timer. Comparing with 0
    // also stops on -1, the error result.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER)
            break;
        DispatchMessageW(&message);
    }
    // Reached when the timer fires or fetching messages stops, not by a proper end of the session.
    note(logPath, "loop ended");
    return 4;
}
