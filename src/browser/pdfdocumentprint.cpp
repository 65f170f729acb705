#include "pdfdocumentprint.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPageRanges>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QTimer>

QRectF pdfPagePlace(const QSizeF &pageSize, const QRectF &paintable)
{
    if (pageSize.isEmpty() || paintable.isEmpty())
        return {};
    const QSizeF size = pageSize.scaled(paintable.size(), Qt::KeepAspectRatio);
    return {paintable.center() - QPointF(size.width(), size.height()) / 2, size};
}

QList<int> pdfPagesToPrint(int pageCount, const QPageRanges &ranges)
{
    QList<int> pages;
    for (int page = 0; page < pageCount; ++page)
        if (ranges.isEmpty() || ranges.contains(page + 1))
            pages.append(page);
    return pages;
}

namespace
{
// Qt PDF may read a document in steps; a whole one in memory is read at once
// on every release seen, but the wait costs nothing when it is not needed.
bool load(QPdfDocument &document, QBuffer &buffer)
{
    document.load(&buffer);
    if (document.status() == QPdfDocument::Status::Loading) {
        QEventLoop loop;
        QObject::connect(&document, &QPdfDocument::statusChanged, &loop, [&] {
            if (document.status() != QPdfDocument::Status::Loading)
                loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return document.status() == QPdfDocument::Status::Ready && document.pageCount() > 0;
}
} // namespace

bool printPdfDocument(const QByteArray &pdf, QPrinter *printer)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    if (!load(document, buffer))
        return false;
    const QList<int> pages = pdfPagesToPrint(document.pageCount(), printer->pageRanges());
    if (pages.isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRectF paintable = printer->pageLayout().paintRectPixels(printer->resolution());
    bool first = true;
    for (const int page : pages) {
        if (!first && !printer->newPage())
            break;
        first = false;
        const QRectF place =
            pdfPagePlace(document.pagePointSize(page), paintable.translated(-paintable.topLeft()));
        if (place.isEmpty())
            continue;
        // Drawn one sheet at a time: at 300 dpi a sheet's picture takes some
        // 35 MB, a whole document's would take that many times over.
        const QImage image = document.render(page, place.size().toSize());
        painter.drawImage(place.topLeft(), image);
    }
    painter.end();
    return true;
}
