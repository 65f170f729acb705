#include "core/profilelines.h"
#include "core/settingscheck.h"
#include "core/settingskeys.h"
#include "core/startaddress.h"
#include "settings/profilereader.h"

#include <QtTest>

#include <string>

Q_DECLARE_METATYPE(StartAddress)
Q_DECLARE_METATYPE(SettingsFileState)

namespace
{
template <qsizetype N> QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

std::string_view view(const QByteArray &data)
{
    return std::string_view(data.constData(), static_cast<std::size_t>(data.size()));
}

std::u16string utf16(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// The reader's rule on the divided lines: the first entry of key in the first
// section named Browser; null when there is none.
QString valueInLines(const std::vector<ProfileLine> &lines, const QString &key)
{
    bool inBrowser = false;
    for (const ProfileLine &line : lines) {
        if (line.kind == ProfileLine::Kind::Section) {
            if (inBrowser)
                return QString();
            inBrowser = sameProfileName(line.name, u"Browser");
        } else if (inBrowser && line.kind == ProfileLine::Kind::Entry &&
                   sameProfileName(line.name, utf16(key))) {
            return QString::fromStdU16String(line.value).left(ProfileValueMaxLength);
        }
    }
    return QString();
}
} // namespace

class TestSettingsCheck : public QObject
{
    Q_OBJECT

private slots:
    void linesGiveTheReadersValues_data();
    void linesGiveTheReadersValues();
    void lineNumbers();
    void startAddresses_data();
    void startAddresses();
    void findings_data();
    void findings();
};

void TestSettingsCheck::linesGiveTheReadersValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("plain") << bytes("[Browser]\nDefaultURL=https://a.test/\nEnableRightClick=1\n");
    QTest::newRow("quotes, blanks, case")
        << bytes("\t[ browser ]\x1a\r\n  defaulturl \x0b=  \"x y\"  \r\nENABLERIGHTCLICK='1\n");
    QTest::newRow("NUL ends name and value")
        << bytes("[Browser]\nDefaultURL=a\0b\nEnableRightClick\0x=1\nEnableDownloads=\"1\0\"\n");
    QTest::newRow("equals in the value, [ without ]")
        << bytes("[Browser]\n[DefaultURL=1\nDefaultURL=a=b\n");
    QTest::newRow("first of key and of section")
        << bytes("EnableDownloads=9\n[Browser]\nEnableRightClick=1\nEnableRightClick=2\n[Other]\n"
                 "EnableDownloads=3\n[Browser]\nEnableDownloads=4\n");
    QTest::newRow("lone CR, text after ]")
        << bytes("[Browser] x\rDefaultURL=u\r\rEnableDownloads=1");
    QTest::newRow("UTF-8 BOM, invalid byte")
        << bytes("\xef\xbb\xbf[Browser]\nDefaultURL=caf\xc3\xa9\xff\xf0\x9f\x98\x80\n");
    QTest::newRow("UTF-16 LE, odd last byte")
        << bytes("\xff\xfe[\0B\0r\0o\0w\0s\0e\0r\0]\0\n\0D\0e\0f\0a\0u\0l\0t\0U\0R\0L\0=\0\xe9\0!");
    QTest::newRow("UTF-16 BE") << bytes(
        "\xfe\xff\0[\0B\0r\0o\0w\0s\0e\0r\0]\0\n\0D\0e\0f\0a\0u\0l\0t\0U\0R\0L\0=\0x");
    QTest::newRow("over 2047") << QByteArray("[Browser]\nDefaultURL=") + QByteArray(3000, 'a');
}

void TestSettingsCheck::linesGiveTheReadersValues()
{
    QFETCH(QByteArray, file);
    const std::vector<ProfileLine> lines = profileLines(view(file));
    const QString absent = QStringLiteral("(absent)");
    for (const char *key :
         {settingskeys::DefaultURL, settingskeys::EnableRightClick, settingskeys::EnableDownloads,
          settingskeys::EnableNotifications, settingskeys::AuthServerAllowlist,
          settingskeys::AuthNegotiateDelegateAllowlist, settingskeys::AutoSelectCertificateIssuer,
          settingskeys::ServiceHosts, settingskeys::ProxyServer, settingskeys::ProxyPacUrl,
          settingskeys::ProxyBypassList}) {
        const QString name = QLatin1String(key);
        const QString inLines = valueInLines(lines, name);
        QCOMPARE(inLines.isNull() ? absent : inLines,
                 profileStringFromBytes(file, QStringLiteral("Browser"), name, absent));
    }
}

