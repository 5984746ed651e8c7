/*
 * Builds the text a report screen copies: a header with today's date, the screen's table pulled
 * one cell at a time from the Cell callback, and a footer with the data date, the account number
 * and the maker's notice. ClipboardLines walks each row's columns left to right until the callback
 * ends the row or the table. ClipboardText then joins the lines for the clipboard.
 */
#include "clipboardtext.h"

#include "datadate.h"

QString MakerNoticeLine()
{
    // The data date is "mm/dd/yyyy", so mid(6, 4) skips "mm/dd/" and takes the four year digits.
    return QStringLiteral("Copyright \u00A9 ") + kProgramDataDate.mid(6, 4) +
           QStringLiteral(" Qel Brenmoor. All rights reserved.");
}

QStringList ClipboardLines(QChar separator, const QList<uint8_t>& colWidths, const TClipboardCell& cell,
                           const QDate& today, const QDate& dataDate, const std::optional<QString>& accountNumber)
{
    const QString sep(separator);
    QStringList lines;
    lines << QStringLiteral("Qel's Zentrimo") << QStringLiteral("Today's Date: ") + sep + LongDateTextNoPad(today)
          << QString();

    QString line;
    int col = 0;
    int row = 0;
    bool done = false;
    // The callback must set done at some cell; the loop has no other way out.
    while (!done) {
        bool newRow = false;
        QString text = cell(col, row, newRow, done);
        if (separator == QLatin1Char(' ')) {
            // Only the blank-separated form pads. A column past ColWidths, or one whose width is
            // 0, takes the default of 25. leftJustified never cuts a longer text, so that text
            // keeps its whole length.
            const int width = col < colWidths.size() && colWidths[col] != 0 ? colWidths[col] : kDefaultClipboardColWidth;
            text = text.leftJustified(width, QLatin1Char(' '));
        }
        line += text;
        // The table's last cell ends its row, so no line is left behind.
        if (newRow || done) {
            lines << line;
            line.clear();
            col = 0;
            ++row;
        } else {
            line += sep;
            ++col;
        }
    }

    lines << QString() << QStringLiteral("Data as of: ") + sep + LongDateTextNoPad(dataDate) << QString()
          << QStringLiteral("Qel Account Number: ") + sep +
                 accountNumber.value_or(QStringLiteral("NA"))
          << MakerNoticeLine();
    return lines;
}

QString ClipboardText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}
