// Where settings.ini is, what the settings become, how the start URL text
// becomes a URL, and what the engine is told.
#include "browser/urltext.h"
#include "network/proxyswitches.h"
#include "network/singlesignon.h"
#include "settings/settings.h"
#include "startup/engineenvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Reads the settings from a file of these bytes; false where it cannot be written.
bool readSettingsOf(const QByteArray &ini)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(ini) != ini.size())
        return false;
    f.close();
    readSettingsFrom(path);
    return true;
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void settingsPathBesideExecutable_data();
    void settingsPathBesideExecutable();
    void ownSettingsPathBeforeTheApplication();
    void readSettings_data();
    void readSettings();
    void enableDownloads_data();
    void enableDownloads();
    void callSwitches_data();
    void callSwitches();
    void proxyKeys_data();
    void proxyKeys();
    void defaultUrlIsTheLoginPage();
    void urlText_data();
    void urlText();
    void exactUrl_data();
    void exactUrl();
    void javaScriptString_data();
    void javaScriptString();
    void engineFlagsKeepTheUsers_data();
    void engineFlagsKeepTheUsers();
    void droppedSwitchesLine();
    void singleSignOnSwitches_data();
    void singleSignOnSwitches();
    void hostPatternListsRead_data();
    void hostPatternListsRead();
    void networkSwitchesFollowTheUsers();
};

void TestSettings::settingsPathBesideExecutable_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("path");
    QTest::newRow("absolute") << "/opt/kestrune/kestrune"
                              << "/opt/kestrune/settings.ini";
    QTest::newRow("root") << "/kestrune"
                          << "/settings.ini";
    QTest::newRow("folder with dots") << "/a.b/c d/kestrune"
                                      << "/a.b/c d/settings.ini";
    QTest::newRow("no folder") << "kestrune"
                               << "settings.ini";
}

void TestSettings::settingsPathBesideExecutable()
{
    QFETCH(QString, exe);
    QFETCH(QString, path);
    QCOMPARE(settingsPath(exe), path);
}

void TestSettings::ownSettingsPathBeforeTheApplication()
{
    // Found without the application object, it is the file the application finds.
    const QString path = ownSettingsPath();
    QVERIFY(path.endsWith(QStringLiteral("/settings.ini")));
    QCOMPARE(path, settingsPath(QCoreApplication::applicationFilePath()));
}

void TestSettings::readSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("rightClick");
    QTest::addColumn<QString>("issuer");
    const QString def = defaultStartUrl();
    QTest::newRow("no file") << QByteArray() << def << false << "";
    QTest::newRow("no section")
        << QByteArray("[Other]\nDefaultURL=x\nEnableRightClick=1\nAutoSelectCertificateIssuer=A\n")
        << def << false << "";
    QTest::newRow("every key") << QByteArray(
                                      "[Browser]\nDefaultURL=https://a/b\nEnableRightClick=-1\n"
                                      "AutoSelectCertificateIssuer=Example CA\n")
                               << "https://a/b" << true << "Example CA";
    QTest::newRow("present but empty")
        << QByteArray("[Browser]\nDefaultURL=\nEnableRightClick=\nAutoSelectCertificateIssuer=\n")
        << "" << false << "";
    QTest::newRow("not a URL, kept")
        << QByteArray("[Browser]\nDefaultURL=  not a url \n") << "not a url" << false << "";
    QTest::newRow("issuer: blanks around dropped, ';' kept, name in other case")
        << QByteArray("[Browser]\nautoselectcertificateissuer =  Unit; Example CA \n") << def
        << false << "Unit; Example CA";
    QTest::newRow("issuer quoted")
        << QByteArray("[Browser]\nAutoSelectCertificateIssuer=\" A \"\n") << def << false << " A ";
    QTest::newRow("word is no integer")
        << QByteArray("[Browser]\nEnableRightClick=yes\n") << def << false << "";
    QTest::newRow("hex") << QByteArray("[Browser]\nEnableRightClick=0x1f\n") << def << true << "";
    QTest::newRow("zero") << QByteArray("[Browser]\nEnableRightClick=-0\n") << def << false << "";
    QTest::newRow("out of range") << QByteArray("[Browser]\nEnableRightClick=2147483648\n") << def
                                  << false << "";
}

