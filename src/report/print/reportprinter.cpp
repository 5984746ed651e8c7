#include "report/print/reportprinter.h"

#include <QPrinter>

QPrinter& Printer()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}
