// Feeds arbitrary bytes to the RTF reader: loaded as a whole document and
// inserted into the middle of an existing one, then laid out on pages and
// turned into clipboard data. Beyond crashes, sanitizer reports, time-outs
// and memory limits, a finding is text that breaks the reader's promises:
// a control character other than the tab in a paragraph, a lone surrogate,
// or the text around the insertion point lost.

#include "platform/richclipboard.h"
#include "platform/rtfreader.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void CheckText(const QTextDocument& doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                __builtin_trap();
            if (c.isHighSurrogate() && (i + 1 == text.size() || !text[++i].isLowSurrogate()))
                __builtin_trap();
            if (c.isLowSurrogate())
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QTextDocument whole;
    LoadRtf(whole, bytes);
    CheckText(whole);
    whole.setPageSize(QSizeF(400, 600));
    if (whole.pageCount() < 1)
        __builtin_trap();
    const std::unique_ptr<QMimeData> copy(RichTextMimeData(QTextDocumentFragment(&whole)));
    if (!copy->hasHtml() || !copy->hasText())
        __builtin_trap();

    QTextDocument host;
    host.setPlainText(QStringLiteral("head\ntail"));
    QTextCursor cursor(&host);
    cursor.setPosition(2);
    QTextCharFormat defaults;
    defaults.setFontFamilies({QStringLiteral("Liberation Sans")});
    defaults.setFontPointSize(10);
    InsertRtf(cursor, bytes, defaults);
    CheckText(host);
    const QString text = host.toPlainText();
    if (!text.startsWith(QLatin1String("he")) || !text.endsWith(QLatin1String("ad\ntail")))
        __builtin_trap();
    host.setPageSize(QSizeF(300, 300));
    host.pageCount();

    // Qt trims its font caches on timers; let them run as in the program.
    QCoreApplication::processEvents();
    return 0;
}
