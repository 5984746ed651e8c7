// How fast the whole-drive search walks a folder tree: a tree of 10,000
// files in 1,000 folders searched for a name it does not hold, so every
// folder and file is visited.
#include "foundation/drivesearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QTemporaryDir& Tree()
{
    static QTemporaryDir tree;
    static bool built = false;
    if (!built) {
        built = true;
        for (int top = 0; top < 20; ++top)
            for (int sub = 0; sub < 50; ++sub) {
                const QString folder = tree.path() + QStringLiteral("/t%1/s%2").arg(top).arg(sub);
                QDir().mkpath(folder);
                for (int file = 0; file < 10; ++file) {
                    QFile f(folder + QStringLiteral("/file%1.dat").arg(file));
                    f.open(QIODevice::WriteOnly);
                }
            }
    }
    return tree;
}

void BM_SearchWholeTree(benchmark::State& state)
{
    const QString root = Tree().path();
    for (auto _ : state) {
        QString folder;
        QString foundName;
        SearchFolderTreeForFiles(root, {QStringLiteral("qel.exe")}, QStringLiteral("*.*"), {}, foundName,
                                 faReadOnly | faHidden | faArchive, folder);
        benchmark::DoNotOptimize(folder);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SearchWholeTree)->Unit(benchmark::kMillisecond);

} // namespace