void TestSettings::readSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, url);
    QFETCH(bool, rightClick);
    QFETCH(QString, issuer);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    if (!ini.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    // Start from the opposite, so that every value is seen to be written.
    DefaultURL = "stale";
    EnableRightClick = !rightClick;
    AutoSelectCertificateIssuer = "stale";
    readSettingsFrom(path);
    QCOMPARE(DefaultURL, url);
    QCOMPARE(EnableRightClick, rightClick);
    QCOMPARE(AutoSelectCertificateIssuer, issuer);
    releaseSettings();
    QVERIFY(DefaultURL.isEmpty());
    QVERIFY(AutoSelectCertificateIssuer.isEmpty());
}

void TestSettings::enableDownloads_data()
{
    // Read by the same integer rule as EnableRightClick, beside the other keys.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("downloads");
    QTest::newRow("absent") << QByteArray("[Browser]\nEnableRightClick=1\n") << false;
    QTest::newRow("zero") << QByteArray("[Browser]\nEnableDownloads=0\n") << false;
    QTest::newRow("one") << QByteArray("[Browser]\nEnableDownloads=1\n") << true;
    QTest::newRow("minus one") << QByteArray("[Browser]\nEnableDownloads=-1\n") << true;
    QTest::newRow("hex") << QByteArray("[Browser]\nenabledownloads = $1F\n") << true;
    QTest::newRow("hex zero") << QByteArray("[Browser]\nEnableDownloads=0x0\n") << false;
    QTest::newRow("garbage") << QByteArray("[Browser]\nEnableDownloads=yes\n") << false;
    QTest::newRow("number and garbage") << QByteArray("[Browser]\nEnableDownloads=1 x\n") << false;
    QTest::newRow("other section") << QByteArray("[Other]\nEnableDownloads=1\n") << false;
}

void TestSettings::enableDownloads()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, downloads);
    EnableDownloads = !downloads;
    QVERIFY(readSettingsOf(ini));
    QCOMPARE(EnableDownloads, downloads);
    // The other keys are read from the same file as before.
    QCOMPARE(EnableRightClick, ini.contains("EnableRightClick=1"));
    releaseSettings();
}

void TestSettings::proxyKeys_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("proxy"); // server, PAC URL, bypass list
    QTest::newRow("absent") << QByteArray("[Browser]\nEnableRightClick=1\n")
                            << QStringList{"", "", ""};
    // A ";" inside a value is the value's, not a comment.
    QTest::newRow("all three, ';' kept")
        << QByteArray(
               "[Browser]\nProxyServer=http=p:3128;https=p:3129\nproxypacurl = "
               "\"file:///etc/kestrune/proxy.pac\"\nProxyBypassList=<local>;*.corp.example\n")
        << QStringList{"http=p:3128;https=p:3129", "file:///etc/kestrune/proxy.pac",
                       "<local>;*.corp.example"};
    QTest::newRow("other section")
        << QByteArray("[Other]\nProxyServer=p:3128\n") << QStringList{"", "", ""};
}

void TestSettings::proxyKeys()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, proxy);
    ProxyServer = ProxyPacUrl = ProxyBypassList = "stale";
    QVERIFY(readSettingsOf(ini));
    QCOMPARE((QStringList{ProxyServer, ProxyPacUrl, ProxyBypassList}), proxy);
    ProxyServer = ProxyPacUrl = ProxyBypassList = "kept";
    releaseSettings();
    QCOMPARE((QStringList{ProxyServer, ProxyPacUrl, ProxyBypassList}), (QStringList{"", "", ""}));
}

void TestSettings::defaultUrlIsTheLoginPage()
{
    const QUrl url(defaultStartUrl());
    QCOMPARE(url.scheme(), QString("https"));
    QCOMPARE(url.host(), QString(KESTRUNE_SERVICE_HOST));
    QCOMPARE(url.path(), QString("/login"));
    QCOMPARE(url.port(), -1);
    QVERIFY(!url.hasQuery());
    QVERIFY(!url.hasFragment());
}

void TestSettings::urlText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "https://example.test/login"
                           << "https://example.test/login";
    QTest::newRow("blanks and controls around") << " \t\x01https://a.test/x \r\n"
                                                << "https://a.test/x";
    QTest::newRow("tabs and breaks inside removed") << "https://a.te\tst/p\na\rth"
                                                    << "https://a.test/path";
    QTest::newRow("no scheme guessed") << "example.test/login"
                                       << "example.test/login";
    QTest::newRow("other scheme kept") << "javascript:alert(1)"
                                       << "javascript:alert(1)";
    QTest::newRow("file scheme kept") << "file:///etc/hostname"
                                      << "file:///etc/hostname";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("inner space kept") << "http://a.test/a b"
                                      << "http://a.test/a b";
    QTest::newRow("only blanks") << " \x1f\t "
                                 << "";
    QTest::newRow("DEL and non-ASCII blanks kept") << "\x7f\u00a0http://a.test/\u3000"
                                                   << "\x7f\u00a0http://a.test/\u3000";
}

