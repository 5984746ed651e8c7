// Whole templates run on the recording canvas (300 dots per inch, a letter
// page of 2550 x 3300 pixels, fonts measured as half an em per character and
// a quarter em per blank, an em being 42 pixels at 10 points), compared with
// the recording line by line.

#include "reportfixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct GoldenCase {
    const char* name;
    QByteArray tpl;
    const char* expected;
    bool countPages = false;
    uint16_t from = 1, to = 65535;
};

const GoldenCase kCases[] = {
#include "reportgolden_cases.inc"
};

TEST(Golden, TemplatesDrawWhatTheyDrewWhenCheckedByHand)
{
    for (const GoldenCase& c : kCases) {
        ReportBench bench;
        bench.proc.CalcTotalPages = c.countPages;
        bench.proc.OnVariable = [](TReportProcessor&, const TVariable& v, QString& ret) {
            if (v.id == 1)
                ret = QStringLiteral("Springfield");
            else if (v.id == 2)
                ret = LiteralText(QStringLiteral("Smith & <Jones> {Ltd}"));
            else if (v.id == 3)
                ret = BoolToTF(v.loopIdx[0] <= 3);
            else if (v.id == 4)
                ret = QStringLiteral("Row %1").arg(v.loopIdx[0]);
            else if (v.id == 5)
                ret = QStringLiteral("%1").arg(v.loopIdx[0] * 1250);
        };
        bench.proc.OnCustom = [](TReportProcessor& p, int id, const QRect& r, const QString& text, TReportCanvas& canvas) {
            canvas.TextOut(r.left(), r.top(), QStringLiteral("custom %1 %2x%3 %4").arg(id).arg(r.width()).arg(r.height()).arg(text));
            p.RPCLine(0, 0, 100, 100, 2);
        };
        bench.proc.PrintPageRange = {c.from, c.to};
        const QString dump = bench.Run(c.tpl);
        if (qEnvironmentVariableIsSet("REPORT_GOLDEN_PRINT"))
            std::printf("=== %s\n%s\n", c.name, qPrintable(dump));
        EXPECT_EQ(dump, QString::fromUtf8(c.expected)) << c.name;
    }
}

} // namespace
