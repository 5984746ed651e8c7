#pragma once
// The positions of the sample sibling program, read from "ZudodIda.pos" in
// its folder (UTF-8 text, one position a line, fields separated by tabs:
// number, title, job number, code, alternate number, SOC, SVP digit,
// alternate titles joined by "|", long description as rich text).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace rovuro {

struct Position {
    int number = 0;
    QString title;
    int32_t jobNumber = 0;
    int32_t code = 0;
    int32_t altNumber = 0;
    int32_t socNumber = 0;
    char svpDigit = '1';
    QStringList altTitles;
    QByteArray longDescription;
};

// Reads the list of Folder; an unreadable file leaves no positions, and a
// line that does not parse is skipped.
void LoadPositions(const QString& folder);
const std::vector<Position>& Positions();
// Position Number (from 1); none when there is no such position.
const Position* PositionByNumber(int number);
// The position whose title or an alternate title is Title (letter case
// aside).
const Position* PositionByTitle(const QString& title);

} // namespace rovuro
