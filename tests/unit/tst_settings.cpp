// Where settings.ini is, what the two settings become, and how the start URL
// text becomes a URL.
#include "app/engineenvironment.h"
#include "app/settings.h"
#include "window/urltext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void settingsPathBesideExecutable_data();
    void settingsPathBesideExecutable();
    void readSettings_data();
    void readSettings();
    void defaultUrlIsTheLoginPage();
    void urlFromText_data();
    void urlFromText();
    void engineFlagsKeepTheUsers_data();
    void engineFlagsKeepTheUsers();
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

void TestSettings::readSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("rightClick");
    const QString def = defaultStartUrl();
    QTest::newRow("no file") << QByteArray() << def << false;
    QTest::newRow("no section") << QByteArray("[Other]\nDefaultURL=x\nEnableRightClick=1\n") << def
                                << false;
    QTest::newRow("both keys") << QByteArray(
                                      "[Browser]\nDefaultURL=https://a/b\nEnableRightClick=-1\n")
                               << "https://a/b" << true;
    QTest::newRow("present but empty")
        << QByteArray("[Browser]\nDefaultURL=\nEnableRightClick=\n") << "" << false;
    QTest::newRow("not a URL, kept")
        << QByteArray("[Browser]\nDefaultURL=  not a url \n") << "not a url" << false;
    QTest::newRow("word is no integer")
        << QByteArray("[Browser]\nEnableRightClick=yes\n") << def << false;
    QTest::newRow("hex") << QByteArray("[Browser]\nEnableRightClick=0x1f\n") << def << true;
    QTest::newRow("zero") << QByteArray("[Browser]\nEnableRightClick=-0\n") << def << false;
    QTest::newRow("out of range") << QByteArray("[Browser]\nEnableRightClick=2147483648\n") << def
                                  << false;
}

void TestSettings::readSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, url);
    QFETCH(bool, rightClick);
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
    readSettingsFrom(path);
    QCOMPARE(DefaultURL, url);
    QCOMPARE(EnableRightClick, rightClick);
    releaseSettings();
    QVERIFY(DefaultURL.isEmpty());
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

void TestSettings::urlFromText_data()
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
    QTest::newRow("inner space encoded") << "http://a.test/a b"
                                         << "http://a.test/a%20b";
}

void TestSettings::urlFromText()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    QCOMPARE(::urlFromText(text).toString(QUrl::FullyEncoded), url);
}

void TestSettings::engineFlagsKeepTheUsers_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("flags");
    QTest::newRow("none") << QByteArray() << QByteArray("--log-level=3");
    QTest::newRow("user's first") << QByteArray(" --proxy-server=x ")
                                  << QByteArray("--proxy-server=x --log-level=3");
}

void TestSettings::engineFlagsKeepTheUsers()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, flags);
    QCOMPARE(engineFlags(user), flags);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
