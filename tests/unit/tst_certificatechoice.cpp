// Which offered client certificate is taken without asking, and how the
// certificate box names the host and each certificate.
#include "network/certificatechoice.h"

#include <QTest>
#include <QTimeZone>
#include <QUrl>

class TestCertificateChoice : public QObject
{
    Q_OBJECT
private slots:
    void autoSelected_data();
    void autoSelected();
    void title_data();
    void title();
    void row_data();
    void row();
};

void TestCertificateChoice::autoSelected_data()
{
    QTest::addColumn<QStringList>("issuers");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<qsizetype>("chosen");
    const QStringList three{"Other CA", "Example CA", "Third CA"};
    QTest::newRow("exactly one of that issuer") << three << "Example CA" << qsizetype(1);
    QTest::newRow("the only one offered")
        << QStringList{"Example CA"} << "Example CA" << qsizetype(0);
    QTest::newRow("none of that issuer") << three << "Missing CA" << qsizetype(-1);
    QTest::newRow("two of that issuer: asked")
        << QStringList{"Example CA", "Other CA", "Example CA"} << "Example CA" << qsizetype(-1);
    QTest::newRow("nothing wanted") << three << "" << qsizetype(-1);
    QTest::newRow("nothing wanted, an unnamed issuer offered")
        << QStringList{"Other CA", ""} << "" << qsizetype(-1);
    QTest::newRow("the name as written, not its case") << three << "example ca" << qsizetype(-1);
    QTest::newRow("the whole name, not a part") << three << "Example" << qsizetype(-1);
    QTest::newRow("nothing offered") << QStringList() << "Example CA" << qsizetype(-1);
}

void TestCertificateChoice::autoSelected()
{
    QFETCH(QStringList, issuers);
    QFETCH(QString, wanted);
    QFETCH(qsizetype, chosen);
    QCOMPARE(autoSelectedCertificate(issuers, wanted), chosen);
}

void TestCertificateChoice::title_data()
{
    QTest::addColumn<QUrl>("host");
    QTest::addColumn<QString>("title");
    QTest::newRow("host and port")
        << QUrl("https://127.0.0.1:8443") << "Select a certificate for 127.0.0.1:8443";
    QTest::newRow("the scheme's own port named")
        << QUrl("https://app.example.com/") << "Select a certificate for app.example.com:443";
    QTest::newRow("IPv6 in brackets")
        << QUrl("https://[::1]:9443") << "Select a certificate for [::1]:9443";
}

void TestCertificateChoice::title()
{
    QFETCH(QUrl, host);
    QFETCH(QString, title);
    QCOMPARE(certificateBoxTitle(host), title);
}

void TestCertificateChoice::row_data()
{
    QTest::addColumn<QDateTime>("until");
    QTest::addColumn<QString>("row");
    QTest::newRow("a date in UTC") << QDateTime(QDate(2027, 5, 1), QTime(12, 0), QTimeZone::utc())
                                   << "Jane Doe, issued by Example CA, valid until 2027-05-01";
    QTest::newRow("late on the day elsewhere: the UTC date")
        << QDateTime(QDate(2027, 5, 1), QTime(23, 30), QTimeZone(-3600))
        << "Jane Doe, issued by Example CA, valid until 2027-05-02";
}

void TestCertificateChoice::row()
{
    QFETCH(QDateTime, until);
    QFETCH(QString, row);
    QCOMPARE(certificateRow(QStringLiteral("Jane Doe"), QStringLiteral("Example CA"), until), row);
}

QTEST_GUILESS_MAIN(TestCertificateChoice)
#include "tst_certificatechoice.moc"
