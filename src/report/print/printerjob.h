#pragma once
// The report engine's use of the program's printer (Printer()): the page
// geometry a report is laid out on, the orientation a report asks for, and
// the one printer document that a report run draws into.

#include "report/pdfoutput.h"
#include "report/reportcanvas.h"
#include "report/reportvariable.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class TQPainterCanvas;

// A printer page in device pixels. The canvas origin is the printable
// area's corner; the unprintable strips are what the printer cannot reach
// on each side of the physical sheet.
struct TPageGeometry {
    int dpiX = 0;
    int dpiY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    QRect printable; // on the physical sheet
    int unprintableLeft = 0;
    int unprintableTop = 0;
    int unprintableRight = 0;
    int unprintableBottom = 0;

    bool operator==(const TPageGeometry&) const = default;
};

// The geometry of Layout at Resolution pixels per inch: its margins are the
// unprintable strips.
TPageGeometry PageGeometryOf(const QPageLayout& layout, int resolution);

// The geometry of the printer's current page.
TPageGeometry PrinterPageGeometry();

// Sets the printer's orientation and answers the one it had, which a later
// call puts back.
QPageLayout::Orientation ApplyPrinterOrientation(QPageLayout::Orientation orientation);

// Begins a printer document: the job is named Title; the canvas draws on
// the printable area, one device pixel per unit. On paper each document is
// a job of its own. When the printer writes a PDF file, the document goes
// into the file of the print command under way, from a new page; outside a
// command it makes a file of its own, written when it ends. Failure:
// Exception naming the printer, EFCreateError naming a file that cannot be
// written, or RefuseWhilePrinting's.
TReportCanvas& BeginPrinterDoc(const QString& title);

// While a printer document is under way no other can begin, and the printer
// must not change under it: raises Exception naming both documents.
void RefuseWhilePrinting(const QString& title);

// Whether a printer document is under way.
bool PrinterPrinting();

// The canvas of the document under way, and its painter for what is not a
// report (stored documents, rich text). The painter's origin is the
// printable area's corner.
TReportCanvas& PrinterCanvas();
QPainter& PrinterPainter();

// Ends the page and starts the next one; the canvas keeps its state.
void PrinterNewPage();

// The pages each document of the print command under way prints, counted
// as its own page numbers count them; every page outside a command.
TPrintPageRange PrinterPageRange();

// Draws the pages of a PageCount-page document (numbered from 1) that are in
// PrinterPageRange, each on a page of its own from the document's first.
void DrawPagesInRange(int pageCount, const std::function<void(int pageNum)>& drawPage);

// Whether the document under way goes into a PDF file, where the pages of
// a stored PDF document go in as the PDF pages they are
// (PrinterPlaceStoredPage) instead of being drawn.
bool PrinterTakesPdfPages();
// Into a PDF file: the page under way becomes page Page (from 0) of the
// stored PDF file File, its text as text, and nothing drawn on it shows.
void PrinterPlaceStoredPage(const QString& file, int page);

// Ends the document: on paper the job goes to the printer; a file of the
// document's own is written (EFCreateError when it cannot be).
void EndPrinterDoc();

// Abandons the document. A PDF file it was printing into is not written,
// nor is the rest of its print command: an older file stays as it was. Qt
// 6.4 cannot withdraw a job begun on paper from its print engines: it is
// still handed to the print system when it ends.
void AbortPrinterDoc();

// The printer's page, paper and resolution, on which nothing is printed: a
// document is measured on it before it begins, so that one without a page
// in the print range never begins. (A job begun on paper always reaches
// the printer, if only as an empty sheet.)
class TMeasuringPage {
public:
    TMeasuringPage();
    ~TMeasuringPage();
    TMeasuringPage(const TMeasuringPage&) = delete;
    TMeasuringPage& operator=(const TMeasuringPage&) = delete;

    QPaintDevice& Device() { return writer_; }
    TReportCanvas& Canvas();

private:
    QBuffer nowhere_;
    QPdfWriter writer_;
    QPainter painter_;
    std::unique_ptr<TQPainterCanvas> canvas_;
};

// One print command: the documents printed for one OK of a print dialog (a
// screen's reports, its methodology, stored and rich-text documents). On
// paper each of them is a job of its own. Into a PDF file they all go, in
// print order, into that one file through one painter, which gets Info
// (its title is the first document's); the file replaces an older one only
// when the command finishes. Commands do not nest.
//
// The pages the user chose in the printer's dialog are the command's
// PrinterPageRange: each document prints the pages of its own in that
// range, counted as its page numbers count them. The print system never
// sees the range. The pages and copies chosen hold for this command only.
class TPrintCommand {
public:
    explicit TPrintCommand(const TPdfDocumentInfo& info);
    // Unfinished (a failure or a cancel on the way), nothing is written.
    ~TPrintCommand();
    TPrintCommand(const TPrintCommand&) = delete;
    TPrintCommand& operator=(const TPrintCommand&) = delete;

    // How many times the command prints its documents: the copies the user
    // asked for where the printer cannot make them itself (a PDF file), so
    // that they come collated; once where the print system makes them.
    int Repeats() const;

    // Writes the file, when anything was printed into one and no document
    // was abandoned. Failure: EFCreateError; the older file stays. When
    // pages were chosen and no document of the command had a page among
    // them, nothing was printed: EMyException says so, once for the
    // command, and an older file stays as it was.
    void Finish();

    const TPrintPageRange& PageRange() const { return chosen_; }

private:
    const TPrintPageRange chosen_;
    bool finished_ = false;
};
