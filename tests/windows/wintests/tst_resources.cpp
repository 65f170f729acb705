// The client's resource script and manifest, compiled into this program as
// into the client, read back at run time through the system.
#include "testing.h"

#include "win/settingspath.h"
#include "win/windowsapi.h"

#include <cstring>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace
{

// The icon group's directory as the resource compiler writes it.
#pragma pack(push, 2)
struct GroupIconEntry {
    // A byte cannot hold 256, so 0 stands for that size here and in height; the test below turns
    // it back.
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    // The number of the separate resource that holds the image. Packed to 2, an entry takes 14
    // bytes; with default alignment it would be padded to 16, and each entry after the first would
    // be read from the wrong place.
    WORD id;
};
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

// A view into the loaded module, not a copy: nothing here owns or frees the bytes. Null data with
// size 0 means the resource was not found.
struct Resource {
    const BYTE *data = nullptr;
    DWORD size = 0;
};

// Looks in the running executable itself. Both arguments may be a string or a number wrapped by
// MAKEINTRESOURCEW.
Resource resource(LPCWSTR name, LPCWSTR type)
{
    const HMODULE self = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(self, name, type);
    if (!found)
        return {};
    const HGLOBAL loaded = LoadResource(self, found);
    // The pointer stays valid as long as the module is loaded, which for the executable is the
    // whole run, so there is nothing to unlock or free.
    return {static_cast<const BYTE *>(LockResource(loaded)), SizeofResource(self, found)};
}

// Reads one named string out of a version block already loaded into info. A name that is missing
// gives an empty string, which then fails the comparison.
std::wstring versionString(const std::vector<BYTE> &info, const wchar_t *name)
{
    void *value = nullptr;
    UINT length = 0;
    // The strings sit under a key made of language and code page in hexadecimal; strings stored
    // under another pair are not found.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // A length of 0 has to be turned away here, since length - 1 would wrap around below.
    if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0)
        return std::wstring();
    const auto *text = static_cast<const wchar_t *>(value);
    return std::wstring(text, text[length - 1] == L'\0' ? length - 1 : length);
}

