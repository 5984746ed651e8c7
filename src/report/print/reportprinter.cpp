#include "report/print/reportprinter.h"

#include <QPrinter>

namespace {

// Never destroyed at exit: the print system's plug-ins are gone once the
// application object is, and a printer torn down after that may crash.
QPrinter*& CurrentPrinter()
{
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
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
    fresh->setColorMode(current->colorMode());
    fresh->setDuplex(current->duplex());
    fresh->setFullPage(current->fullPage());
    delete current;
    current = fresh;
}
