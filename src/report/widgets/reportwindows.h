#pragma once
// A report processor's runs that show windows: printing with the "Printing
// Status" window (its Cancel stops the run at the next word), and the print
// preview.

#include "report/reportprocessor.h"

class QIODevice;

// The processor's template on the selected printer, with the status window
// during the printed pass.
void PrintReport(TReportProcessor& proc);
void PrintInit(TReportProcessor& proc, const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob,
               bool pCalcTotalPages);
void PrintInitStream(TReportProcessor& proc, const QString& pTitle, QIODevice* pStream, bool pEndPrintJob,
                     bool pCalcTotalPages);
void PrintPreview(TReportProcessor& proc);
void PrintPreviewInit(TReportProcessor& proc, const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob,
                      bool pCalcTotalPages, QIODevice* pStream);
