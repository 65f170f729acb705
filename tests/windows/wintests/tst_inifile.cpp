// The settings read through the system's own profile reader: the rules the
// client's reader on other platforms follows, and the integer rule of the
// switches, on files of every encoding the reader meets.
#include "testing.h"

#include "win/inifile.h"
#include "win/windowsapi.h"

#include <climits>
#include <string>
#include <vector>

namespace
{

// A file's bytes as UTF-16 LE with its byte-order mark.
std::string utf16File(const std::u16string &text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::wstring wide(const std::u16string &text)
{
    return std::wstring(text.begin(), text.end());
}

const std::wstring Default = L"https://default.test/login";
const std::string LongValue = "https://a.test/" + std::string(2985, 'a'); // 3000 characters

struct StringRow {
    const char *name;
    std::string file; // empty: no file at all
    std::wstring section;
    std::wstring key;
    std::wstring expected;
};

std::vector<StringRow> stringRows()
{
    return {
        {"ansi file", "[Browser]\r\nDefaultURL=https://a.test/b\r\n", L"Browser", L"DefaultURL",
         L"https://a.test/b"},
        {"ansi file, LF line ends", "[Browser]\nDefaultURL=https://a.test/b\n", L"Browser",
         L"DefaultURL", L"https://a.test/b"},
        {"ansi file without a last line end", "[Browser]\nDefaultURL=x", L"Browser", L"DefaultURL",
         L"x"},
        {"utf-16 file with BOM",
         utf16File(u"[Browser]\r\nDefaultURL=https://a.test/caf\u00e9/\u4e2d\r\n"), L"Browser",
         L"DefaultURL", L"https://a.test/caf\u00e9/\u4e2d"},
        {"utf-16 file, character beyond the BMP",
         utf16File(u"[Browser]\r\nDefaultURL=https://a.test/\U0001F600\r\n"), L"Browser",
         L"DefaultURL", wide(u"https://a.test/\U0001F600")},
        {"utf-16 file, section and key in other case",
         utf16File(u"[BROWSER]\r\ndefaulturl=https://a.test/\r\n"), L"Browser", L"DefaultURL",
         L"https://a.test/"},
        {"utf-8 file with BOM", "\xEF\xBB\xBF[Browser]\nDefaultURL=https://a.test/caf\xC3\xA9\n",
         L"Browser", L"DefaultURL", L"https://a.test/caf\u00e9"},
        {"section in any case", "[bRoWsEr]\nDefaultURL=x\n", L"Browser", L"DefaultURL", L"x"},
        {"key in any case", "[Browser]\ndEFAULTurl=x\n", L"Browser", L"DefaultURL", L"x"},
        {"blanks around key and value", "[Browser]\n  DefaultURL \t=   https://a.test/ \t \n",
         L"Browser", L"DefaultURL", L"https://a.test/"},
        {"blanks around the section name", "[ Browser ]\nDefaultURL=x\n", L"Browser", L"DefaultURL",
         L"x"},
        {"double quotes dropped", "[Browser]\nDefaultURL=\"https://a.test/ x\"\n", L"Browser",
         L"DefaultURL", L"https://a.test/ x"},
        {"single quotes dropped", "[Browser]\nDefaultURL='x y'\n", L"Browser", L"DefaultURL",
         L"x y"},
        {"only one pair of quotes dropped", "[Browser]\nDefaultURL=\"\"x\"\"\n", L"Browser",
         L"DefaultURL", L"\"x\""},
        {"mismatched quotes kept", "[Browser]\nDefaultURL=\"x'\n", L"Browser", L"DefaultURL",
         L"\"x'"},
        {"inner quotes kept", "[Browser]\nDefaultURL=a\"b\"c\n", L"Browser", L"DefaultURL",
         L"a\"b\"c"},
        {"a lone quote kept", "[Browser]\nDefaultURL=\"\n", L"Browser", L"DefaultURL", L"\""},
        {"equals sign in the value", "[Browser]\nDefaultURL=https://a.test/?a=b\n", L"Browser",
         L"DefaultURL", L"https://a.test/?a=b"},
        {"present but empty", "[Browser]\nDefaultURL=\nEnableRightClick=1\n", L"Browser",
         L"DefaultURL", L""},
        {"not a URL, kept", "[Browser]\nDefaultURL=not a url\n", L"Browser", L"DefaultURL",
         L"not a url"},
        {"key missing", "[Browser]\nEnableRightClick=1\n", L"Browser", L"DefaultURL", Default},
        {"section missing", "[Other]\nDefaultURL=x\n", L"Browser", L"DefaultURL", Default},
        {"key in another section", "[Other]\nDefaultURL=x\n[Browser]\nEnableRightClick=1\n",
         L"Browser", L"DefaultURL", Default},
        {"comment line is no entry of the key", "[Browser]\n;DefaultURL=x\n", L"Browser",
         L"DefaultURL", Default},
        {"first of two entries", "[Browser]\nDefaultURL=first\nDefaultURL=second\n", L"Browser",
         L"DefaultURL", L"first"},
        {"3000 characters cut to 2047", "[Browser]\nDefaultURL=" + LongValue + "\n", L"Browser",
         L"DefaultURL", std::wstring(LongValue.begin(), LongValue.begin() + 2047)},
        {"2047 characters kept whole", "[Browser]\nDefaultURL=" + LongValue.substr(0, 2047) + "\n",
         L"Browser", L"DefaultURL", std::wstring(LongValue.begin(), LongValue.begin() + 2047)},
        {"2048 characters cut to 2047", "[Browser]\nDefaultURL=" + LongValue.substr(0, 2048) + "\n",
         L"Browser", L"DefaultURL", std::wstring(LongValue.begin(), LongValue.begin() + 2047)},
        {"3000 utf-16 characters cut to 2047",
         utf16File(u"[Browser]\r\nDefaultURL=" + std::u16string(3000, u'\u00e9') + u"\r\n"),
         L"Browser", L"DefaultURL", std::wstring(2047, L'\u00e9')},
        {"no file", "", L"Browser", L"DefaultURL", Default},
    };
}

struct SwitchRow {
    const char *value;
    int integer; // as StrToIntDef gives it with the defaults below
    bool valid;
};

// The spec's list of switch values, and their integers.
const SwitchRow switchRows[] = {
    {"1", 1, true},
    {"-1", -1, true},
    {"2", 2, true},
    {"+7", 7, true},
    {"$1F", 31, true},
    {"0x1f", 31, true},
    {"0X1F", 31, true},
    {"x1", 1, true},
    {"2147483647", INT_MAX, true},
    {"-2147483648", INT_MIN, true},
    {"$FFFFFFFF", -1, true},
    {"-$80000000", INT_MIN, true},
    {"$000000001", 1, true},
    {"0", 0, true},
    {"00", 0, true},
    {"-0", 0, true},
    {"$0", 0, true},
    {"0x0", 0, true},
    {"true", 0, false},
    {"yes", 0, false},
    {"", 0, false},
    {"1.0", 0, false},
    {"0x", 0, false},
    {"$", 0, false},
    {"1 2", 0, false},
    {"- 1", 0, false},
    {"--1", 0, false},
    {"2147483648", 0, false},
    {"-2147483649", 0, false},
    {"$123456789", 0, false},
};

void addStringRow(const StringRow &row)
{
    testing::add(std::string("inifile/ReadString: ") + row.name, [row] {
        const std::wstring path = testing::scratchFolder() + L"\\settings.ini";
        if (!row.file.empty())
            CHECK(testing::writeFile(path, row.file));
        const win::IniFile file(path);
        CHECK_EQUAL(file.ReadString(row.section, row.key, Default), row.expected);
    });
}

void addSwitchRow(const SwitchRow &row)
{
    testing::add(std::string("inifile/ReadBool, ReadInteger: \"") + row.value + "\"", [row] {
        const std::wstring path = testing::scratchFolder() + L"\\settings.ini";
        CHECK(testing::writeFile(path, std::string("[Browser]\r\nEnableRightClick=") + row.value +
                                           "\r\n"));
        const win::IniFile file(path);
        const int someDefault = 4711;
        CHECK_EQUAL(file.ReadInteger(L"Browser", L"EnableRightClick", someDefault),
                    row.valid ? row.integer : someDefault);
        CHECK_EQUAL(file.ReadBool(L"Browser", L"EnableRightClick", false),
                    row.valid && row.integer != 0);
        CHECK_EQUAL(file.ReadBool(L"Browser", L"EnableRightClick", true),
                    !row.valid || row.integer != 0);
    });
}

const bool registered = [] {
    for (const StringRow &row : stringRows())
        addStringRow(row);
    for (const SwitchRow &row : switchRows)
        addSwitchRow(row);

    testing::add("inifile/a folder named settings.ini gives the defaults", [] {
        const std::wstring path = testing::scratchFolder() + L"\\settings.ini";
        CHECK(CreateDirectoryW(path.c_str(), nullptr));
        const win::IniFile file(path);
        CHECK_EQUAL(file.ReadString(L"Browser", L"DefaultURL", Default), Default);
        CHECK_EQUAL(file.ReadBool(L"Browser", L"EnableRightClick", false), false);
    });
    testing::add("inifile/the file is read again at every look-up, never held open", [] {
        const std::wstring path = testing::scratchFolder() + L"\\settings.ini";
        CHECK(testing::writeFile(path, "[Browser]\nDefaultURL=before\n"));
        const win::IniFile file(path);
        CHECK_EQUAL(file.ReadString(L"Browser", L"DefaultURL", Default), std::wstring(L"before"));
        CHECK(DeleteFileW(path.c_str()));
        CHECK_EQUAL(file.ReadString(L"Browser", L"DefaultURL", Default), Default);
    });
    return true;
}();

} // namespace
