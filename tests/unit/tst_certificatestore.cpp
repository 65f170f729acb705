#include "startup/certificatestore.h"
#include "startup/directoryrefusal.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestCertificateStore : public QObject
{
    Q_OBJECT
private slots:
    void places_data();
    void places();
    void directoriesToMake_data();
    void directoriesToMake();
    void samePath_data();
    void samePath();
    void refusedDirectoriesAreNotMade();
    void newStoreIsRefused();
};

void TestCertificateStore::places_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("tempDir");
    QTest::addColumn<QStringList>("places");
    QTest::newRow("home") << "/home/u"
                          << ""
                          << "/var/tmp"
                          << QStringList{"/home/u/.pki/nssdb", "/home/u/.local/share/pki/nssdb"};
    QTest::newRow("XDG data") << "/home/u"
                              << "/data"
                              << "" << QStringList{"/home/u/.pki/nssdb", "/data/pki/nssdb"};
    QTest::newRow("no home") << ""
                             << ""
                             << "/var/tmp"
                             << QStringList{"/var/tmp/.pki/nssdb",
                                            "/var/tmp/.local/share/pki/nssdb"};
    QTest::newRow("no home, no TMPDIR")
        << ""
        << ""
        << "" << QStringList{"/tmp/.pki/nssdb", "/tmp/.local/share/pki/nssdb"};
}

void TestCertificateStore::places()
{
    QFETCH(QString, home);
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, tempDir);
    QFETCH(QStringList, places);
    QCOMPARE(certificateStorePlaces(home, xdgDataHome, tempDir), places);
}

void TestCertificateStore::directoriesToMake_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("made");
    const QStringList home{"/", "/home", "/home/u"};
    QTest::newRow("there") << "/home/u/.pki/nssdb"
                           << (home + QStringList{"/home/u/.pki", "/home/u/.pki/nssdb"})
                           << QStringList();
    QTest::newRow("last missing") << "/home/u/.pki/nssdb" << (home + QStringList{"/home/u/.pki"})
                                  << QStringList{"/home/u/.pki/nssdb"};
    QTest::newRow("chain missing")
        << "/home/u/.local/share/pki/nssdb" << home
        << QStringList{"/home/u/.local", "/home/u/.local/share", "/home/u/.local/share/pki",
                       "/home/u/.local/share/pki/nssdb"};
    QTest::newRow("doubled separators")
        << "/home/u//.pki/nssdb" << home << QStringList{"/home/u//.pki", "/home/u//.pki/nssdb"};
    QTest::newRow("relative") << "data/pki" << QStringList() << QStringList{"data", "data/pki"};
}

void TestCertificateStore::directoriesToMake()
{
    QFETCH(QString, dir);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, made);
    const QSet<QString> dirs(existing.cbegin(), existing.cend());
    QCOMPARE(::directoriesToMake(dir, [&](const QString &d) { return dirs.contains(d); }), made);
}

void TestCertificateStore::samePath_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << QByteArray("/h/.pki") << QByteArray("/h/.pki") << true;
    QTest::newRow("trailing separator") << QByteArray("/h/.pki/") << QByteArray("/h/.pki") << true;
    QTest::newRow("doubled separator") << QByteArray("/h//.pki") << QByteArray("/h/.pki") << true;
    QTest::newRow("parent") << QByteArray("/h") << QByteArray("/h/.pki") << false;
    QTest::newRow("longer name") << QByteArray("/h/.pkix") << QByteArray("/h/.pki") << false;
    QTest::newRow("joined") << QByteArray("/h.pki") << QByteArray("/h/.pki") << false;
    QTest::newRow("relative") << QByteArray("h/.pki") << QByteArray("/h/.pki") << false;
}

void TestCertificateStore::samePath()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(::samePath(a.constData(), b.constData()), same);
    QCOMPARE(::samePath(b.constData(), a.constData()), same);
}

void TestCertificateStore::refusedDirectoriesAreNotMade()
{
    QTemporaryDir dir;
    const QString refused = dir.filePath(QStringLiteral("refused"));
    refuseToCreate({refused, refused + QStringLiteral("/inner")});
    // Through the C library's name, and through a library that calls it (Qt).
    QCOMPARE(::mkdir(QFile::encodeName(refused + u'/').constData(), 0700), -1);
    QCOMPARE(errno, EACCES);
    QVERIFY(!QDir().mkpath(refused + QStringLiteral("/inner")));
    QVERIFY(!QFileInfo::exists(refused));
    // Anything else is made as before.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("other/inner"))));
    QCOMPARE(::mkdir(QFile::encodeName(dir.filePath(QStringLiteral("refused2"))).constData(), 0700),
             0);
}

void TestCertificateStore::newStoreIsRefused()
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_DATA_HOME");
    refuseNewCertificateStore();
    QVERIFY(!QDir().mkpath(home.filePath(QStringLiteral(".pki/nssdb"))));
    QVERIFY(!QDir().mkpath(home.filePath(QStringLiteral(".local/share/pki/nssdb"))));
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Documents"))));
}

QTEST_GUILESS_MAIN(TestCertificateStore)
#include "tst_certificatestore.moc"
