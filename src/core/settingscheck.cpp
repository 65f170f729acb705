#include "settingscheck.h"

#include "asciitext.h"
#include "hostpatterns.h"
#include "profilelines.h"
#include "proxyvalues.h"
#include "settingskeys.h"
#include "startaddress.h"
#include "strtointdefcore.h"

#include <iterator>

namespace
{
// FreeText: any text is read as written.
enum class Kind { Url, Switch, HostPatterns, Proxy, FreeText };

struct KnownKey {
    const char *name;
    Kind kind;
    bool switchDefault = false;
    // For host patterns: what the engine does where the client passes none.
    const char *withoutPatterns = nullptr;
    // For a proxy key: what is wrong with a value, empty where nothing is.
    std::string (*proxyProblem)(std::u16string_view) = nullptr;
};

const KnownKey Keys[] = {
    {settingskeys::DefaultURL, Kind::Url},
    {settingskeys::EnableRightClick, Kind::Switch, settingskeys::EnableRightClickDefault},
    {settingskeys::EnableDownloads, Kind::Switch, settingskeys::EnableDownloadsDefault},
    {settingskeys::EnableNotifications, Kind::Switch, settingskeys::EnableNotificationsDefault},
    {settingskeys::EnableCamera, Kind::Switch, settingskeys::EnableCameraDefault},
    {settingskeys::EnableMicrophone, Kind::Switch, settingskeys::EnableMicrophoneDefault},
    {settingskeys::EnableScreenSharing, Kind::Switch, settingskeys::EnableScreenSharingDefault},
    {settingskeys::EnableClipboardRead, Kind::Switch, settingskeys::EnableClipboardReadDefault},
    {settingskeys::AuthServerAllowlist, Kind::HostPatterns, false,
     "no server may sign in with the desk's Kerberos ticket"},
    {settingskeys::AuthNegotiateDelegateAllowlist, Kind::HostPatterns, false,
     "the ticket is delegated to no server"},
    {settingskeys::AutoSelectCertificateIssuer, Kind::FreeText},
    {settingskeys::ServiceHosts, Kind::HostPatterns, false, "every link stays in the client"},
    {settingskeys::ProxyServer, Kind::Proxy, false, nullptr, proxyServerProblem},
    {settingskeys::ProxyPacUrl, Kind::Proxy, false, nullptr, proxyPacUrlProblem},
    {settingskeys::ProxyBypassList, Kind::Proxy, false, nullptr, proxyBypassListProblem},
};

std::u16string utf16(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

const KnownKey *knownKey(std::u16string_view name)
{
    for (const KnownKey &key : Keys)
        if (sameProfileName(name, utf16(key.name)))
            return &key;
    return nullptr;
}

// The reader takes ";k=v" for the key ";k", which no setting is: the usual
// way of leaving a line out, as the packaged example does.
bool isComment(const ProfileLine &line)
{
    return line.text.front() == u';';
}

std::string switchText(bool on)
{
    return on ? "1 (on)" : "0 (off)";
}

std::string switchFinding(const char *key, const std::u16string &value, bool def)
{
    // A value read as written gives the same integer whatever the default.
    if (StrToIntDef(value, 0) == StrToIntDef(value, 1))
        return std::string();
    return (value.empty() ? key + std::string(" is empty")
                          : key + ("=" + asciiText(value)) + " is not a 32-bit integer") +
           "; the client uses " + switchText(def);
}

// What the engine shows for each, as Debian 12's engine was seen to.
std::string urlFinding(const char *key, const std::u16string &value)
{
    const std::string written = key + ("=" + asciiText(value));
    const std::string emptyPage = "; the client shows an empty page";
    switch (startAddressOf(urlTextOf(value))) {
    case StartAddress::Web:
        return std::string();
    case StartAddress::Empty:
        return key + std::string(" is empty") + emptyPage;
    case StartAddress::NoScheme:
        return written + " is not a full URL (no scheme, such as https://)" + emptyPage;
    case StartAddress::BadWebUrl:
        return written +
               " is not a valid URL (its host or port); the client shows an empty page or the "
               "engine's error page";
    case StartAddress::OtherScheme:
        return written +
               " is not an http or https URL; instead of a web site the client shows a local file "
               "(file:), the data itself (data:) or an empty page";
    }
    return std::string();
}

std::string proxyFinding(const KnownKey &key, const std::u16string &value)
{
    const std::string problem = key.proxyProblem(value);
    if (problem.empty())
        return problem;
    return (value.empty() ? key.name : key.name + ("=" + asciiText(value))) + " " + problem +
           "; the client leaves it out and the engine goes by the environment";
}

std::string patternsFinding(const KnownKey &key, const std::u16string &value)
{
    if (isHostPatternList(value))
        return std::string();
    const std::string none = std::string("; the client passes none: ") + key.withoutPatterns;
    if (value.empty())
        return key.name + std::string(" is empty") + none;
    return key.name + ("=" + asciiText(value)) +
           " is not a list of host patterns the engine reads (such as "
           "*.example.com,intranet:8080: letters, digits, '.', '-', '*', a port, no blanks)" +
           none;
}

std::string valueFinding(const KnownKey &key, const ProfileLine &line)
{
    const std::size_t maxLength = 2047; // the profile reader's buffer, its NUL aside
    if (line.value.size() > maxLength)
        return std::string(key.name) + " is " + std::to_string(line.value.size()) +
               " characters long; the client uses only the first " + std::to_string(maxLength);
    switch (key.kind) {
    case Kind::Url:
        return urlFinding(key.name, line.value);
    case Kind::Switch:
        return switchFinding(key.name, line.value, key.switchDefault);
    case Kind::HostPatterns:
        return patternsFinding(key, line.value);
    case Kind::Proxy:
        return proxyFinding(key, line.value);
    case Kind::FreeText:
        return std::string();
    }
    return std::string();
}
} // namespace

bool urlHoldsPassword(std::u16string_view url)
{
    const std::size_t scheme = url.find(u"://");
    if (scheme == std::u16string_view::npos)
        return false;
    const std::u16string_view rest = url.substr(scheme + 3);
    const std::u16string_view authority = rest.substr(0, rest.find_first_of(u"/?#"));
    const std::size_t at = authority.rfind(u'@');
    return at != std::u16string_view::npos && authority.substr(0, at).find(u':') != authority.npos;
}

std::vector<std::string> settingsFindings(std::u16string_view fileName, SettingsFileState state,
                                          std::string_view bytes, bool othersCanRead)
{
    const std::string file = asciiText(fileName);
    const std::string defaults = "; the client uses the defaults";
    switch (state) {
    case SettingsFileState::Read:
        break;
    case SettingsFileState::Missing:
        return {file + ": no such file" + defaults};
    case SettingsFileState::Folder:
        return {file + ": is a folder" + defaults};
    case SettingsFileState::Unreadable:
        return {file + ": cannot be read" + defaults};
    }

    const std::u16string browser = utf16(settingskeys::Section);
    const std::string section = "[" + std::string(settingskeys::Section) + "]";
    std::vector<std::string> findings;
    const auto add = [&](const ProfileLine &line, const std::string &text) {
        findings.push_back(file + ":" + std::to_string(line.number) + ": " + text);
    };

    enum class Where { NoSection, Browser, Other, Beyond };
    Where where = Where::NoSection;
    int browserLine = 0;
    int seenLines[std::size(Keys)] = {};
    for (const ProfileLine &line : profileLines(bytes)) {
        if (isComment(line))
            continue;
        const std::string text = asciiText(line.text);
        if (line.kind == ProfileLine::Kind::Section) {
            if (!sameProfileName(line.name, browser)) {
                where = where == Where::Browser || where == Where::Beyond ? Where::Beyond
                                                                          : Where::Other;
                add(line, text + " is not read; the client reads only " + section);
            } else if (browserLine != 0) {
                where = Where::Beyond;
                add(line, text + " again; the client reads only the first " + section +
                              ", on line " + std::to_string(browserLine) +
                              ", and ignores this one");
            } else {
                where = Where::Browser;
                browserLine = line.number;
            }
            continue;
        }
        if (where == Where::NoSection && line.kind == ProfileLine::Kind::Entry)
            add(line, text + " is in no section; the client reads only " + section);
        if (where != Where::Browser)
            continue;
        if (line.kind == ProfileLine::Kind::Other) {
            add(line, text + " has no \"=\"; the client ignores the line");
            continue;
        }
        const KnownKey *key = knownKey(line.name);
        if (!key) {
            add(line, asciiText(line.name) + " is not a setting; the client ignores it");
            continue;
        }
        int &seen = seenLines[key - Keys];
        if (seen != 0) {
            add(line, std::string(key->name) + " again; the client uses the first, on line " +
                          std::to_string(seen) + ", and ignores this one");
            continue;
        }
        seen = line.number;
        const std::string finding = valueFinding(*key, line);
        if (!finding.empty())
            add(line, finding);
        // The password itself is never shown.
        if (key->name == settingskeys::DefaultURL && othersCanRead && urlHoldsPassword(line.value))
            add(line, std::string(key->name) +
                          " holds a password (user:password@) in a file that others can read; "
                          "the client uses it, and so may anyone who reads the file");
    }
    return findings;
}
