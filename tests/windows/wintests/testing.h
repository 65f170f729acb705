#pragma once

// A plain test runner: tests register themselves by name (one per row of a
// table), checks record failures and go on, and the run ends with the line
// "N passed, N failed".

#include <functional>
#include <sstream>
#include <string>

namespace testing
{

void add(std::string name, std::function<void()> body);
int runAll(const std::wstring &filter);

// A check that failed marks the running test failed; the test goes on.
void fail(const std::string &what, const char *file, int line);

// Texts in failure messages: UTF-16 as ASCII with \u escapes.
std::string printable(const std::wstring &text);
std::string printable(const std::u16string &text);
inline std::string printable(const std::string &text)
{
    return text;
}
template <typename T> std::string printable(const T &value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename A, typename B>
void checkEqual(const A &actual, const B &expected, const char *what, const char *file, int line)
{
    if (!(actual == expected))
        fail(std::string(what) + ": got " + printable(actual) + ", expected " + printable(expected),
             file, line);
}

// The path of a new, empty folder for one test, removed at the end of the run.
std::wstring scratchFolder();
// Writes bytes to a file; false when it cannot.
bool writeFile(const std::wstring &path, const std::string &bytes);
std::string readFile(const std::wstring &path);

// Runs this program again with arguments and the start-up information given,
// waits for it and returns its exit code (or -1 when it could not start).
int runSelf(const std::wstring &arguments, unsigned long startFlags, unsigned short showWindow);

} // namespace testing

#define CHECK(condition)                                                                           \
    ((condition) ? void() : ::testing::fail("CHECK(" #condition ")", __FILE__, __LINE__))
#define CHECK_EQUAL(actual, expected)                                                              \
    ::testing::checkEqual((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)
