#pragma once
// Builds the sample area data set from the public place data in data/geo:
// real countries, states, counties and cities with synthetic salary and
// cost-of-living figures (deterministic, plausible, and not statistics).

#include "layoutwriters.h"

#include <QHash>
#include <QStringList>

namespace mkdata {

struct SampleData {
    QString dataDate;
    std::vector<Country> countries;
    std::vector<State> states;
    std::vector<County> counties;
    std::vector<City> cities;
    QStringList minimumWageLines;
    QStringList nameUpdateLines;
    QByteArray surveyFile; // "VeridUri.sva"; the states hold its sections' places
};

// One row of a CSV file with a header line, by column name.
using Row = QHash<QString, QString>;
// The rows of a UTF-8 CSV file (RFC 4180 quoting); a missing or empty file
// ends the program.
std::vector<Row> ReadCsv(const QString& path);

SampleData BuildSample(const QString& csvFolder);
void WriteSample(const SampleData& data, const QString& outFolder);

// The order of the area files: upper case (a to z only) after the accented
// letters are replaced by plain ones.
QString SortKey(const QString& fullName);

} // namespace mkdata
