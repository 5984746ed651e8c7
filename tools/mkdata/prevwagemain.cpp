// mkprevwage: writes the sample occupational wage data of the data library
// and the sample sibling program's position files.
//   mkprevwage <data/geo folder> <data/oes folder> <library folder> <sibling folder>

#include "prevwagebuilder.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: mkprevwage <geo folder> <oes folder> <library folder> <sibling folder>\n");
        return 2;
    }
    const mkdata::SampleData areas = mkdata::BuildSample(args[1]);
    const mkdata::PrevWageSample sample = mkdata::BuildPrevWageSample(areas, args[2], args[1]);
    mkdata::WritePrevWageSample(sample, args[3], args[4]);
    std::printf("mkprevwage: %zu area keys, %zu wages, %zu occupations, %zu postal codes, %zu positions\n",
                sample.areas.size(), sample.wages.size(), sample.occupations.size(), sample.zips.size(),
                sample.positions.size());
    return 0;
}
