// Nothing of the client's is left on disk, whatever the page does: no
// certificate store, no shader cache, no settings of the toolkit's dialogs. The
// client runs with a home, XDG folders and a TMPDIR of its own; afterwards each
// holds what it held (no entry more or less, every file with its size, content
// and modification time), and so does the client's own folder. /tmp itself is
// shared with every other program on the machine and is not looked at: the
// client's TMPDIR stands for it.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privatehome.h"
#include "privaterun.h"
#include "testauthority.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

namespace
{
// The client on a page of an HTTPS server whose certificate the test's own
// authority signed.
// The authority comes first: the server is made with its certificate.
struct Authority {
    TestAuthority authority;
};
struct SecureRun : Authority, PrivateRun {
    SecureRun() : PrivateRun(authority.serverConfiguration()) {}

    QString inHome(const QString &path) const { return home.folder("HOME") + u'/' + path; }
    bool start(const QByteArray &path) { return launch(path); }
};

const QByteArray UploadPage = colouredPage(
    "white", "<input type=file id=f style='position:fixed;left:0;top:0;width:300px;height:100px'>"
             "<script>f.onchange = () => f.files[0].text()"
             "  .then(t => fetch('/uploaded?' + encodeURIComponent(t)));</script>");
} // namespace

class TestNothingOnDisk : public QObject
{
    Q_OBJECT
private slots:
    void certificateStoreIsReadNeverMade_data();
    void certificateStoreIsReadNeverMade();
    void uploadFromSecurePageLeavesNothing();
};

void TestNothingOnDisk::certificateStoreIsReadNeverMade_data()
{
    QTest::addColumn<bool>("existingStore");
    QTest::newRow("fresh home") << false;
    QTest::newRow("store trusting the authority") << true;
}

void TestNothingOnDisk::certificateStoreIsReadNeverMade()
{
    QFETCH(bool, existingStore);
    SecureRun run;
    QVERIFY(run.authority.isValid());
    run.server.serveHtml("/start", colouredPage("white"));
    if (existingStore)
        QVERIFY(run.authority.makeStoreTrustingIt(run.inHome(QStringLiteral(".pki/nssdb"))));
    QVERIFY(run.start("/start"));
    // The engine checks the certificate either way; the page shows only when
    // the user's store trusts the authority.
    QVERIFY(waitUntil([&] { return run.server.handshakes() > 0; }));
    QCOMPARE(
        waitUntil([&] { return run.server.count("/painted") > 0; }, existingStore ? 15000 : 3000),
        existingStore);
    QCOMPARE(quitClient(run.client), 0);
    const QStringList written = run.written();
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u'\n')));
    QCOMPARE(run.client.standardError(), QByteArray());
}

void TestNothingOnDisk::uploadFromSecurePageLeavesNothing()
{
    SecureRun run;
    QVERIFY(run.authority.isValid());
    QVERIFY(run.authority.makeStoreTrustingIt(run.inHome(QStringLiteral(".pki/nssdb"))));
    const QString report = run.inHome(QStringLiteral("Documents/report.txt"));
    QVERIFY(QDir().mkpath(QFileInfo(report).path()));
    QFile file(report);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("quarterly figures") > 0);
    file.close();
    run.server.serveHtml("/start", UploadPage);
    QVERIFY(run.start("/start"));
    QVERIFY(waitUntil([&] { return run.server.count("/painted") > 0; }));

    // The file chooser, picked from as a person does: the name typed, Enter.
    QList<qulonglong> dialogs;
    QVERIFY(waitUntil([&] {
        clickAt(run.page(150, 50));
        return waitUntil(
            [&] {
                dialogs = run.client.windows(QStringLiteral("."));
                dialogs.removeAll(run.client.mainWindow());
                return !dialogs.isEmpty();
            },
            2000);
    }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
         QString::number(dialogs.first())});
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), report});
    xdo({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(waitUntil([&] { return run.server.count("/uploaded") > 0; }));
    QCOMPARE(QUrl::fromPercentEncoding(run.server.requestsFor("/uploaded").first().query()),
             QStringLiteral("quarterly figures"));

    QCOMPARE(quitClient(run.client), 0);
    const QStringList written = run.written();
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u'\n')));
}

QTEST_MAIN(TestNothingOnDisk)
#include "tst_nothingondisk.moc"