void TestSettings::urlText()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    QCOMPARE(::urlText(text), url);
}

void TestSettings::exactUrl_data()
{
    // Whether QUrl hands the engine the text unchanged: then the engine reads
    // the text itself; otherwise the engine has to be asked.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");
    QTest::newRow("plain") << "https://example.test/login?a=1&b=%2F#top" << true;
    QTest::newRow("as the engine writes spaces and non-ASCII")
        << "http://a.test/a%20b/caf%C3%A9?q=%20#%C3%A9" << true;
    QTest::newRow("no scheme") << "example.test/login" << true;
    QTest::newRow("script") << "javascript:alert(1)" << true;
    QTest::newRow("file") << "file:///etc/hostname" << true;
    QTest::newRow("IPv6 host") << "http://[::1]:8080/x" << true;
    QTest::newRow("user and password") << "http://u:p@a.test/" << true;
    QTest::newRow("percent without two digits") << "http://a.test/a%zz" << false;
    QTest::newRow("percent at the end") << "http://a.test/a%" << false;
    QTest::newRow("backslash") << "http://a.test/a\\b" << false;
    QTest::newRow("inner space") << "http://a.test/a b" << false;
    QTest::newRow("escape QUrl would decode") << "http://a.test/%41" << false;
    QTest::newRow("lower-case escape") << "http://a.test/%2f" << false;
    QTest::newRow("upper-case scheme") << "HTTP://a.test/" << false;
    QTest::newRow("query characters QUrl encodes") << "http://a.test/?q={x}|^" << false;
    QTest::newRow("non-ASCII path") << QString::fromUtf8("http://a.test/caf\xc3\xa9") << false;
    QTest::newRow("non-ASCII host") << QString::fromUtf8("http://fa\xc3\x9f.test/") << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettings::exactUrl()
{
    QFETCH(QString, text);
    QFETCH(bool, exact);
    const QUrl url = ::exactUrl(text);
    QCOMPARE(url.isValid(), exact);
    if (exact)
        QCOMPARE(url.toEncoded(), text.toLatin1());
}

void TestSettings::javaScriptString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "http://a.test/"
                           << "\"http://a.test/\"";
    QTest::newRow("quote and backslash") << "a\"b\\c"
                                         << "\"a\\u0022b\\u005cc\"";
    QTest::newRow("line breaks and controls") << "a\n\r\x01\u2028b"
                                              << "\"a\\u000a\\u000d\\u0001\\u2028b\"";
    QTest::newRow("non-ASCII") << QString::fromUtf8("\xc3\xa9") << "\"\\u00e9\"";
    QTest::newRow("lone surrogate kept") << QString(QChar(0xd800)) << "\"\\ud800\"";
    QTest::newRow("script end") << "</script>"
                                << "\"</script>\"";
}

void TestSettings::javaScriptString()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(::javaScriptString(text), literal);
}

void TestSettings::callSwitches_data()
{
    // Camera, microphone, screen and clipboard, each by the integer rule.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QList<bool>>("on");
    QTest::newRow("absent") << QByteArray("[Browser]\nEnableDownloads=1\n")
                            << QList<bool>{false, false, false, false};
    QTest::newRow("each its own") << QByteArray(
                                         "[Browser]\nEnableCamera=1\nenablemicrophone = $1F\n"
                                         "EnableScreenSharing=yes\nEnableClipboardRead=-1\n")
                                  << QList<bool>{true, true, false, true};
    QTest::newRow("zero and hex zero")
        << QByteArray("[Browser]\nEnableCamera=0\nEnableMicrophone=0x0\nEnableScreenSharing=2\n"
                      "EnableClipboardRead=\n")
        << QList<bool>{false, false, true, false};
}

void TestSettings::callSwitches()
{
    QFETCH(QByteArray, ini);
    QFETCH(QList<bool>, on);
    EnableCamera = EnableMicrophone = EnableScreenSharing = EnableClipboardRead = true;
    QVERIFY(readSettingsOf(ini));
    QCOMPARE(
        (QList<bool>{EnableCamera, EnableMicrophone, EnableScreenSharing, EnableClipboardRead}),
        on);
    releaseSettings();
}

