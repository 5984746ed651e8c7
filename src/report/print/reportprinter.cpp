#include "report/print/reportprinter.h"

#include <QPrinter>

QPrinter& Printer()
{
    // Never destroyed: the print system's plug-ins are gone once the
    // application object is, and a printer torn down after that may crash.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}
