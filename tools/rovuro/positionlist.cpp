/*
 * Keeps one list of positions for the whole library: LoadPositions empties it and refills it from
 * a tab-separated file in the folder, and the lookups read it. Pointers the lookups return go
 * stale on the next load.
 */
#include "positionlist.h"

#include <QFile>

namespace rovuro {

namespace {

std::vector<Position> positions;
constexpr int kFieldCount = 9;

} // namespace

void LoadPositions(const QString& folder)
{
    positions.clear();
    QFile file(folder + QStringLiteral("ZudodIda.pos"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() != kFieldCount)
            continue;
        Position p;
        bool ok = false;
        p.number = fields[0].toInt(&ok);
        // Only the next number in sequence is kept, so positions[n-1] holds number n for
        // PositionByNumber; for lines numbered 1, 2, 4, 3, the 4 is skipped and the 3 kept.
        if (!ok || p.number != int(positions.size()) + 1)
            continue;
        p.title = fields[1];
        p.jobNumber = fields[2].toInt();
        p.code = fields[3].toInt();
        p.altNumber = fields[4].toInt();
        p.socNumber = fields[5].toInt();
        // An empty field gives '1', and a first character outside Latin-1 becomes 0.
        p.svpDigit = fields[6].isEmpty() ? '1' : char(fields[6][0].toLatin1());
        p.altTitles = fields[7].split(QLatin1Char('|'), Qt::SkipEmptyParts);
        p.longDescription = fields[8].toLatin1();
        positions.push_back(p);
    }
}

const std::vector<Position>& Positions()
{
    return positions;
}

const Position* PositionByNumber(int number)
{
    if (number < 1 || number > int(positions.size()))
        return nullptr;
    return &positions[size_t(number - 1)];
}

const Position* PositionByTitle(const QString& title)
{
    const QString wanted = title.trimmed();
    // Every main title is tried before any alternate, so a main title wins over an earlier
    // position's alternate title.
    for (const Position& p : positions)
        if (p.title.compare(wanted, Qt::CaseInsensitive) == 0)
            return &p;
    for (const Position& p : positions)
        for (const QString& alternate : p.altTitles)
            if (alternate.compare(wanted, Qt::CaseInsensitive) == 0)
                return &p;
    return nullptr;
}

} // namespace rovuro
