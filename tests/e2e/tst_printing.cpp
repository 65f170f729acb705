// A page's print request opens the print dialog for that page, from the main
// window, from a pop-up and from a frame. A PDF file chosen there holds the
// page's text; cancelling prints nothing and the page goes on working.
#include "pages.h"
#include "privaterun.h"

#include <QDir>
#include <QTest>

namespace
{
// A button at the top of the page, left pixels from its edge: tells the
// server of the click, then runs script.
QByteArray button(const QByteArray &id, const QByteArray &left, const QByteArray &script)
{
    return "<button id=" + id + " style='position:fixed;left:" + left +
           "px;top:0;width:200px;height:100px' onclick=\"fetch('/clicked?" + id + "');" + script +
           "\">" + id + "</button>";
}

// Everything within the width of a printed sheet.
const QByteArray StartPage = colouredPage(
    "white", "<p style='margin-top:300px;font-size:30px'>Main words: zebra quartz</p>" +
                 button("print", "0", "window.print()") +
                 button("popup", "220", "window.open('/popup', '_blank', 'width=500,height=400')") +
                 button("alive", "440", "") +
                 "<iframe src='/frame' style='position:fixed;left:0;top:120px;width:300px;"
                 "height:150px;border:0'></iframe>");
const QByteArray PopupPage =
    "<!doctype html><title>Popup</title><body style='margin:0'>" +
    button("popupprint", "0", "window.print()") +
    "<p style='margin-top:150px;font-size:30px'>Pop-up words: lantern cobalt</p>"
    "<script>requestAnimationFrame(() => requestAnimationFrame(() => fetch('/popup-painted')));"
    "</script>";
const QByteArray FramePage = "<!doctype html><body style='margin:0'>" +
                             button("frameprint", "0", "window.print()") +
                             "<p style='margin-top:110px'>Framed words: harbour violet</p>";

struct Fixture : PrivateRun {
    QTemporaryDir output; // where the test has the dialog write
    bool start()
    {
        server.serveHtml("/start", StartPage);
        server.serveHtml("/popup", PopupPage);
        server.serveHtml("/frame", FramePage);
        return PrivateRun::start("/start");
    }
    bool click(const QPoint &screenPos, const QByteArray &id)
    {
        return clickUntil(screenPos, "/clicked", id);
    }
};

bool activate(qulonglong window)
{
    return waitUntil([&] {
        xdo({QStringLiteral("windowactivate"), QString::number(window)});
        return xdo({QStringLiteral("getactivewindow")}).toULongLong() == window;
    });
}

// The text that pdftotext reads from file ("" while it is not a whole PDF yet).
QString pdfText(const QString &file)
{
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
}

// Answers the client's print dialog as a person does with the keyboard: the
// printer's name, its last entry (the PDF file) and the output file's field by
// their mnemonics, then Return; or Escape when file is empty.
bool answerDialog(const Fixture &f, const QString &file)
{
    const qulonglong dialog = f.client.waitForWindow(QStringLiteral("^Print$"));
    if (!dialog || !activate(dialog))
        return false;
    if (file.isEmpty()) {
        xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    } else {
        xdo({QStringLiteral("key"), QStringLiteral("alt+n"), QStringLiteral("End"),
             QStringLiteral("alt+f"), QStringLiteral("ctrl+a")});
        xdo({QStringLiteral("type"), file});
        // The file field's completer may list a busy folder's entries late and
        // take a Return for itself; a person presses it again then.
        return waitUntil([&] {
            if (f.client.windows(QStringLiteral("^Print$")).isEmpty())
                return true;
            xdo({QStringLiteral("key"), QStringLiteral("Return")});
            return waitUntil([&] { return f.client.windows(QStringLiteral("^Print$")).isEmpty(); },
                             1000);
        });
    }
    return waitUntil([&] { return f.client.windows(QStringLiteral("^Print$")).isEmpty(); });
}

// Nothing written but what the test chose, nothing said on stderr.
void checkQuitClean(Fixture &f)
{
    QCOMPARE(quitClient(f.client), 0);
    const QStringList written = f.written();
    QVERIFY2(written.isEmpty(), qPrintable(written.join(QStringLiteral("; "))));
    QCOMPARE(f.client.standardError(), QByteArray());
}
} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT
private slots:
    void printsToTheChosenPdfFile_data();
    void printsToTheChosenPdfFile();
    void cancellingPrintsNothing();
};

void TestPrinting::printsToTheChosenPdfFile_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("words");
    QTest::newRow("main window") << "main"
                                 << "Main words: zebra quartz";
    QTest::newRow("pop-up window") << "popup"
                                   << "Pop-up words: lantern cobalt";
    QTest::newRow("frame") << "frame"
                           << "Framed words: harbour violet";
}

void TestPrinting::printsToTheChosenPdfFile()
{
    QFETCH(QString, from);
    QFETCH(QString, words);
    Fixture f;
    QVERIFY(f.start());
    if (from == "main") {
        QVERIFY(f.click(f.page(100, 50), "print"));
    } else if (from == "frame") {
        QVERIFY(f.click(f.page(100, 120 + 50), "frameprint"));
    } else {
        QVERIFY(f.click(f.page(220 + 100, 50), "popup"));
        const qulonglong popup = f.client.waitForWindow(QStringLiteral("^Popup$"));
        QVERIFY(popup);
        QVERIFY(waitUntil([&] { return f.server.count("/popup-painted") > 0; }));
        QVERIFY(f.click(windowGeometry(popup).topLeft() + QPoint(100, 50), "popupprint"));
    }
    const QString file = f.output.filePath(QStringLiteral("printed.pdf"));
    QVERIFY2(answerDialog(f, file), "no print dialog");
    QString text;
    QVERIFY2(waitUntil([&] { return (text = pdfText(file)).contains(words); }),
             qPrintable(QStringLiteral("PDF text: ") + text));
    QCOMPARE(QDir(f.output.path()).entryList(QDir::Files), QStringList{"printed.pdf"});
    checkQuitClean(f);
}

void TestPrinting::cancellingPrintsNothing()
{
    Fixture f;
    QVERIFY(f.start());
    // A first print leaves the dialog's printer set up for a file, which a
    // cancelled dialog must not write again.
    const QString file = f.output.filePath(QStringLiteral("first.pdf"));
    QVERIFY(f.click(f.page(100, 50), "print"));
    QVERIFY2(answerDialog(f, file), "no print dialog");
    QVERIFY(waitUntil([&] { return pdfText(file).contains("Main words"); }));
    const QMap<QString, QByteArray> printed = diskState(f.output.path());
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(f.click(f.page(100, 50), "print"));
        QVERIFY2(answerDialog(f, QString()),
                 qPrintable(QStringLiteral("no print dialog in round %1").arg(round)));
        // The page takes clicks again.
        QVERIFY(f.click(f.page(440 + 100, 50), "alive"));
    }
    QTest::qWait(2000); // time for a print that should not come
    const QStringList reprinted = diskChanges(printed, diskState(f.output.path()));
    QVERIFY2(reprinted.isEmpty(), qPrintable(reprinted.join(QStringLiteral("; "))));
    checkQuitClean(f);
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