void TestSettingsCheck::lineNumbers()
{
    const std::vector<ProfileLine> lines =
        profileLines(view(bytes("a=1\r\nb=2\r\rc=3\n\nd=4\n\r e =5")));
    QList<int> numbers;
    for (const ProfileLine &line : lines)
        numbers << line.number;
    QCOMPARE(numbers, (QList<int>{1, 2, 4, 6, 8}));
    QCOMPARE(QString::fromStdU16String(lines.back().name), QStringLiteral("e"));
}

void TestSettingsCheck::startAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<StartAddress>("expected");
    QTest::newRow("https") << "https://a.test/x?y#z" << StartAddress::Web;
    QTest::newRow("scheme in capitals, port") << "HTTP://a.test:8080" << StartAddress::Web;
    QTest::newRow("user, IPv6") << "http://u:p@[::1]:1/" << StartAddress::Web;
    QTest::newRow("non-ASCII host") << "http://b\u00fccher.test/" << StartAddress::Web;
    QTest::newRow("blanks around, tab inside") << " \thttps://a.\ttest/\n" << StartAddress::Web;
    QTest::newRow("nothing") << " \t" << StartAddress::Empty;
    QTest::newRow("host and path") << "a.test/start" << StartAddress::NoScheme;
    QTest::newRow("host and port") << "127.0.0.1:8080" << StartAddress::NoScheme;
    QTest::newRow("leading colon") << ":x" << StartAddress::NoScheme;
    QTest::newRow("no host") << "https://" << StartAddress::BadWebUrl;
    QTest::newRow("space in the host") << "http://a b/" << StartAddress::BadWebUrl;
    QTest::newRow("port not a number") << "http://a.test:8o/" << StartAddress::BadWebUrl;
    QTest::newRow("port too large") << "http://a.test:65536/" << StartAddress::BadWebUrl;
    QTest::newRow("open bracket") << "http://[::1/" << StartAddress::BadWebUrl;
    QTest::newRow("file") << "file:///etc/hostname" << StartAddress::OtherScheme;
    QTest::newRow("script") << "javascript:alert(1)" << StartAddress::OtherScheme;
    QTest::newRow("http-like scheme") << "https+x://a.test/" << StartAddress::OtherScheme;
}

void TestSettingsCheck::startAddresses()
{
    QFETCH(QString, text);
    QFETCH(StartAddress, expected);
    QCOMPARE(startAddressOf(urlTextOf(utf16(text))), expected);
}

void TestSettingsCheck::findings_data()
{
    QTest::addColumn<SettingsFileState>("state");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    const SettingsFileState read = SettingsFileState::Read;
    QTest::newRow("empty file") << read << QByteArray() << QStringList();
    QTest::newRow("the packaged example's comments")
        << read << bytes("; settings\n\n[Browser]\n; The page: the login page\n;DefaultURL=x\n")
        << QStringList();
    QTest::newRow("in case only, as the reader matches")
        << read << bytes("[BROWSER]\r\nenablerightclick=0x1\r\nDEFAULTURL=https://a.test/\r\n")
        << QStringList();
    QTest::newRow("lines counted across a lone CR")
        << read << bytes("[Browser]\rEnableDownloads=on\r\rX=1")
        << QStringList{QStringLiteral("s.ini:2: EnableDownloads=on is not a 32-bit integer; the "
                                      "client uses 0 (off)"),
                       QStringLiteral("s.ini:4: X is not a setting; the client ignores it")};
    QTest::newRow("not in [Browser]: a line without = in none, keys under another")
        << read << bytes("heading\n[Other]\nX=1\n")
        << QStringList{
               QStringLiteral("s.ini:2: [Other] is not read; the client reads only [Browser]")};
    // Each key by its own kind: the same text is fine as an issuer, not as a proxy.
    QTest::newRow("sign-in keys side by side")
        << read
        << bytes("[Browser]\nAutoSelectCertificateIssuer=a b\nProxyServer=a b\n"
                 "AuthServerAllowlist=*.a.test\nProxyBypassList=*.a.test\n")
        << QStringList{QStringLiteral(
               "s.ini:3: ProxyServer=a b holds white space or characters other than ASCII; the "
               "client leaves it out and the engine goes by the environment")};
    QTest::newRow("unreadable") << SettingsFileState::Unreadable << bytes("[Browser]\nX=1\n")
                                << QStringList{QStringLiteral(
                                       "s.ini: cannot be read; the client uses the defaults")};
}

void TestSettingsCheck::findings()
{
    QFETCH(SettingsFileState, state);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QStringList found;
    for (const std::string &line : settingsFindings(u"s.ini", state, view(file)))
        found << QString::fromStdString(line);
    QCOMPARE(found, expected);
}

QTEST_APPLESS_MAIN(TestSettingsCheck)
#include "tst_settingscheck.moc"
