#pragma once
// The text that the report screens copy for spreadsheets (cells separated
// by a tab) and for text files (cells padded to their column widths and
// separated by a blank): a header, the screen's table and a footer naming
// the data date and the user's account.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// One cell of the table at (Col, Row). NewRow: the cell ends its row; Done:
// the cell is the table's last (it ends its row too).
using TClipboardCell = std::function<QString(int col, int row, bool& newRow, bool& done)>;

// The width a text-file column takes when the screen gives none.
constexpr int kDefaultClipboardColWidth = 25;

// The maker's notice, naming the year of the program's data date.
QString MakerNoticeLine();

// The lines of the copy; no AccountNumber means no account identity ("NA").
QStringList ClipboardLines(QChar separator, const QList<uint8_t>& colWidths, const TClipboardCell& cell,
                           const QDate& today, const QDate& dataDate, const std::optional<QString>& accountNumber);

// The lines as the clipboard gets them: each ended by CR LF.
QString ClipboardText(const QStringList& lines);