void TestSettings::engineFlagsKeepTheUsers_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArrayList>("dropped");
    QTest::newRow("none") << QByteArray() << QByteArray("--log-level=3") << QByteArrayList();
    QTest::newRow("user's first") << QByteArray(" --proxy-server=x ")
                                  << QByteArray("--proxy-server=x --log-level=3")
                                  << QByteArrayList();
    QTest::newRow("fake devices kept, the fake prompt left out")
        << QByteArray("--use-fake-device-for-media-stream --use-fake-ui-for-media-stream")
        << QByteArray("--use-fake-device-for-media-stream --log-level=3")
        << QByteArrayList{"--use-fake-ui-for-media-stream"};
    QTest::newRow("every granting switch, in each form Chromium reads")
        << QByteArray("-use-fake-ui-for-media-stream=deny --AUTO-ACCEPT-CAMERA-AND-MICROPHONE-"
                      "CAPTURE --auto-select-desktop-capture-source=Entire --auto-accept-this-tab-"
                      "capture --auto-select-tab-capture-source-by-title=a "
                      "--auto-select-window-capture-source-by-title=b "
                      "--auto-grant-captured-surface-control-prompt")
        << QByteArray("--log-level=3")
        << QByteArrayList{"-use-fake-ui-for-media-stream=deny",
                          "--AUTO-ACCEPT-CAMERA-AND-MICROPHONE-CAPTURE",
                          "--auto-select-desktop-capture-source=Entire",
                          "--auto-accept-this-tab-capture",
                          "--auto-select-tab-capture-source-by-title=a",
                          "--auto-select-window-capture-source-by-title=b",
                          "--auto-grant-captured-surface-control-prompt"};
    QTest::newRow("quoted as the engine reads it, the rest kept quoted")
        << QByteArray("\"--use-fake-ui-for-media-stream\" --user-agent=\"A B\" "
                      "--use-fake-ui-for-\"media-stream\"")
        << QByteArray("\"--user-agent=A B\" --log-level=3")
        << QByteArrayList{"--use-fake-ui-for-media-stream", "--use-fake-ui-for-media-stream"};
    QTest::newRow("a longer name is another switch")
        << QByteArray("--use-fake-ui-for-media-streams")
        << QByteArray("--use-fake-ui-for-media-streams --log-level=3") << QByteArrayList();
    QTest::newRow("after a bare -- no switch is read")
        << QByteArray("-- --use-fake-ui-for-media-stream")
        << QByteArray("-- --use-fake-ui-for-media-stream --log-level=3") << QByteArrayList();
}

void TestSettings::engineFlagsKeepTheUsers()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, flags);
    QFETCH(QByteArrayList, dropped);
    QByteArrayList left;
    QCOMPARE(engineFlags(user, &left), flags);
    QCOMPARE(left, dropped);
    QCOMPARE(::droppedSwitchesLine(left).isEmpty(), dropped.isEmpty());
}

void TestSettings::droppedSwitchesLine()
{
    QCOMPARE(
        ::droppedSwitchesLine({"--use-fake-ui-for-media-stream", "-auto-accept-this-tab-capture"}),
        QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS: --use-fake-ui-for-media-stream "
                       "-auto-accept-this-tab-capture left out: the client asks for camera, "
                       "microphone and screen itself"));
}

