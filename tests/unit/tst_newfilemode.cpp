// The mode a printed file gets: that of the user's new files, by the umask.
#include "browser/newfilemode.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestNewFileMode : public QObject
{
    Q_OBJECT
private slots:
    void permissions_data();
    void permissions();
    void umaskFromStatusLine_data();
    void umaskFromStatusLine();
    void givesTheProcessUmasksMode();
};

namespace
{
unsigned modeBits(QFileDevice::Permissions p)
{
    unsigned mode = 0;
    mode |= p & QFileDevice::ReadOwner ? 0400U : 0U;
    mode |= p & QFileDevice::WriteOwner ? 0200U : 0U;
    mode |= p & QFileDevice::ExeOwner ? 0100U : 0U;
    mode |= p & QFileDevice::ReadGroup ? 0040U : 0U;
    mode |= p & QFileDevice::WriteGroup ? 0020U : 0U;
    mode |= p & QFileDevice::ExeGroup ? 0010U : 0U;
    mode |= p & QFileDevice::ReadOther ? 0004U : 0U;
    mode |= p & QFileDevice::WriteOther ? 0002U : 0U;
    mode |= p & QFileDevice::ExeOther ? 0001U : 0U;
    return mode;
}
} // namespace

void TestNewFileMode::permissions_data()
{
    QTest::addColumn<unsigned>("umask");
    QTest::addColumn<unsigned>("mode");
    QTest::newRow("022") << 022U << 0644U;
    QTest::newRow("002") << 002U << 0664U;
    QTest::newRow("027") << 027U << 0640U;
    QTest::newRow("077") << 077U << 0600U;
    QTest::newRow("none") << 0U << 0666U;
    // A file is never made executable by a umask that leaves those bits.
    QTest::newRow("026, execute bits") << 026U << 0640U;
}

void TestNewFileMode::permissions()
{
    QFETCH(unsigned, umask);
    QFETCH(unsigned, mode);
    const QFileDevice::Permissions p = newFilePermissions(umask);
    QCOMPARE(QString::number(modeBits(p), 8), QString::number(mode, 8));
    QCOMPARE(bool(p & QFileDevice::ReadUser), bool(p & QFileDevice::ReadOwner));
    QCOMPARE(bool(p & QFileDevice::WriteUser), bool(p & QFileDevice::WriteOwner));
}

void TestNewFileMode::umaskFromStatusLine_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("umask"); // -1: none
    QTest::newRow("Linux") << QByteArray("Name:\tkestrune\nUmask:\t0027\nState:\tS (sleeping)\n")
                           << 027;
    QTest::newRow("last line, no newline") << QByteArray("Name:\tx\nUmask:\t0002") << 02;
    QTest::newRow("older kernel, no line") << QByteArray("Name:\tx\nState:\tR\n") << -1;
    QTest::newRow("not octal") << QByteArray("Umask:\t0089\n") << -1;
    QTest::newRow("out of range") << QByteArray("Umask:\t01777\n") << -1;
}

void TestNewFileMode::umaskFromStatusLine()
{
    QFETCH(QByteArray, status);
    QFETCH(int, umask);
    const std::optional<unsigned> read = umaskFromStatus(status);
    QCOMPARE(read ? int(*read) : -1, umask);
}

void TestNewFileMode::givesTheProcessUmasksMode()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.close();
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const mode_t before = ::umask(007);
    giveNewFileMode(file);
    ::umask(before);
    QCOMPARE(QString::number(modeBits(QFile::permissions(file)), 8), QStringLiteral("660"));
}

QTEST_APPLESS_MAIN(TestNewFileMode)
#include "tst_newfilemode.moc"
