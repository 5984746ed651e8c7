#pragma once
// One report pass: the body, header and footer interpreters on one device,
// the template's input buffer and the recorded header and footer.

#include "report/printformat.h"
#include "report/templatebuffer.h"

#include <functional>
#include <memory>

class QIODevice;
class TReportProcessor;

class TPfReport {
public:
    // Makes one interpreter of the run's device variant.
    using TFormatFactory = std::function<std::unique_ptr<TPrintFormat>(TPfReport& run, TPrintFormat::TRole role)>;

    // Opens the template the processor names (its stream, or its file plain
    // or enciphered) and creates the three interpreters, which draw the
    // pages of Range. Failures: the file error of a template that cannot be
    // opened; EPrintAborted (after the error box) for an invalid enciphered
    // template.
    TPfReport(TReportProcessor& owner, const TFormatFactory& makeFormat, const TPrintPageRange& range);
    ~TPfReport();
    TPfReport(const TPfReport&) = delete;
    TPfReport& operator=(const TPfReport&) = delete;

    // OnPrePrint, OnNewPage, the body over the template, OnPostPrint.
    void Run();
    // Replays a recording on the header or footer interpreter.
    void RunHeaderFooter(TPrintFormat& format, THeaderBuffer& recording, bool header);
    // Counts one more pass through a loop body; raises ETemplateError when a
    // run repeats loop bodies more often than the processor allows.
    void CountLoopPass();

    // The template's input: the stream when one is given (always plain),
    // else the file, deciphered when encrypted is set.
    static std::unique_ptr<TFileBuffer> OpenTemplate(QIODevice* stream, const QString& name, bool resetStream,
                                                     bool encrypted);

    TReportProcessor& Owner() const { return owner_; }
    TPrintFormat& Body() const { return *report; }
    TPrintFormat& Header() const { return *header; }
    TPrintFormat& Footer() const { return *footer; }
    TPrintFormat* FormatOf(TPrintFormat::TRole role) const;

    std::unique_ptr<TPrintFormat> report, header, footer;
    std::unique_ptr<TFileBuffer> fileBuf;
    THeaderBuffer headerBuf, footerBuf;
    bool abortPrintout = false;
    bool headerPrinting = false;
    bool footerPrinting = false;
    // The pages the run draws; it stops reading once it has started a page
    // beyond them.
    const TPrintPageRange PrintPageRange;
    // Added to every drawn y while pages are stacked on one canvas: grows by
    // a page at every page break of such a canvas.
    int RunningPageOffset = 0;

private:
    TReportProcessor& owner_;
    qint64 loopPasses_ = 0;
};
