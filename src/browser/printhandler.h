#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

class QPrintDialog;
class QWebEngineView;

// Where the page goes once the print dialog has set up its printer.
struct PrintTarget {
    enum class Kind { Device, PdfFile, Nothing };
    Kind kind = Kind::Nothing;
    QString file; // the PDF file, for Kind::PdfFile
};

// A printer set up for a PDF file gets the engine's own PDF, whose text stays
// text; printing through the printer would draw each sheet as a picture.
PrintTarget printTarget(QPrinter::OutputFormat format, const QString &outputFileName);

// Answers the print requests of a view's page (window.print() in any of its
// frames) with the platform's print dialog, one at a time; cancelling it
// prints nothing. The printer's choices are kept for the view's next request.
// A page that shows a PDF in the engine's viewer prints the PDF's own pages.
class PrintHandler : public QObject
{
    Q_OBJECT
public:
    explicit PrintHandler(QWebEngineView *view);
    ~PrintHandler() override;

    // Asks to print the whole page, as window.print() does (Ctrl+P).
    void printPage();

private:
    using PdfWriter = std::function<void(const QPrinter &printer, const QString &file)>;
    void ask(PdfWriter writePdf);
    void print(const PdfWriter &writePdf);
    void printPage(const PrintTarget &target, const PdfWriter &writePdf);
    void printDocument(const PrintTarget &target, const QByteArray &pdf);

    QWebEngineView *m_view;
    PdfWriter m_wholePage;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintDialog> m_dialog;
    bool m_onDevice = false; // the engine is printing on m_printer
    bool m_fetching = false; // the viewer's document is on its way
};
