// What a download's row says, where its save dialog proposes to put it, and
// what "x" asks while downloads are on their way.
#include "browser/downloads.h"
#include "browser/downloadsquit.h"

#include <QLocale>
#include <QTest>

class TestDownloadText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void progressText_data();
    void progressText();
    void proposedPath_data();
    void proposedPath();
    void quitQuestion_data();
    void quitQuestion();
};

void TestDownloadText::progressText_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing yet") << qint64(0) << qint64(2048) << "a.bin: 0 bytes of 2.00 KiB";
    QTest::newRow("half-way") << qint64(5 << 20) << qint64(10 << 20)
                              << "a.bin: 5.00 MiB of 10.00 MiB";
    QTest::newRow("size not told") << qint64(1536) << qint64(-1) << "a.bin: 1.50 KiB";
    QTest::newRow("size told as zero") << qint64(10) << qint64(0) << "a.bin: 10 bytes";
}

void TestDownloadText::progressText()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(downloadProgressText("a.bin", received, total), text);
}

void TestDownloadText::proposedPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("download folder") << "/home/u/Downloads"
                                     << "report 2024.csv"
                                     << "/home/u/Downloads/report 2024.csv";
    QTest::newRow("no download folder: home") << ""
                                              << "a.bin"
                                              << "/home/u/a.bin";
    QTest::newRow("folder with a trailing slash") << "/home/u/Downloads/"
                                                  << "a.bin"
                                                  << "/home/u/Downloads/a.bin";
}

void TestDownloadText::proposedPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(proposedSavePath(folder, "/home/u", name), path);
}

void TestDownloadText::quitQuestion_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("quit");
    QTest::newRow("one") << 1 << "A download is in progress"
                         << "Quit and cancel it";
    QTest::newRow("two") << 2 << "2 downloads are in progress"
                         << "Quit and cancel them";
    QTest::newRow("many") << 12 << "12 downloads are in progress"
                          << "Quit and cancel them";
}

void TestDownloadText::quitQuestion()
{
    QFETCH(int, count);
    QFETCH(QString, question);
    QFETCH(QString, quit);
    QCOMPARE(downloadsRunningQuestion(count), question);
    QCOMPARE(quitCancellingDownloads(count), quit);
}

QTEST_GUILESS_MAIN(TestDownloadText)
#include "tst_downloadtext.moc"
