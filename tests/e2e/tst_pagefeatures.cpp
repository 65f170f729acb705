// What a page gets as in a browser: a PDF shows in the engine's own viewer in
// the window where it was opened, with nothing written to disk; a copy button
// writes the clipboard. Reading the clipboard by script it gets only where
// settings.ini's EnableClipboardRead lets the start page's origin read it.
#include "pages.h"
#include "pdfviewer.h"
#include "privaterun.h"

#include <QProcess>
#include <QTest>

namespace
{
// A one-page PDF document that shows text.
QByteArray pdfDocument(const QByteArray &text)
{
    const QByteArray content = "BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET";
    const QByteArrayList objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QByteArrayList offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << QByteArray::number(pdf.size()).rightJustified(10, '0');
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const QByteArray xref = QByteArray::number(pdf.size());
    const QByteArray count = QByteArray::number(objects.size() + 1);
    pdf += "xref\n0 " + count + "\n0000000000 65535 f \n";
    for (const QByteArray &offset : offsets)
        pdf += offset + " 00000 n \n";
    pdf += "trailer\n<< /Size " + count + " /Root 1 0 R >>\nstartxref\n" + xref + "\n%%EOF\n";
    return pdf;
}

// The pages here are green, and a refused download leaves them so.
bool isGreen(const QImage &image)
{
    const QColor c = image.pixelColor(image.width() / 2, image.height() * 3 / 4);
    return c == QColor(0, 160, 0);
}

// The text that the X clipboard holds, as any program reads it.
QByteArray clipboardText()
{
    return runTool(
        QStringLiteral("xclip"),
        {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 3000);
}

// Holds text in the X clipboard, as a program the user copied from does,
// until another program takes the clipboard over or the holder goes.
class ClipboardHolder
{
public:
    explicit ClipboardHolder(const QByteArray &text)
    {
        m_xclip.start(QStringLiteral("xclip"),
                      {QStringLiteral("-i"), QStringLiteral("-quiet"), QStringLiteral("-selection"),
                       QStringLiteral("clipboard")});
        m_xclip.write(text);
        m_xclip.closeWriteChannel();
    }
    ~ClipboardHolder()
    {
        if (m_xclip.state() != QProcess::NotRunning) {
            m_xclip.kill();
            m_xclip.waitForFinished();
        }
    }

private:
    QProcess m_xclip;
};

// The client on a green page, the body's controls in a row along its top.
struct Fixture : PrivateRun {
    bool start(const QByteArray &body, const QByteArray &settings = {})
    {
        server.serveHtml("/start", colouredPage("rgb(0,160,0)", body));
        return PrivateRun::start("/start", settings);
    }
    QImage pageArea() const { return grabScreen(QRect(page(0, 0), QSize(1040, 638))); }
};

// A control 300 pixels wide at the top of the page, left pixels from its edge.
QByteArray control(const char *tag, int left, const QByteArray &attributes, const char *label)
{
    return "<" + QByteArray(tag) + " style='position:fixed;top:0;left:" + QByteArray::number(left) +
           "px;width:300px;height:100px;display:block' " + attributes + ">" + label + "</" + tag +
           ">";
}
} // namespace

class TestPageFeatures : public QObject
{
    Q_OBJECT
private slots:
    void pdfShowsInTheViewer_data();
    void pdfShowsInTheViewer();
    void copyButtonWritesTheClipboard();
    void readingTheClipboard_data();
    void readingTheClipboard();
};

void TestPageFeatures::pdfShowsInTheViewer_data()
{
    QTest::addColumn<bool>("popup");
    QTest::newRow("link, same window") << false;
    QTest::newRow("pop-up") << true;
}

void TestPageFeatures::pdfShowsInTheViewer()
{
    QFETCH(bool, popup);
    Fixture f;
    f.server.serve("/doc.pdf",
                   Response(pdfDocument("Kestrune sample document"), "application/pdf"));
    QVERIFY(f.start(control("a", 0, "href='/doc.pdf'", "link") +
                    control("button", 320,
                            "onclick=\"window.open('/doc.pdf', '_blank', 'width=600,height=500')\"",
                            "pop-up")));
    QVERIFY(f.clickUntil(f.page(popup ? 470 : 150, 50), "/doc.pdf"));

    if (!popup) {
        QVERIFY2(waitUntil([&] { return showsPdfViewer(f.pageArea()); }),
                 "the main window does not show the PDF viewer");
    } else {
        const qulonglong viewer =
            f.client.waitForWindow(QStringLiteral("^127\\.0\\.0\\.1 - doc.pdf$"));
        QVERIFY(viewer);
        QVERIFY2(waitUntil([&] { return showsPdfViewer(grabScreen(windowGeometry(viewer))); }),
                 "the pop-up does not show the PDF viewer");
        QVERIFY(isGreen(f.pageArea())); // the opener stays on its page
    }
    // No further window: neither a viewer of its own nor a download's dialog.
    QCOMPARE(f.client.windows(".").size(), popup ? 2 : 1);
    QCOMPARE(quitClient(f.client), 0);
    const QStringList written = f.written();
    QVERIFY2(written.isEmpty(), qPrintable(written.join(QStringLiteral("; "))));
}

void TestPageFeatures::copyButtonWritesTheClipboard()
{
    Fixture f;
    ClipboardHolder earlier("copied earlier elsewhere");
    QVERIFY(waitUntil([] { return clipboardText() == "copied earlier elsewhere"; }));
    QVERIFY(f.start(control("button", 0,
                            "onclick=\"navigator.clipboard.writeText('Kestrune copied link 4711')"
                            ".then(() => fetch('/written?ok'), e => fetch('/written?' + e.name))\"",
                            "copy")));
    QVERIFY(f.clickUntil(f.page(150, 50), "/written"));
    QCOMPARE(f.server.requestsFor("/written").first().query(), QByteArray("ok"));
    // The page hears of the write before the X selection has changed hands.
    QVERIFY2(waitUntil([] { return clipboardText() == "Kestrune copied link 4711"; }, 5000),
             clipboardText().constData());
    QCOMPARE(quitClient(f.client), 0);
}

void TestPageFeatures::readingTheClipboard_data()
{
    QTest::addColumn<QByteArray>("script"); // calls report(text) with what it read
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("read");
    const QByteArray readText =
        "navigator.clipboard.readText().then(report, e => report('', e.name))";
    const QByteArray read = "navigator.clipboard.read().then(items => Promise.all(items.map("
                            "  i => i.getType('text/plain').then(b => b.text()))).then(t => "
                            "report(t.join())),  e => report('', e.name))";
    const QByteArray on = "EnableClipboardRead=1\n";
    QTest::newRow("readText") << readText << QByteArray() << false;
    QTest::newRow("read") << read << QByteArray() << false;
    QTest::newRow("paste command")
        << QByteArray("t.focus(); document.execCommand('paste'); report(t.value, 'nothing')")
        << QByteArray() << false;
    QTest::newRow("readText switched off")
        << readText << QByteArray("EnableClipboardRead=0\n") << false;
    QTest::newRow("readText, the start page's origin let read") << readText << on << true;
    QTest::newRow("read, the start page's origin let read") << read << on << true;
}

void TestPageFeatures::readingTheClipboard()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, settings);
    QFETCH(bool, read);
    const QByteArray secret = "KestruneSecret4711";
    Fixture f;
    ClipboardHolder user(secret);
    QVERIFY(waitUntil([&] { return clipboardText() == secret; }));
    QVERIFY(f.start("<textarea id=t style='position:fixed;left:0;top:120px'></textarea>" +
                        control("button", 0, "onclick=\"" + script + "\"", "read") +
                        "<script>function report(text, why) {"
                        "  fetch('/read?' + (text ? 'got=' + encodeURIComponent(text)"
                        "                         : 'refused=' + why)); }</script>",
                    settings));
    QVERIFY(f.clickUntil(f.page(150, 50), "/read"));
    const QByteArray answer = f.server.requestsFor("/read").first().query();
    if (read) {
        QCOMPARE(answer, "got=" + secret);
    } else {
        QVERIFY2(answer.startsWith("refused="), answer.constData());
        for (const SeenRequest &r : f.server.requests())
            QVERIFY2(!r.target.contains(secret), r.target.constData());
    }
    QCOMPARE(quitClient(f.client), 0);
}

QTEST_MAIN(TestPageFeatures)
#include "tst_pagefeatures.moc"
