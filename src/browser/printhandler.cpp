#include "printhandler.h"

#include "app/errorboxes.h"
#include "app/errors.h"
#include "newfilemode.h"
#include "pdfdocumentprint.h"
#include "viewerdocument.h"

#include <QPrintDialog>
#include <QSaveFile>
#include <QtWebEngineWidgets/qtwebenginewidgetsversion.h>
#include <QWebEnginePage>
#include <QWebEngineView>
#if QTWEBENGINEWIDGETS_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEngineFrame>
#endif

PrintTarget printTarget(QPrinter::OutputFormat format, const QString &outputFileName)
{
    if (format == QPrinter::NativeFormat)
        return {PrintTarget::Kind::Device, {}};
    if (outputFileName.isEmpty())
        return {};
    return {PrintTarget::Kind::PdfFile, outputFileName};
}

PrintHandler::PrintHandler(QWebEngineView *view)
    : QObject(view), m_view(view),
      m_wholePage([this](const QPrinter &printer, const QString &file) {
          m_view->page()->printToPdf(file, printer.pageLayout(), printer.pageRanges());
      })
{
    connect(view, &QWebEngineView::printRequested, this, [this] { guarded([&] { printPage(); }); });
#if QTWEBENGINEWIDGETS_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A frame's own request prints that frame, as a browser does; on a device
    // the engine can print only the whole page.
    connect(view, &QWebEngineView::printRequestedByFrame, this, [this](QWebEngineFrame frame) {
        guarded([&] {
            ask([frame](const QPrinter &, const QString &file) mutable { frame.printToPdf(file); });
        });
    });
#endif
    connect(view, &QWebEngineView::printFinished, this, [this] { m_onDevice = false; });
    connect(view->page(), &QWebEnginePage::pdfPrintingFinished, this,
            [](const QString &file, bool written) {
                guarded([&] {
                    if (written)
                        giveNewFileMode(file);
                });
            });
}

PrintHandler::~PrintHandler()
{
    // A print on a device still running goes on in the engine's own thread,
    // which keeps using the printer: it is left to it.
    if (m_onDevice)
        static_cast<void>(m_printer.release());
}

void PrintHandler::printPage()
{
    ask(m_wholePage);
}

void PrintHandler::ask(PdfWriter writePdf)
{
    if (m_dialog || m_onDevice || m_fetching)
        return;
    // Made on the first print, not at start-up: a printer asks the print
    // system (CUPS) for its destinations, a wait no start needs.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>();
        // The engine draws each sheet at the printer's resolution: sharp on
        // paper without the memory that a photo-quality resolution takes.
        m_printer->setResolution(300);
    }
    m_dialog = new QPrintDialog(m_printer.get(), m_view->window());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QDialog::finished, this, [this, writePdf](int result) {
        guarded([&] {
            if (result == QDialog::Accepted)
                print(writePdf);
        });
    });
    m_dialog->open();
}

void PrintHandler::print(const PdfWriter &writePdf)
{
    const PrintTarget target = printTarget(m_printer->outputFormat(), m_printer->outputFileName());
    if (target.kind == PrintTarget::Kind::Nothing)
        return;
    m_fetching = true;
    ViewerDocumentFetch::start(m_view->page(), [this, target,
                                                writePdf](const ViewerDocument &document) {
        m_fetching = false;
        switch (document.kind) {
        case ViewerDocument::Kind::NotAViewer:
            printPage(target, writePdf);
            break;
        case ViewerDocument::Kind::Pdf:
            printDocument(target, document.pdf);
            break;
        case ViewerDocument::Kind::Failed:
            throw Exception(QStringLiteral("The PDF document could not be loaded for printing."));
        }
    });
}

void PrintHandler::printPage(const PrintTarget &target, const PdfWriter &writePdf)
{
    if (target.kind == PrintTarget::Kind::Device) {
        m_onDevice = true;
        m_view->print(m_printer.get());
    } else {
        writePdf(*m_printer, target.file);
    }
}

void PrintHandler::printDocument(const PrintTarget &target, const QByteArray &pdf)
{
    // The whole document to a file is the document itself, its text still text.
    if (target.kind == PrintTarget::Kind::PdfFile && m_printer->pageRanges().isEmpty()) {
        QSaveFile file(target.file);
        bool written = file.open(QIODevice::WriteOnly);
        // Given before the file takes its name, so that it never shows another.
        if (const std::optional<QFileDevice::Permissions> mode = newFileMode(); written && mode)
            written = file.setPermissions(*mode);
        if (!written || file.write(pdf) != pdf.size() || !file.commit())
            throw Exception(
                QStringLiteral("Cannot write %1: %2").arg(target.file, file.errorString()));
        return;
    }
    if (!printPdfDocument(pdf, m_printer.get()))
        throw Exception(QStringLiteral("The PDF document could not be printed."));
    if (target.kind == PrintTarget::Kind::PdfFile)
        giveNewFileMode(target.file);
}