void TestSettings::singleSignOnSwitches_data()
{
    QTest::addColumn<QString>("servers");
    QTest::addColumn<QString>("delegates");
    QTest::addColumn<QByteArray>("switches");
    const QByteArray both = "--auth-server-whitelist=*.corp.test,intranet:8080 "
                            "--auth-server-allowlist=*.corp.test,intranet:8080";
    QTest::newRow("none") << ""
                          << "" << QByteArray();
    QTest::newRow("servers, under both names") << "*.corp.test,intranet:8080"
                                               << "" << both;
    QTest::newRow("delegates too") << "*.corp.test,intranet:8080"
                                   << "app.corp.test"
                                   << both + " --auth-negotiate-delegate-whitelist=app.corp.test"
                                             " --auth-negotiate-delegate-allowlist=app.corp.test";
    QTest::newRow("delegates alone")
        << ""
        << "*"
        << QByteArray(
               "--auth-negotiate-delegate-whitelist=* --auth-negotiate-delegate-allowlist=*");
    QTest::newRow("a blank would start another switch") << "a.test --no-sandbox"
                                                        << "" << QByteArray();
    QTest::newRow("tab") << "a.test\t--x"
                         << "" << QByteArray();
    QTest::newRow("quotes") << "\"a.test\""
                            << "" << QByteArray();
    QTest::newRow("a pattern that is a switch") << "a.test,--no-sandbox"
                                                << "" << QByteArray();
    QTest::newRow("leading minus") << "-a.test"
                                   << "" << QByteArray();
    QTest::newRow("scheme") << "https://a.test"
                            << "" << QByteArray();
    QTest::newRow("empty pattern") << "a.test,,b.test"
                                   << "" << QByteArray();
    QTest::newRow("trailing comma") << "a.test,"
                                    << "" << QByteArray();
    QTest::newRow("semicolon") << "a.test;b.test"
                               << "" << QByteArray();
    QTest::newRow("port out of range") << "a.test:65536"
                                       << "" << QByteArray();
    QTest::newRow("port zero") << "a.test:0"
                               << "" << QByteArray();
    QTest::newRow("no port after colon") << "a.test:"
                                         << "" << QByteArray();
    QTest::newRow("two ports") << "a.test:1:2"
                               << "" << QByteArray();
    QTest::newRow("non-ASCII letter") << "b\u00fcro.test"
                                      << "" << QByteArray();
    QTest::newRow("bad delegates dropped, servers kept") << "*.corp.test,intranet:8080"
                                                         << "a.test b" << both;
}

void TestSettings::singleSignOnSwitches()
{
    QFETCH(QString, servers);
    QFETCH(QString, delegates);
    QFETCH(QByteArray, switches);
    QCOMPARE(::singleSignOnSwitches(servers, delegates), switches);
}

void TestSettings::hostPatternListsRead_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("servers");
    QTest::addColumn<QString>("delegates");
    QTest::addColumn<QString>("service");
    QTest::newRow("absent") << QByteArray("[Browser]\nEnableRightClick=1\n") << ""
                            << ""
                            << "";
    QTest::newRow("both, blanks and quotes around dropped")
        << QByteArray("[Browser]\nauthserverallowlist = \"*.corp.test\" \n"
                      "AuthNegotiateDelegateAllowlist=app.corp.test:443\n")
        << "*.corp.test"
        << "app.corp.test:443"
        << "";
    QTest::newRow("the service's hosts")
        << QByteArray("[Browser]\nServiceHosts= *.kestrune.com,login.example-idp.com\n") << ""
        << ""
        << "*.kestrune.com,login.example-idp.com";
    QTest::newRow("not host patterns: none")
        << QByteArray("[Browser]\nAuthServerAllowlist=a.test --no-sandbox\n"
                      "AuthNegotiateDelegateAllowlist=https://a.test\n"
                      "ServiceHosts=https://a.test/\n")
        << ""
        << ""
        << "";
}

void TestSettings::hostPatternListsRead()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, servers);
    QFETCH(QString, delegates);
    QFETCH(QString, service);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();
    AuthServerAllowlist = AuthNegotiateDelegateAllowlist = ServiceHosts = QStringLiteral("stale");
    readSettingsFrom(path);
    QCOMPARE(AuthServerAllowlist, servers);
    QCOMPARE(AuthNegotiateDelegateAllowlist, delegates);
    QCOMPARE(ServiceHosts, service);
    releaseSettings();
    QVERIFY(AuthServerAllowlist.isEmpty());
    QVERIFY(AuthNegotiateDelegateAllowlist.isEmpty());
    QVERIFY(ServiceHosts.isEmpty());
}

void TestSettings::networkSwitchesFollowTheUsers()
{
    AuthServerAllowlist = QStringLiteral("a.test");
    AuthNegotiateDelegateAllowlist = QString();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineFlags(" --proxy-server=x "));
    passSingleSignOnServers();
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
             QByteArray("--proxy-server=x --log-level=3 --auth-server-whitelist=a.test "
                        "--auth-server-allowlist=a.test"));
    // Without servers the flags stay as they are.
    AuthServerAllowlist = QString();
    passSingleSignOnServers();
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
             QByteArray("--proxy-server=x --log-level=3 --auth-server-whitelist=a.test "
                        "--auth-server-allowlist=a.test"));
    // The proxy's switches by the same step, after all of these.
    ProxyServer = QStringLiteral("p.test:3128");
    addProxySwitches();
    ProxyServer = QString();
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
             QByteArray("--proxy-server=x --log-level=3 --auth-server-whitelist=a.test "
                        "--auth-server-allowlist=a.test --proxy-server=p.test:3128"));
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
