// What a download's row says, where its save dialog proposes to put it, and
// what "x" asks while downloads are on their way.
#include "browser/downloads.h"
#include "browser/downloadsquit.h"
#include "browser/freefilename.h"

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
    void freeName_data();
    void freeName();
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
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("path");
    QTest::newRow("download folder")
        << "/home/u/Downloads"
        << "report 2024.csv" << QStringList() << "/home/u/Downloads/report 2024.csv";
    QTest::newRow("no download folder: home") << ""
                                              << "a.bin" << QStringList() << "/home/u/a.bin";
    QTest::newRow("folder with a trailing slash")
        << "/home/u/Downloads/"
        << "a.bin" << QStringList() << "/home/u/Downloads/a.bin";
    QTest::newRow("name taken in the folder")
        << "/home/u/Downloads"
        << "minutes.zip" << QStringList{"/home/u/Downloads/minutes.zip"}
        << "/home/u/Downloads/minutes (1).zip";
    QTest::newRow("name taken elsewhere only")
        << "/home/u/Downloads"
        << "minutes.zip" << QStringList{"/home/u/uploads/minutes.zip", "/home/u/minutes.zip"}
        << "/home/u/Downloads/minutes.zip";
}

void TestDownloadText::proposedPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QString, path);
    QCOMPARE(proposedSavePath(folder, "/home/u", name,
                              [&](const QString &p) { return existing.contains(p); }),
             path);
}

void TestDownloadText::freeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("free");
    QTest::newRow("free as it is")
        << "minutes.zip" << QStringList{"minutes (1).zip"} << "minutes.zip";
    QTest::newRow("taken") << "minutes.zip" << QStringList{"minutes.zip"} << "minutes (1).zip";
    QTest::newRow("taken twice") << "minutes.zip" << QStringList{"minutes.zip", "minutes (1).zip"}
                                 << "minutes (2).zip";
    QTest::newRow("a gap is filled")
        << "minutes.zip" << QStringList{"minutes.zip", "minutes (2).zip"} << "minutes (1).zip";
    QTest::newRow("other case is another name")
        << "Minutes.zip" << QStringList{"minutes.zip"} << "Minutes.zip";
    QTest::newRow("no extension") << "README" << QStringList{"README"} << "README (1)";
    QTest::newRow("leading dot") << ".profile" << QStringList{".profile"} << ".profile (1)";
    QTest::newRow("two dots") << "report.2024.pdf" << QStringList{"report.2024.pdf"}
                              << "report.2024 (1).pdf";
    QTest::newRow("archive .tar.gz")
        << "data.tar.gz" << QStringList{"data.tar.gz"} << "data (1).tar.gz";
    QTest::newRow("archive .tar.xz, upper case")
        << "DATA.TAR.XZ" << QStringList{"DATA.TAR.XZ"} << "DATA (1).TAR.XZ";
    QTest::newRow("archive .tar.bz2")
        << "data.tar.bz2" << QStringList{"data.tar.bz2"} << "data (1).tar.bz2";
    QTest::newRow("compressed with a long inner part")
        << "notes.backup.gz" << QStringList{"notes.backup.gz"} << "notes.backup (1).gz";
    QTest::newRow("compressed without an inner part")
        << "notes.gz" << QStringList{"notes.gz"} << "notes (1).gz";
    QTest::newRow("user script") << "tool.user.js" << QStringList{"tool.user.js"}
                                 << "tool (1).user.js";
    QTest::newRow("taken numbered name numbered again")
        << "minutes (1).zip" << QStringList{"minutes (1).zip"} << "minutes (1) (1).zip";
    QTest::newRow("per cent signs kept")
        << "100%1.txt" << QStringList{"100%1.txt"} << "100%1 (1).txt";
}

void TestDownloadText::freeName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, free);
    QCOMPARE(freeFileName(name, [&](const QString &n) { return taken.contains(n); }), free);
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
