/*
 * Keeps one QPrinter for the whole program, made on first use at high resolution and set up by
 * SetUpNewPrinter. RenewPrinter swaps in a fresh printer that carries over the user's choices. The
 * starting paper is the printer's own default when it prints on paper, else the locale's.
 * RememberPrintFile stores the PDF output file so that SetUpNewPrinter can pick it up again in a
 * later run.
 */
#include "report/print/reportprinter.h"

#include "report/settingskeys.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QPrinter* NewProgramPrinter()
{
    auto* printer = new QPrinter(QPrinter::HighResolution);
    // The fresh printer still has its initial output format here, so the remembered file is
    // applied only if that format is already PDF.
    SetUpNewPrinter(*printer);
    return printer;
}

// Never destroyed at exit: the print system's plug-ins are gone once the
// application object is, and a printer torn down after that may crash.
QPrinter*& CurrentPrinter()
{
    static QPrinter* printer = NewProgramPrinter();
    return printer;
}

} // namespace

QPrinter& Printer()
{
    return *CurrentPrinter();
}

void RenewPrinter()
{
    QPrinter*& current = CurrentPrinter();
    auto* fresh = new QPrinter(QPrinter::HighResolution);
    fresh->setOutputFormat(current->outputFormat());
    if (current->outputFormat() == QPrinter::NativeFormat)
        fresh->setPrinterName(current->printerName());
    fresh->setOutputFileName(current->outputFileName());
    fresh->setPageLayout(current->pageLayout());
    fresh->setCopyCount(current->copyCount());
    fresh->setCollateCopies(current->collateCopies());
    fresh->setPageOrder(current->pageOrder());
    fresh->setPrintRange(current->printRange());
    fresh->setFromTo(current->fromPage(), current->toPage());
    fresh->setColorMode(current->colorMode());
    fresh->setDuplex(current->duplex());
    fresh->setFullPage(current->fullPage());
    // The static pointer now holds the fresh printer, and any QPrinter& taken from Printer()
    // before this call dangles.
    delete current;
    current = fresh;
}

bool PrintsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

QPageSize::PageSizeId LocalePaper(const QLocale& locale)
{
    // Canada gets Letter even when its locale measures in metric; a British locale gets A4.
    if (locale.measurementSystem() == QLocale::ImperialUSSystem || locale.territory() == QLocale::UnitedStates ||
        locale.territory() == QLocale::Canada)
        return QPageSize::Letter;
    return QPageSize::A4;
}

QPageSize DefaultPaper(const QPrinter& printer)
{
    if (!PrintsToFile(printer) && !printer.printerName().isEmpty()) {
        const QPageSize own = QPrinterInfo(printer).defaultPageSize();
        // When the printer reports no valid default size, the locale's paper is used instead.
        if (own.isValid())
            return own;
    }
    return QPageSize(LocalePaper(QLocale()));
}

void SetUpNewPrinter(QPrinter& printer)
{
    printer.setPageSize(DefaultPaper(printer));
    if (!PrintsToFile(printer))
        return;
    const QString kept = Setting::PrintFile.Read();
    // A relative path, or one whose folder is gone, is ignored and the printer's own output name
    // stays.
    if (!kept.isEmpty() && QFileInfo(kept).isAbsolute() && QFileInfo(kept).absoluteDir().exists())
        printer.setOutputFileName(kept);
}

void RememberPrintFile()
{
    const QPrinter& printer = Printer();
    if (!PrintsToFile(printer) || printer.outputFileName().isEmpty())
        return;
    try {
        Setting::PrintFile.Write(printer.outputFileName());
    } catch (...) {
        // The choice holds for this run all the same.
    }
}