// The lambda runs while the program's static objects are initialised; the constant exists only to
// make that happen.
const bool registered = [] {
    testing::add("resources/version resource: file and product version 1.0.0.0", [] {
        const std::wstring exe = win::executablePath();
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
        CHECK(size > 0);
        std::vector<BYTE> info(size);
        CHECK(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
        void *value = nullptr;
        UINT length = 0;
        // The path of a single backslash asks for the fixed, language-independent part of the
        // block.
        CHECK(VerQueryValueW(info.data(), L"\\", &value, &length));
        CHECK(length >= sizeof(VS_FIXEDFILEINFO));
        if (!value)
            return;
        const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
        CHECK_EQUAL(fixed->dwSignature, DWORD(0xFEEF04BD));
        // Each half packs two 16-bit numbers, the more significant one on top: 0x00010000 is 1.0,
        // and the LS half of 0 adds .0.0.
        CHECK_EQUAL(fixed->dwFileVersionMS, DWORD(0x00010000));
        CHECK_EQUAL(fixed->dwFileVersionLS, DWORD(0));
        CHECK_EQUAL(fixed->dwProductVersionMS, DWORD(0x00010000));
        CHECK_EQUAL(fixed->dwProductVersionLS, DWORD(0));
        CHECK_EQUAL(fixed->dwFileType, DWORD(VFT_APP));
        CHECK_EQUAL(versionString(info, L"FileVersion"), std::wstring(L"1.0.0.0"));
        CHECK_EQUAL(versionString(info, L"ProductVersion"), std::wstring(L"1.0.0.0"));
        CHECK_EQUAL(versionString(info, L"ProductName"), std::wstring(L"Kestrune"));
    });

    testing::add("resources/MAINICON: 16, 32, 48 and 72 pixels, 32 bits per pixel", [] {
        const Resource group = resource(L"MAINICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
        CHECK(group.data != nullptr && group.size >= sizeof(GroupIconHeader));
        if (!group.data)
            return;
        GroupIconHeader header;
        // Copied out, so that reading the fields does not depend on how the resource's bytes are
        // aligned.
        std::memcpy(&header, group.data, sizeof header);
        CHECK_EQUAL(header.type, WORD(1));
        // The header is 6 bytes, so four entries need 6 + 4 * 14 = 62.
        CHECK(group.size >= sizeof header + header.count * sizeof(GroupIconEntry));
        // Together with the count of 4 checked after the loop, equality of the sets also rules out
        // duplicates.
        std::set<int> sizes;
        for (WORD i = 0; i < header.count; ++i) {
            GroupIconEntry entry;
            std::memcpy(&entry, group.data + sizeof header + i * sizeof entry, sizeof entry);
            const int side = entry.width ? entry.width : 256;
            CHECK_EQUAL(int(entry.height ? entry.height : 256), side);
            CHECK_EQUAL(entry.bitCount, WORD(32));
            sizes.insert(side);

            // The image itself, made into an icon by the system.
            const Resource image = resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
            // The directory repeats the size of each image; it must agree with the resource it
            // points to.
            CHECK(image.data != nullptr && image.size == entry.bytes);
            // The cast is needed only because the parameter is not const. 0x00030000 is the icon
            // format version the function expects.
            const HICON icon =
                CreateIconFromResourceEx(const_cast<BYTE *>(image.data), image.size, TRUE,
                                         0x00030000, side, side, LR_DEFAULTCOLOR);
            CHECK(icon != nullptr);
            ICONINFO iconInfo{};
            BITMAP bitmap{};
            // GetIconInfo hands out new copies of both bitmaps, which belong to the caller; hence
            // the two DeleteObject calls besides DestroyIcon.
            CHECK(icon && GetIconInfo(icon, &iconInfo));
            CHECK(GetObjectW(iconInfo.hbmColor, sizeof bitmap, &bitmap) != 0);
            CHECK_EQUAL(int(bitmap.bmWidth), side);
            CHECK_EQUAL(int(bitmap.bmHeight), side);
            DeleteObject(iconInfo.hbmColor);
            DeleteObject(iconInfo.hbmMask);
            DestroyIcon(icon);
        }
        CHECK(sizes == (std::set<int>{16, 32, 48, 72}));
        CHECK_EQUAL(int(header.count), 4);

        // What the system picks for a 72-pixel icon, as Explorer asks for it.
        const HANDLE large =
            LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 72, 72, LR_DEFAULTCOLOR);
        CHECK(large != nullptr);
        // Returns the resource number of the best-fitting image, not its position in the
        // directory, and 0 on failure.
        const int picked = LookupIconIdFromDirectoryEx(const_cast<BYTE *>(group.data), TRUE, 72, 72,
                                                       LR_DEFAULTCOLOR);
        CHECK(picked != 0);
    });

    testing::add("resources/manifest: as invoker, common controls 6, in effect", [] {
        // Type 24 is RT_MANIFEST, and 1 is the number under which the system looks for an
        // executable's manifest.
        const Resource manifest = resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        CHECK(manifest.data != nullptr);
        if (!manifest.data)
            return;
        // The resource is not null-terminated, so the size has to be passed along.
        const std::string text(reinterpret_cast<const char *>(manifest.data), manifest.size);
        CHECK(text.find("level=\"asInvoker\"") != std::string::npos);
        // A plain text search: the order of the attributes and the spacing between them count.
        CHECK(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") !=
              std::string::npos);

        // The system read it at start: the process's activation context
        // sends comctl32.dll to version 6 of the common controls.
        ACTCTX_SECTION_KEYED_DATA data{};
        // The call fails unless the structure's size is filled in first.
        data.cbSize = sizeof data;
        CHECK(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                       L"comctl32.dll", &data));
        const HMODULE controls = LoadLibraryW(L"comctl32.dll");
        CHECK(controls != nullptr);
        std::wstring path = win::moduleFilePath(controls);
        for (wchar_t &c : path)
            c = static_cast<wchar_t>(std::towlower(c));
        // The side-by-side folder's name carries the assembly's version. Stopping after "6."
        // accepts whichever 6.x build the system has installed. The search is case-sensitive,
        // hence the lower-casing above.
        CHECK(path.find(L"common-controls_6595b64144ccf1df_6.") != std::wstring::npos);
    });
    return true;
}();

} // namespace
