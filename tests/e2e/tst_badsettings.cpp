// Whatever settings.ini holds, the client starts, and the reader's rules hold.
#include "clientrun.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

class TestBadSettings : public QObject
{
    Q_OBJECT
private slots:
    void startsWhateverTheFileHolds_data();
    void startsWhateverTheFileHolds();
};

namespace
{
enum class Kind { Bytes, Folder, LinkLoop, Unreadable };
}
Q_DECLARE_METATYPE(Kind)

void TestBadSettings::startsWhateverTheFileHolds_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("content"); // @ stands for the server's origin
    QTest::addColumn<bool>("utf16");         // written as UTF-16 with a stray last byte
    QTest::addColumn<bool>("findsKey");      // else the default start page

    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919) % 256);
    const QByteArray key = "\n[Browser]\nDefaultURL=@/ok\n";
    QTest::newRow("binary garbage before the section")
        << Kind::Bytes << garbage + key << false << true;
    QTest::newRow("binary garbage only") << Kind::Bytes << garbage << false << false;
    QTest::newRow("NUL bytes") << Kind::Bytes << QByteArray("\0\0[Br\0owser]\0\n\0", 15) + key
                               << false << true;
    QTest::newRow("a 10 MB line") << Kind::Bytes << QByteArray(10 << 20, 'a') + key << false
                                  << true;
    QTest::newRow("a 100 MB file")
        << Kind::Bytes << QByteArray(100 << 20, '\n') + key << false << true;
    QTest::newRow("invalid UTF-8")
        << Kind::Bytes << QByteArray("\xc3\x28\xa0\xa1\xf0\x28\x8c\x28") + key << false << true;
    QTest::newRow("odd-length UTF-16")
        << Kind::Bytes << QByteArray("[Browser]\r\nDefaultURL=@/ok\r\n") << true << true;
    QTest::newRow("a folder") << Kind::Folder << QByteArray() << false << false;
    QTest::newRow("a link loop") << Kind::LinkLoop << QByteArray() << false << false;
    if (geteuid() != 0) // root reads whatever the permissions say
        QTest::newRow("no read permission") << Kind::Unreadable << key << false << false;
}

void TestBadSettings::startsWhateverTheFileHolds()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, content);
    QFETCH(bool, utf16);
    QFETCH(bool, findsKey);
    LoopbackServer server;
    server.serveHtml("/ok", colouredPage("white"));
    ClientRun client;
    // Where the default start page would go, a proxy of ours shows it.
    client.environment().insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                                QStringLiteral("--proxy-server=127.0.0.1:%1").arg(server.port()));
    const QString path = client.folder() + QStringLiteral("/settings.ini");
    if (kind == Kind::Folder) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == Kind::LinkLoop) {
        QVERIFY(QFile::link(client.folder() + QStringLiteral("/loop.ini"), path));
        QVERIFY(QFile::link(path, client.folder() + QStringLiteral("/loop.ini")));
    } else {
        content.replace('@', server.url(""));
        if (utf16) {
            QByteArray wide("\xff\xfe");
            for (char c : content)
                wide += QByteArray(1, c) + '\0';
            content = wide + 'x';
        }
        client.writeSettings(content);
        if (kind == Kind::Unreadable)
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());
    if (findsKey) {
        QVERIFY(waitUntil([&] { return server.count("/ok") == 1; }));
    } else {
        QVERIFY(waitUntil([&] { return !server.requests().isEmpty(); }));
        QCOMPARE(server.requests().first().target, QByteArray(KESTRUNE_SERVICE_HOST ":443"));
    }
    QCOMPARE(quitClient(client), 0);
    QCOMPARE(client.standardError(), QByteArray());
}

QTEST_MAIN(TestBadSettings)
#include "tst_badsettings.moc"
