// Reading a 50 KB RTF page (a long description with headings, formatted
// runs, escapes, bullets, tab stops and a wage table) into a QTextDocument,
// laying it out on pages, and making its clipboard data.

#include "platform/richclipboard.h"
#include "platform/rtfreader.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Repeats one section, numbered from 1, until the text reaches 50 KB; the size is checked before
// each section, so the result overshoots by up to one section.
QByteArray FiftyKilobyteRtf()
{
    QByteArray rtf = R"({\rtf1\ansi\ansicpg1252\deff0\deftab720{\fonttbl{\f0\fswiss\fcharset0 Arial;})"
                     R"({\f1\froman Times New Roman;}{\f2\fcharset2 Symbol;}}{\colortbl;\red0\green0\blue128;})"
                     "\n";
    for (int section = 1; rtf.size() < 50 * 1024; ++section) {
        rtf += R"(\pard\sb240\sa120\qc\b\fs28\cf1 Section )" + QByteArray::number(section) +
               R"(\cf0\b0\fs20\par)" "\n";
        rtf += R"(\pard\qj\li360\ri360 Compensation analysts compare {\b salaries} and {\i costs of living} )"
               R"(between areas; the caf\'e9 owner\rquote s wage in \u8364? is {\ul not} the same as )"
               R"(the national average\emdash it depends on the area.\par)" "\n";
        for (int item = 0; item < 3; ++item)
            rtf += R"(\pard{\pntext\f2\'B7\tab}\fi-360\li720 Tasks of the occupation, item )" +
                   QByteArray::number(item) + R"(\par)" "\n";
        rtf += R"(\pard\tx2880\tqr\tx7200 Level I\tab 50,000\line Level II\tab 60,000\par)" "\n";
        // The row definition sets three cells with right edges at 2880, 5760 and 8640 twips; each
        // \row below uses it.
        rtf += R"(\trowd\trgaph108\clbrdrt\brdrs\cellx2880\cellx5760\cellx8640)";
        for (int row = 0; row < 3; ++row)
            rtf += R"(\pard\intbl Wage level\cell\qr 12,345\cell\ql note\cell\row)" "\n";
        rtf += R"(\pard\par)" "\n";
    }
    // Closes the group opened by {\rtf1.
    return rtf + "}";
}

void BM_ReadRtf50KB(benchmark::State& state)
{
    // Built once, outside the loop, so only reading is timed.
    const QByteArray rtf = FiftyKilobyteRtf();
    for (auto _ : state) {
        // A new document each pass, so reads never pile up in one document.
        QTextDocument doc;
        LoadRtf(doc, rtf);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    // Gives throughput from the RTF size times passes.
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_ReadRtf50KB)->Unit(benchmark::kMillisecond);

void BM_ReadAndPaginateRtf50KB(benchmark::State& state)
{
    const QByteArray rtf = FiftyKilobyteRtf();
    int pages = 0;
    for (auto _ : state) {
        QTextDocument doc;
        LoadRtf(doc, rtf);
        doc.setPageSize(QSizeF(816, 1056)); // 8.5 x 11 inches at 96 pixels per inch
        // Asking for the page count forces the whole document to be laid out; the last pass's
        // count is reported.
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReadAndPaginateRtf50KB)->Unit(benchmark::kMillisecond);

void BM_RichTextClipboardData50KB(benchmark::State& state)
{
    QTextDocument doc;
    // Loaded once; only building the clipboard data is timed.
    LoadRtf(doc, FiftyKilobyteRtf());
    for (auto _ : state) {
        // The unique_ptr deletes the returned data at the end of each pass.
        const std::unique_ptr<QMimeData> data(RichTextMimeData(QTextDocumentFragment(&doc)));
        benchmark::DoNotOptimize(data->html().size());
    }
}
BENCHMARK(BM_RichTextClipboardData50KB)->Unit(benchmark::kMillisecond);

} // namespace
