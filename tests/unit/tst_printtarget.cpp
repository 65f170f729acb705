// Where the page goes once the print dialog has set up its printer.
#include "browser/printhandler.h"

#include <QTest>

Q_DECLARE_METATYPE(PrintTarget::Kind)

class TestPrintTarget : public QObject
{
    Q_OBJECT
private slots:
    void target_data();
    void target();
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

QTEST_APPLESS_MAIN(TestPrintTarget)
#include "tst_printtarget.moc"
