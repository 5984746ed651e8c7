/*
 * Runs a report processor on a recording canvas for tests. The constructor answers every variable
 * from answers by its id and records each request in asked. Run loads template bytes into the
 * shared buffer and previews a page; RunTexts and Printed build on it. Open instead prepares a run
 * that has not started, so Feed can pass single words to its body interpreter and StoredLine can
 * render what that line holds.
 */
#include "reportfixture.h"

#include "report/templatebuffer.h"

ReportBench::ReportBench()
{
    // Captures this, so the handler only works while the bench lives; for an id missing from
    // answers, QMap::value answers an empty string.
    proc.OnVariable = [this](TReportProcessor&, const TVariable& v, QString& retStr) {
        asked << v;
        retStr = answers.value(v.id);
    };
}

ReportBench::~ReportBench() = default;

QString ReportBench::Run(const QByteArray& tpl, int width, int height)
{
    // The buffer is closed before its data is replaced and then reopened, so each run reads the
    // new template from its start.
    stream_.close();
    stream_.setData(tpl);
    stream_.open(QIODevice::ReadOnly);
    // Keeps the processor's own CalcTotalPages setting, whereas Open turns page counting off.
    proc.InitProperties(QString(), QString(), true, proc.CalcTotalPages, &stream_);
    canvas.Clear();
    proc.PreviewReport(canvas, 0, 0, width, height, TPrintDestination::pdOther);
    return canvas.Dump();
}

QStringList ReportBench::RunTexts(const QByteArray& tpl)
{
    Run(tpl);
    return canvas.Texts();
}

QStringList ReportBench::Printed(const QByteArray& tpl)
{
    QStringList out;
    for (const QString& t : RunTexts(tpl)) {
        // Each text has the form x,y "text": this keeps what lies between the first quote and the
        // last character, which is the closing quote.
        const qsizetype quote = t.indexOf(QLatin1Char('"'));
        out << t.mid(quote + 1, t.size() - quote - 2);
    }
    return out;
}

TPrintFormat& ReportBench::Open(const QByteArray& tpl)
{
    stream_.close();
    stream_.setData(tpl);
    stream_.open(QIODevice::ReadOnly);
    proc.InitProperties(QString(), QString(), true, false, &stream_);
    run_ = std::make_unique<TPfReport>(proc, [this](TPfReport& run, TPrintFormat::TRole role) {
        auto f = std::make_unique<TPfCanvas>(run, role, canvas, 0, 0, 2550, 3300);
        f->PrintDestination = TPrintDestination::pdOther;
        return f;
    }, proc.PrintPageRange);
    // Points the body at the run's file buffer, as it would be once the run had started.
    run_->Body().curBuf = run_->fileBuf.get();
    return run_->Body();
}

void ReportBench::Feed(const QString& word)
{
    TPrintFormat& body = run_->Body();
    body.curWord = word;
    body.ProcessWord();
}

QString ReportBench::StoredLine() const
{
    const TPrintFormat& body = run_->Body();
    QString out;
    const QString& line = body.lineBuf;
    for (int i = 0; i < line.size(); ++i) {
        // A mark is followed by its slot, and a mark at the end of the line gets slot 0. The
        // slot's text, or nothing when SlotText finds none, follows the command's name, and the
        // slot character is skipped.
        if (storedcmd::IsMark(line[i])) {
            const int slot = i + 1 < line.size() ? storedcmd::SlotOf(line[i + 1]) : 0;
            const QString* p = body.SlotText(slot);
            out += QStringLiteral("[%1:%2]").arg(QLatin1String(CommandInfo(storedcmd::CodeOf(line[i])).name),
                                                p ? *p : QString());
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

QString Stored(int code, int slot) { return storedcmd::Make(code, slot); }
