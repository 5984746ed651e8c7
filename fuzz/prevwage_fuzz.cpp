// Feeds arbitrary bytes to the readers of the occupational wage files, the
// ZIP-code file and the sibling's position files, as each of those files,
// and to the area-name rule. The first byte picks a wage area's data offset
// and the records asked for. The only failures a file may cause are the
// readers' own errors (damaged file, read error, "Error reading OES data
// file."); anything else is a finding.

#include "platform/cp1252.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "screens/prevwage/model/prevwagefiles.h"

#include <cstddef>
#include <cstdint>

namespace {

template <typename Read>
void Guarded(Read read)
{
    try {
        read();
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    Guarded([&] {
        TMemorySource file(QStringLiteral("ZPOesAreas.dat"), bytes);
        TOesAreaList areas;
        ReadOesAreaIndex(file, areas, [](int64_t done, int64_t total) {
            if (done < 0 || done > total)
                __builtin_trap();
        });
        // Every area's wages, read from the same bytes as a wage file.
        TMemorySource wages(QStringLiteral("ZpOesData.dat"), bytes);
        for (int i = 0; i < areas.Count() && i < 64; ++i)
            Guarded([&] {
                std::vector<TOesDataRec> records;
                ReadOesRecords(wages, *areas.Rec(i), file.Name(), records, {});
                for (const TOesDataRec& rec : records)
                    if (rec.areaCode != areas.Rec(i)->areaCode)
                        __builtin_trap();
            });
    });
    Guarded([&] {
        // A wage area of the fuzzer's choice over the bytes as wages.
        TOesAreaRec area;
        area.dataOffset = int32_t(mode) * 26 - 26 * 8;
        if (bytes.size() >= 8)
            area.areaCode = ParseOesDataRec(bytes.leftJustified(kOesDataRecSize, '\0').constData()).areaCode;
        TMemorySource wages(QStringLiteral("ZpOesData.dat"), bytes);
        std::vector<TOesDataRec> records;
        ReadOesRecords(wages, area, QStringLiteral("ZPOesAreas.dat"), records, {});
    });
    Guarded([&] {
        TMemorySource index(QStringLiteral("ZPSocDes.idx"), bytes);
        TSocDesList list;
        ReadSocDescriptionIndex(index, list, {});
        TMemorySource texts(QStringLiteral("ZpSocDes.Dat"), bytes);
        for (int i = 0; i < list.Count(); ++i)
            Guarded([&] {
                const TSocDesRec* rec = list.Rec(i);
                if (rec->title.len > 200 || ReadSocDescription(texts, *rec).size() != rec->desLength)
                    __builtin_trap();
            });
    });
    Guarded([&] {
        TZipCodeFile zips(std::make_unique<TMemorySource>(QStringLiteral("zipdata.dat"), bytes));
        for (const char* code : {"10001", "", "ZZZZZZZ", "M5V2T6"}) {
            TZipCodeFileRec rec;
            const int found = zips.FindClosest(QString::fromLatin1(code), rec);
            if (found >= zips.Count() || (found < 0 && zips.Count() > 0))
                __builtin_trap();
        }
    });
    Guarded([&] {
        TMemorySource pdt(QStringLiteral("ZudodIda.pdt"), bytes);
        for (int n : {int(mode) - 128, 0, 1, 2, int(mode)})
            Guarded([&] { ReadPdtRecord(pdt, n); });
    });
    const TPositionRec position = ParsePositionRec(bytes);
    if (position.title.size() > kPositionTitleLength)
        __builtin_trap();

    const QString name = FromCp1252(bytes.left(200));
    if (CapitalizeAreaName(name, (mode & 1) != 0).size() != name.size())
        __builtin_trap();
    return 0;
}
