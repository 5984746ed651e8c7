#pragma once
// Builds the sample occupational wage data of the data library and the
// sample sibling program's positions from the public data in data/oes (BLS
// OES May 2018 wages and area definitions, SOC titles and definitions) and
// the sample area data (data/geo):
// - one wage area per county of the sample: its MSA or New England NECTA,
//   else its state; per state, the nation, and synthetic areas for the
//   Canadian provinces, Canada and the United Kingdom;
// - Level I and Level IV wages derived as the Department of Labor derives
//   them (near the 17th and 67th percentiles), from the national
//   percentiles, and for areas that publish only a mean by that
//   occupation's national distribution;
// - the occupations with their definitions as rich text;
// - the U.S. ZIP codes with the nearest sample city, and synthetic
//   Canadian and U.K. postal codes for the sample's cities there;
// - positions from the SOC titles, with synthetic codes.

#include "prevwagewriters.h"
#include "samplebuilder.h"

namespace mkdata {

struct PrevWageSample {
    QString dataDate; // "mm/dd/yyyy", the library's data date
    std::vector<OesArea> areas;
    std::vector<OesWage> wages;
    std::vector<SocEntry> occupations;
    std::vector<ZipEntry> zips;
    std::vector<Position> positions;
};

PrevWageSample BuildPrevWageSample(const SampleData& areaData, const QString& oesFolder, const QString& geoFolder);
// The library's "PL" files and data date, and the sibling's position files.
void WritePrevWageSample(const PrevWageSample& sample, const QString& libraryFolder, const QString& siblingFolder);

// Percentile P (between 10 and 90) of an occupation's wages, by straight
// lines between the published 10th, 25th, 50th, 75th and 90th percentiles.
double InterpolatedPercentile(const std::array<double, 5>& published, double p);

} // namespace mkdata
