// mkdata: writes the sample area data set into a program folder.
//   mkdata <folder of data/geo CSV files> <output folder>

#include "samplebuilder.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkdata <csv folder> <output folder>\n");
        return 2;
    }
    const mkdata::SampleData data = mkdata::BuildSample(args[1]);
    mkdata::WriteSample(data, args[2]);
    std::printf("mkdata: %zu countries, %zu states, %zu counties, %zu cities\n", data.countries.size(),
                data.states.size(), data.counties.size(), data.cities.size());
    return 0;
}
