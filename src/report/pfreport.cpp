/*
 * Runs one pass of a report template. The constructor opens the template as a TFileBuffer, then
 * has the factory build the body, header and footer interpreters for the device. Run calls the
 * owner's optional hooks around the body's run over that buffer. Recorded headers and footers are
 * replayed through RunHeaderFooter, which keeps one flag per role against nested replays, and
 * CountLoopPass limits loop repetitions over the whole run.
 */
#include "report/pfreport.h"

#include "foundation/messagedialog.h"
#include "foundation/myfilestream.h"
#include "foundation/textformat.h"
#include "report/reportprocessor.h"
#include "report/templatecipher.h"

#include <QIODevice>

namespace {

QByteArray ReadWholeFile(const QString& path)
{
    TMyFileStream file(path, fmOpenRead | fmShareDenyWrite);
    const int64_t size = file.Size();
    QByteArray bytes;
    // No valid template comes near this size; an enciphered one cannot be
    // larger than its 32-bit length allows.
    if (size > int64_t(INT32_MAX) + 5)
        return QByteArray(1, '\1');
    bytes.resize(qsizetype(size));
    // The buffer shrinks to what Read returned, so a short read leaves no trailing zero bytes.
    bytes.resize(qsizetype(file.Read(bytes.data(), size)));
    return bytes;
}

} // namespace

TPfReport::TPfReport(TReportProcessor& owner, const TFormatFactory& makeFormat, const TPrintPageRange& range)
    : PrintPageRange(range), owner_(owner)
{
    // The template is opened before any interpreter exists, so an open failure throws before the
    // factory is called.
    fileBuf = OpenTemplate(owner.TemplateStream(), owner.TxtFileName, owner.ResetStream, owner.Encrypted);
    report = makeFormat(*this, TPrintFormat::TRole::Body);
    header = makeFormat(*this, TPrintFormat::TRole::Header);
    footer = makeFormat(*this, TPrintFormat::TRole::Footer);
}

TPfReport::~TPfReport() = default;

std::unique_ptr<TFileBuffer> TPfReport::OpenTemplate(QIODevice* stream, const QString& name, bool resetStream,
                                                     bool encrypted)
{
    if (stream) {
        // The stream is rewound only on request; otherwise reading goes on from wherever the
        // stream stands.
        if (resetStream)
            stream->seek(0);
        return std::make_unique<TFileBuffer>(stream);
    }
    QByteArray bytes = ReadWholeFile(TemplatePath(name));
    if (!encrypted)
        return std::make_unique<TFileBuffer>(std::move(bytes));
    std::optional<QByteArray> plain = DecipherTemplate(bytes);
    if (!plain) {
        MessageDialog(QString(), QStringLiteral("Invalid printer file (enc)."), TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK}, mrOk, 0);
        // The run is aborted after the error box, never on with an unreadable template.
        throw EPrintAborted();
    }
    return std::make_unique<TFileBuffer>(std::move(*plain));
}

TPrintFormat* TPfReport::FormatOf(TPrintFormat::TRole role) const
{
    switch (role) {
    case TPrintFormat::TRole::Body: return report.get();
    case TPrintFormat::TRole::Header: return header.get();
    case TPrintFormat::TRole::Footer: return footer.get();
    }
    return nullptr;
}

void TPfReport::Run()
{
    TReportProcessor& owner = owner_;
    // Each hook is optional; the pre- and post-print hooks receive the body's canvas.
    if (owner.OnPrePrint)
        owner.OnPrePrint(owner, report->Canvas());
    if (owner.OnNewPage)
        owner.OnNewPage(owner);
    report->Run(*fileBuf);
    if (owner.OnPostPrint)
        owner.OnPostPrint(owner, report->Canvas());
}

void TPfReport::RunHeaderFooter(TPrintFormat& format, THeaderBuffer& recording, bool isHeader)
{
    if (recording.IsEmpty())
        return;
    bool& printing = isHeader ? headerPrinting : footerPrinting;
    // A replay started while the same role is already replaying returns at once instead of
    // nesting.
    if (printing)
        return;
    // The guard clears the flag on every exit, exceptions included, so a failed replay does not
    // block later ones.
    struct Flag {
        bool& flag;
        ~Flag() { flag = false; }
    } guard{printing};
    printing = true;

    recording.Reset();
    recording.prevBuf = nullptr;
    // The header or footer takes the body's scale and page numbers, so it prints the body's
    // current page number and total.
    format.PageWidthHeightMult = report->PageWidthHeightMult;
    format.absPageNum = 0;
    format.pageNum = report->pageNum;
    format.totPages = report->totPages;
    TReportCanvas& canvas = report->Canvas();
    // Replaying may change the font; restoring it keeps the body's next text in the font it had.
    const TReportFont bodyFont = canvas.Font();
    format.Run(recording);
    canvas.SetFont(bodyFont);
}

void TPfReport::CountLoopPass()
{
    // The count never resets during the run: with MaxLoopPasses at 1000, the 1001st pass of any
    // loop throws.
    if (++loopPasses_ > owner_.MaxLoopPasses)
        throw ETemplateError(QStringLiteral("The print template repeats a loop more than %1 times.")
                                 .arg(IntToText(0, false, true, owner_.MaxLoopPasses)));
}
