#pragma once
// The report engine's use of the program's printer (Printer()): the page
// geometry a report is laid out on, the orientation a report asks for, and
// the one printer document that a report run draws into.

#include "report/reportcanvas.h"

#include <QPageLayout>
#include <QRect>
#include <QString>

class QPrinter;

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
// the printable area, one device pixel per unit. Failure: Exception naming
// the printer, or RefuseWhilePrinting's.
TReportCanvas& BeginPrinterDoc(const QString& title);

// While a printer document is under way no other can begin, and the printer
// must not change under it: raises Exception naming both documents.
void RefuseWhilePrinting(const QString& title);

// Whether a printer document is under way.
bool PrinterPrinting();

// The canvas of the document under way.
TReportCanvas& PrinterCanvas();

// Ends the page and starts the next one; the canvas keeps its state.
void PrinterNewPage();

// Ends the document; the job goes to the printer.
void EndPrinterDoc();

// Abandons the document. Qt 6.4 cannot withdraw a begun job from its print
// engines: a document printed to a file is removed; one going to a real
// printer is still handed to the print system when it ends.
void AbortPrinterDoc();

// One print command may print several documents (a screen's reports and its
// methodology). Printed into one file they would overwrite each other: while
// a series lasts, its second document goes to "name (2).pdf", the third to
// "name (3).pdf", and the file name the user chose comes back at its end.
class TPrintSeries {
public:
    TPrintSeries();
    ~TPrintSeries();
    TPrintSeries(const TPrintSeries&) = delete;
    TPrintSeries& operator=(const TPrintSeries&) = delete;
};

// Points the printer at the file of the next document of the running series
// (nothing without a series or when the printer prints on paper). Every
// document that prints on the program's printer calls it before it begins.
void PrepareNextSeriesDocument(QPrinter& printer);

// "name (n).ext" for n above 1.
QString SeriesFileName(const QString& fileName, int n);
