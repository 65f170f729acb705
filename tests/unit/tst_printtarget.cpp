// Where the page goes once the print dialog has set up its printer, and what
// a page in the PDF viewer gives to print.
#include "browser/printhandler.h"
#include "browser/viewerdocument.h"

#include <QTest>

Q_DECLARE_METATYPE(PrintTarget::Kind)
Q_DECLARE_METATYPE(ViewerDocument::Kind)

class TestPrintTarget : public QObject
{
    Q_OBJECT
private slots:
    void target_data();
    void target();
    void viewerAnswer_data();
    void viewerAnswer();
};

void TestPrintTarget::target_data()
{
    QTest::addColumn<QPrinter::OutputFormat>("format");
    QTest::addColumn<QString>("outputFileName");
    QTest::addColumn<PrintTarget::Kind>("kind");
    QTest::addColumn<QString>("file");
    using Kind = PrintTarget::Kind;
    QTest::newRow("printer") << QPrinter::NativeFormat << QString() << Kind::Device << QString();
    // A file name left from an earlier choice does not turn a printer into a file.
    QTest::newRow("printer after a file")
        << QPrinter::NativeFormat << QString("/tmp/a.pdf") << Kind::Device << QString();
    QTest::newRow("PDF file") << QPrinter::PdfFormat << QString("/tmp/out/page.pdf")
                              << Kind::PdfFile << QString("/tmp/out/page.pdf");
    QTest::newRow("PDF file without a name")
        << QPrinter::PdfFormat << QString() << Kind::Nothing << QString();
}

void TestPrintTarget::target()
{
    QFETCH(QPrinter::OutputFormat, format);
    QFETCH(QString, outputFileName);
    QFETCH(PrintTarget::Kind, kind);
    QFETCH(QString, file);
    const PrintTarget t = printTarget(format, outputFileName);
    QCOMPARE(t.kind, kind);
    QCOMPARE(t.file, file);
}

void TestPrintTarget::viewerAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<ViewerDocument::Kind>("kind");
    QTest::addColumn<QByteArray>("pdf");
    using Kind = ViewerDocument::Kind;
    const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n%%EOF\n";
    const auto dataUrl = [](const QByteArray &type, const QByteArray &bytes) {
        return QString::fromLatin1("data:" + type + ";base64," + bytes.toBase64());
    };
    QTest::newRow("PDF") << dataUrl("application/pdf", pdf) << Kind::Pdf << pdf;
    // Servers name PDFs in many ways; the viewer showed it, the header tells.
    QTest::newRow("PDF of another type")
        << dataUrl("application/octet-stream", pdf) << Kind::Pdf << pdf;
    QTest::newRow("header after leading bytes")
        << dataUrl("application/pdf", "\r\n" + pdf) << Kind::Pdf << QByteArray("\r\n" + pdf);
    QTest::newRow("a page that looks like the viewer")
        << dataUrl("text/html", "<!doctype html><embed type=application/pdf>") << Kind::NotAViewer
        << QByteArray();
    QTest::newRow("header too late") << dataUrl("application/pdf", QByteArray(1024, ' ') + pdf)
                                     << Kind::NotAViewer << QByteArray();
    QTest::newRow("fetch failed") << QString("failed") << Kind::Failed << QByteArray();
    QTest::newRow("no base64") << QString("data:application/pdf,%25PDF-1.4") << Kind::Failed
                               << QByteArray();
    QTest::newRow("page gone") << QString() << Kind::Failed << QByteArray();
}

void TestPrintTarget::viewerAnswer()
{
    QFETCH(QString, answer);
    QFETCH(ViewerDocument::Kind, kind);
    QFETCH(QByteArray, pdf);
    const ViewerDocument document = viewerDocumentFromDataUrl(answer);
    QCOMPARE(document.kind, kind);
    QCOMPARE(document.pdf, pdf);
}

QTEST_APPLESS_MAIN(TestPrintTarget)
#include "tst_printtarget.moc"
