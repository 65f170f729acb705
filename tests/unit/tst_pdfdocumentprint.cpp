// A PDF document's own pages drawn on a printer: where each page lies on its
// sheet, which pages a range chooses, and what the printer gets.
#include "browser/pdfdocumentprint.h"

#include <QBuffer>
#include <QPageRanges>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

class TestPdfDocumentPrint : public QObject
{
    Q_OBJECT
private slots:
    void place_data();
    void place();
    void pages_data();
    void pages();
    void prints_data();
    void prints();
};

namespace
{
// A PDF of pageCount pages, page n with a black bar n tenths of its width.
QByteArray barDocument(int pageCount)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    const QRect sheet = painter.viewport();
    for (int page = 1; page <= pageCount; ++page) {
        if (page > 1)
            writer.newPage();
        painter.fillRect(QRect(0, 0, sheet.width() * page / 10, sheet.height() / 2), Qt::black);
    }
    painter.end();
    return buffer.data();
}

// How much of a page's top half, left to right, is dark (Qt PDF leaves what
// a page does not paint transparent).
double darkShare(const QImage &image)
{
    int dark = 0;
    const int y = image.height() / 4;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        dark += qAlpha(pixel) > 128 && qGray(pixel) < 100;
    }
    return double(dark) / image.width();
}
} // namespace

void TestPdfDocumentPrint::place_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QRectF>("paintable");
    QTest::addColumn<QRectF>("place");
    QTest::newRow("same shape") << QSizeF(100, 200) << QRectF(0, 0, 50, 100)
                                << QRectF(0, 0, 50, 100);
    QTest::newRow("wide page, centred down")
        << QSizeF(200, 100) << QRectF(0, 0, 100, 100) << QRectF(0, 25, 100, 50);
    QTest::newRow("tall page, centred across")
        << QSizeF(100, 200) << QRectF(0, 0, 100, 100) << QRectF(25, 0, 50, 100);
    QTest::newRow("small page, enlarged")
        << QSizeF(10, 10) << QRectF(0, 0, 300, 300) << QRectF(0, 0, 300, 300);
    QTest::newRow("empty page") << QSizeF(0, 100) << QRectF(0, 0, 100, 100) << QRectF();
}

void TestPdfDocumentPrint::place()
{
    QFETCH(QSizeF, page);
    QFETCH(QRectF, paintable);
    QFETCH(QRectF, place);
    QCOMPARE(pdfPagePlace(page, paintable), place);
}

void TestPdfDocumentPrint::pages_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("every page") << 3 << QString() << QList<int>{0, 1, 2};
    QTest::newRow("the second") << 3 << "2" << QList<int>{1};
    QTest::newRow("two ranges") << 5 << "1,3-4" << QList<int>{0, 2, 3};
    QTest::newRow("past the end") << 2 << "2-9" << QList<int>{1};
    QTest::newRow("only past the end") << 2 << "5" << QList<int>{};
}

void TestPdfDocumentPrint::pages()
{
    QFETCH(int, pageCount);
    QFETCH(QString, ranges);
    QFETCH(QList<int>, pages);
    QCOMPARE(pdfPagesToPrint(pageCount, QPageRanges::fromString(ranges)), pages);
}

void TestPdfDocumentPrint::prints_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<QList<double>>("bars"); // of each printed page; none: nothing printed
    QTest::newRow("every page") << barDocument(2) << QString() << QList<double>{0.1, 0.2};
    QTest::newRow("a range") << barDocument(4) << "2-3" << QList<double>{0.2, 0.3};
    QTest::newRow("not a PDF") << QByteArray("<!doctype html><p>not a PDF") << QString()
                               << QList<double>{};
}

void TestPdfDocumentPrint::prints()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QString, ranges);
    QFETCH(QList<double>, bars);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(100);
    printer.setPageRanges(QPageRanges::fromString(ranges));
    QCOMPARE(printPdfDocument(pdf, &printer), !bars.isEmpty());
    if (bars.isEmpty()) {
        QVERIFY(!QFile::exists(file));
        return;
    }
    QPdfDocument printed;
    QCOMPARE(printed.load(file), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), bars.size());
    // Each page's own bar, a little narrower on the sheet's paintable area.
    for (int page = 0; page < bars.size(); ++page) {
        const double share = darkShare(printed.render(page, QSize(400, 560)));
        QVERIFY2(share > bars[page] * 0.8 && share < bars[page] + 0.01,
                 qPrintable(QStringLiteral("page %1: %2").arg(page).arg(share)));
    }
}

QTEST_MAIN(TestPdfDocumentPrint)
#include "tst_pdfdocumentprint.moc"
