// A page's print request opens the print dialog for that page, from the main
// window, from a pop-up and from a frame. A PDF file chosen there holds the
// page's text, and a PDF shown in the engine's viewer prints its own pages;
// the file gets the mode of the user's new files. Cancelling prints nothing
// and the page goes on working.
#include "pages.h"
#include "pdfviewer.h"
#include "privaterun.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include <sys/stat.h>

namespace
{
// A button left and top pixels from the page's corner: tells the server of
// the click, then runs script.
QByteArray button(const QByteArray &id, const QByteArray &left, const QByteArray &script,
                  const QByteArray &top = "0")
{
    return "<button id=" + id + " style='position:fixed;left:" + left + "px;top:" + top +
           "px;width:200px;height:100px' onclick=\"fetch('/clicked?" + id + "');" + script + "\">" +
           id + "</button>";
}

// Everything within the width of a printed sheet.
const QByteArray StartPage = colouredPage(
    "white", "<p style='margin-top:300px;font-size:30px'>Main words: zebra quartz</p>" +
                 button("print", "0", "window.print()") +
                 button("popup", "220", "window.open('/popup', '_blank', 'width=500,height=400')") +
                 button("alive", "440", "") +
                 button("pdf", "320", "location.href = '/doc.pdf'", "130") +
                 button("pdfpopup", "540",
                        "window.open('/doc.pdf', '_blank', 'width=600,height=500')", "130") +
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

// A PDF document of two pages, each with its own words.
QByteArray twoPagePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    painter.drawText(QPointF(500, 1000), QStringLiteral("First sheet: amber falcon"));
    writer.newPage();
    painter.drawText(QPointF(500, 1000), QStringLiteral("Second sheet: cedar meteor"));
    painter.end();
    return buffer.data();
}

struct Fixture : PrivateRun {
    QTemporaryDir output; // where the test has the dialog write
    bool start()
    {
        server.serveHtml("/start", StartPage);
        server.serveHtml("/popup", PopupPage);
        server.serveHtml("/frame", FramePage);
        server.serve("/doc.pdf", Response(twoPagePdf(), "application/pdf"));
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

// Where the PDF viewer in viewer shows its print button: just left of the
// "more actions" one at the toolbar's right end (the null point when the
// engine's viewer has none, as Qt WebEngine 6.4's, whose toolbar is bare there).
QPoint printButton(const QRect &viewer)
{
    const QPoint centre(viewer.right() - 82, viewer.top() + 28);
    const QImage icon = grabScreen(QRect(centre - QPoint(12, 12), QSize(24, 24)));
    int light = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            light += qGray(icon.pixel(x, y)) > 150;
    return light > 20 ? centre : QPoint();
}

// The permission bits of file; -1 when it is not there.
int fileMode(const QString &file)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                     : -1;
}

// Starts f with umask, the client's own from then on, and puts the test's back.
bool startWithUmask(Fixture &f, int umask)
{
    const mode_t before = ::umask(mode_t(umask));
    const bool started = f.start();
    ::umask(before);
    return started;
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
    void printsThePdfOfTheViewer_data();
    void printsThePdfOfTheViewer();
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
    QVERIFY(startWithUmask(f, 027));
    if (from == "main") {
        QVERIFY(f.click(f.page(100, 50), "print"));
    } else if (from == "frame") {
        QVERIFY(f.click(f.page(100, 120 + 50), "frameprint"));
    } else {
        QVERIFY(f.click(f.page(220 + 100, 50), "popup"));
        const qulonglong popup =
            f.client.waitForWindow(QStringLiteral("^127\\.0\\.0\\.1 - Popup$"));
        QVERIFY(popup);
        QVERIFY(waitUntil([&] { return f.server.count("/popup-painted") > 0; }));
        QVERIFY(f.click(windowGeometry(popup).topLeft() + QPoint(100, 50), "popupprint"));
    }
    const QString file = f.output.filePath(QStringLiteral("printed.pdf"));
    QVERIFY2(answerDialog(f, file), "no print dialog");
    QString text;
    QVERIFY2(waitUntil([&] { return (text = pdfText(file)).contains(words); }),
             qPrintable(QStringLiteral("PDF text: ") + text));
    // The engine writes the file for its owner alone; its mode is given after.
    QVERIFY2(waitUntil([&] { return fileMode(file) == 0640; }),
             qPrintable(QString::number(fileMode(file), 8)));
    QCOMPARE(QDir(f.output.path()).entryList(QDir::Files), QStringList{"printed.pdf"});
    checkQuitClean(f);
}

void TestPrinting::printsThePdfOfTheViewer_data()
{
    QTest::addColumn<bool>("popup");
    QTest::addColumn<bool>("viewerButton"); // else Ctrl+P
    QTest::addColumn<int>("umask");
    QTest::newRow("main window, Ctrl+P") << false << false << 022;
    QTest::newRow("main window, viewer's button") << false << true << 002;
    QTest::newRow("pop-up, Ctrl+P") << true << false << 027;
    QTest::newRow("pop-up, viewer's button") << true << true << 022;
}

void TestPrinting::printsThePdfOfTheViewer()
{
    QFETCH(bool, popup);
    QFETCH(bool, viewerButton);
    QFETCH(int, umask);
    Fixture f;
    QVERIFY(startWithUmask(f, umask));
    qulonglong window = f.client.mainWindow();
    QRect viewer;
    if (popup) {
        QVERIFY(f.click(f.page(540 + 100, 130 + 50), "pdfpopup"));
        window = f.client.waitForWindow(QStringLiteral("^127\\.0\\.0\\.1 - doc.pdf$"));
        QVERIFY(window);
        viewer = windowGeometry(window);
    } else {
        QVERIFY(f.click(f.page(320 + 100, 130 + 50), "pdf"));
        viewer = QRect(f.page(0, 0), f.client.geometry().bottomRight());
    }
    QVERIFY2(waitUntil([&] { return showsPdfViewer(grabScreen(viewer)); }), "no PDF viewer");
    QVERIFY(activate(window));
    if (viewerButton) {
        // Qt 6.4's viewer (Chromium 102) has no print button; later ones show
        // it once the document has loaded.
        QPoint print;
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        if ((print = printButton(viewer)).isNull())
            QSKIP("this engine's PDF viewer shows no print button");
#endif
        QVERIFY2(waitUntil([&] { return !(print = printButton(viewer)).isNull(); }, 15000),
                 "no print button in the PDF viewer");
        xdo({QStringLiteral("mousemove"), QString::number(print.x()), QString::number(print.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    } else {
        xdo({QStringLiteral("key"), QStringLiteral("ctrl+p")});
    }
    const QString file = f.output.filePath(QStringLiteral("printed.pdf"));
    QVERIFY2(answerDialog(f, file), "no print dialog");
    QByteArray info;
    QVERIFY2(waitUntil([&] {
                 info = runTool(QStringLiteral("pdfinfo"), {file});
                 return info.contains("Pages:");
             }),
             "no PDF written");
    QVERIFY2(info.contains("\nPages:           2\n"), info.constData());
    QVERIFY(pdfText(file).contains("First sheet: amber falcon"));
    const QString second = QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QStringLiteral("2"), file, QStringLiteral("-")}));
    QVERIFY2(second.contains("Second sheet: cedar meteor"), qPrintable(second));
    QCOMPARE(QString::number(fileMode(file), 8), QString::number(0666 & ~umask, 8));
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
