#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>

class QPageRanges;
class QPrinter;

// Where a PDF page of pageSize (points) lies on a sheet's paintable area:
// as large as fits, centred, its proportions kept, as a browser prints a PDF.
QRectF pdfPagePlace(const QSizeF &pageSize, const QRectF &paintable);

// The pages (from 0) of a document of pageCount pages that ranges (from 1)
// choose; every page when ranges is empty.
QList<int> pdfPagesToPrint(int pageCount, const QPageRanges &ranges);

// Draws the pages of the PDF document pdf that printer's page ranges choose
// on printer, each on a sheet of its own, at the printer's resolution.
// False, with nothing printed, when the document cannot be read.
bool printPdfDocument(const QByteArray &pdf, QPrinter *printer);
