#pragma once
// A small data library and sibling folder, written with the sample
// generator's own writers, for the area fixture's places: wage areas for
// Middlesex County (Boston), Massachusetts, Saint Louis city, the nation,
// Canada, Ontario and the United Kingdom (none for Quebec); four
// occupations (none for 272011, which has wages); three positions.

#include "prevwagebuilder.h"
#include "support/testfolder.h"

#include <QDate>

// Area codes of the fixture's wage areas.
namespace pw {
constexpr int64_t Canada = 30000000, Ontario = 30000135, UnitedKingdom = 192000000, Boston = 71650,
                  Massachusetts = 25, SaintLouis = 41180, UnitedStates = 99;
}

struct PrevWageFixture {
    PrevWageFixture();
    mkdata::PrevWageSample sample;
    // Writes the library to Folder/Library (its files in "PL") and the
    // sibling to Folder/Sibling, with a stand-in for the position library
    // unless PositionLibrary names the real one to copy; returns the
    // library's path.
    QString Write(const TestFolder& folder, const QString& library = QStringLiteral("platform"),
                  const QString& sibling = QStringLiteral("zudodida"), const QString& positionLibrary = QString()) const;
};
