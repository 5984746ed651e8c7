// Feeds arbitrary bytes to the template reader and interpreter, as a plain
// template and as an enciphered file, on the recording canvas. A host answers
// variables with plain text, Booleans, values carrying commands and literal
// values, and ends loops after a few passes; the first byte picks the print
// range and whether pages are counted first. The only failures a template may
// cause are the engine's own errors; anything else is a finding.

#include "report/printformat.h"
#include "report/recordingcanvas.h"
#include "report/reportprocessor.h"
#include "report/templatecipher.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    if (const auto plain = DecipherTemplate(bytes)) {
        const auto again = EncipherTemplate(*plain);
        if (!again || *again != bytes)
            __builtin_trap();
    }

    TReportProcessor proc;
    proc.MaxLoopPasses = 300;
    proc.CalcTotalPages = (mode & 1) != 0;
    proc.OnVariable = [](TReportProcessor&, const TVariable& v, QString& ret) {
        const int level = v.loopLevel;
        switch (((v.id % 6) + 6) % 6) {
        case 0: ret = BoolToTF(level == 0 || v.loopIdx[level - 1] <= 3); break;
        case 1: ret = QStringLiteral("F"); break;
        case 2: ret = QStringLiteral("{FONT(+B)}word <x> {{ {TABS(R100)}\t\r\nend"); break;
        case 3: ret = LiteralText(QStringLiteral("{LOOP}<1>{NEWPAGE}")); break;
        case 4: ret = QString::fromLatin1(v.name) + QString::number(v.i[0]); break;
        default: ret = QString(); break;
        }
    };
    proc.OnNewLine = [mode](TReportProcessor&, int& y, int& i1, int&, TMargins& m) {
        if (mode & 2)
            y += 10;
        if (mode & 4)
            i1 = 50;
        if (mode & 8)
            m[3] = 100;
    };
    proc.OnCustom = [](TReportProcessor& p, int id, const QRect&, const QString& text, TReportCanvas&) {
        p.WriteText(text, id, id, QLatin1Char('C'));
        p.PrintShade(0, 0, id, id, id);
    };

    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    proc.InitProperties(QString(), QString(), true, proc.CalcTotalPages, &stream);

    TTextRecordingCanvas canvas;
    const uint16_t from = (mode & 16) ? 2 : 1;
    const uint16_t to = (mode & 32) ? 3 : 65535;
    proc.PrintPageRange = {from, to};
    try {
        proc.PreviewReport(canvas, 0, 0, 2550, 3300, TPrintDestination::pdOther);
    } catch (const ETemplateError&) {
    } catch (const ERPCexception&) {
    }
    return 0;
}
