/*
 * Keeps the user-defined averages in a record file: a header holding one date, then fixed-size
 * records, each with a name, a count, a block of area names and the averaged city record.
 * CreateAverage builds an average from the owner's city list. SaveToDisk writes one record in
 * place through WriteAtOrUndo, and a deletion blanks only the name, so the area names stay on disk
 * and the record can be restored from Deleted through Update. At start-up LoadData must convert an
 * old-layout file before LoadRecords reads records at the current stride. LoadRecords then
 * rebuilds each average when the header date differs from the data date and inserts it into this
 * list and the owner's city list.
 */
#include "useraves.h"

#include "areatextfiles.h"
#include "arearecordio.h"
#include "counties.h"
#include "countries.h"
#include "mardodata.h"
#include "states.h"
#include "useravefile.h"

#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/myfilestream.h"
#include "foundation/textformat.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

const QString kUserAvesFileName = QStringLiteral("VERIDURI.USR");

namespace {

const QString kBackupName = QStringLiteral("VERIDURIUSR.BAK");
const QString kConversionTempName = QStringLiteral("VeridUriUsr.@@@");
const QString kOldLayoutBackupName = QStringLiteral("VeridUriUsr01-11.bak");
// Stripped by StoredAverageName and appended again to find an average by its full name in both
// city lists.
const QString kUserDefinedSuffix = QStringLiteral(", User-Defined");
const QString kDamagedRecord = QStringLiteral("User-defined averages file (\"VERIDURI.USR\") is damaged.");
const QString kOldLayoutRefused =
    QStringLiteral("The User-Defined Average file (\"VERIDURI.USR\") has not been converted to the current layout, "
                   "so it cannot be changed.");

void ShowError(const QString& message)
{
    MessageDialog(QString(), message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// Runs Step; a failure is shown with Consequence below its message. The
// averages' own errors end the operation with false; any other failure is
// passed on after it is shown.
template <typename Step>
bool ShowingFailures(const QString& consequence, Step step)
{
    try {
        step();
        return true;
    } catch (const EUserAveError& e) {
        ShowError(e.Message() + QStringLiteral("\r\n\r\n") + consequence);
        return false;
    } catch (const Exception& e) {
        ShowError(e.Message() + QStringLiteral("\r\n\r\n") + consequence);
        throw;
    }
}

QByteArray ReadAt(TMyFileStream& file, int64_t offset, int64_t size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    file.Seek(offset, TSeekOrigin::soBeginning);
    file.ReadBuffer(bytes.data(), size);
    return bytes;
}

void WriteAt(TMyFileStream& file, int64_t offset, const QByteArray& bytes)
{
    file.Seek(offset, TSeekOrigin::soBeginning);
    file.WriteBuffer(bytes.constData(), bytes.size());
}

// The store is changed in place, record by record, so every change is one
// write that is whole or undone: the bytes it covers are kept in memory
// first, and a write that fails is undone by cutting the file back to its
// old length and writing those bytes back. Neither step needs free room (a
// copy of the file to restore from would need a whole file's worth, which a
// full disk does not have), so a refused change leaves the file byte for
// byte as it was, and the failure, with the system's reason, passes on.
void WriteAtOrUndo(TMyFileStream& file, int64_t offset, const QByteArray& bytes)
{
    // The old length is taken before writing, so the undo knows where to cut. Only bytes that lay
    // inside the old file are kept. For example, with oldSize 1000, a 300-byte write at offset 900
    // keeps bytes 900 to 999, and the 200 new bytes past the old end go with the cut.
    const int64_t oldSize = file.Size();
    const QByteArray covered =
        offset < oldSize ? ReadAt(file, offset, std::min<int64_t>(bytes.size(), oldSize - offset)) : QByteArray();
    try {
        WriteAt(file, offset, bytes);
    } catch (const EStreamError&) {
        // A failed restore is swallowed so that the bare throw below still rethrows the write's
        // own stream error.
        try {
            file.SetSize(oldSize);
            WriteAt(file, offset, covered);
        } catch (const EStreamError&) {
            // The write's own failure is the one to report.
        }
        throw;
    }
}

// Where a new record goes when no free one is reused: after the last whole
// record. A record cut short by a write that never finished (older versions
// wrote in place without undoing) is written over, never appended after.
int64_t EndOfWholeRecords(int64_t fileSize)
{
    // Integer division drops a partial tail. For example, a file holding the header, two records
    // and 5 more bytes gives the header size plus two record sizes, so the 5 bytes are written
    // over.
    return kUserAveHeaderSize + (fileSize - kUserAveHeaderSize) / kUserAveRecordSize * kUserAveRecordSize;
}

double ReadHeaderDate(TMyFileStream& file)
{
    const QByteArray header = ReadAt(file, 0, kUserAveHeaderSize);
    ByteReader in(header);
    return in.F64();
}

// The header holds only the date. LoadRecords compares it with CurrentDataDate, and ConvertOldFile
// compares it with kCurrentLayoutDate.
QByteArray HeaderBytes(double date)
{
    ByteWriter out;
    out.F64(date);
    return out.Bytes();
}

// Only the name field, cut to 60 characters. SaveToDisk writes it alone for an empty name, which
// blanks a record's name and leaves its count and area names in place for a later restore.
QByteArray NameBytes(const QString& name)
{
    TAreaString field;
    field.Assign(name.left(60));
    ByteWriter out;
    field.Write(out);
    return out.Bytes();
}

QByteArray CityRecBytes(const TCityDataRec& rec)
{
    ByteWriter out;
    WriteCityDataRec(out, rec);
    return out.Bytes();
}

// Separators are empty entries, so only real area names count. For example, one country and one
// city, with the three separators between them, give 2.
int NamedEntries(const TUserAveDiskData& strs)
{
    int count = 0;
    for (const TAreaString& area : strs)
        count += area.IsEmpty() ? 0 : 1;
    return count;
}

} // namespace

// When the suffix appears anywhere in the name, the name is cut at its first comma. The round trip
// through TAreaString gives the text exactly as the 8-bit field would store it.
QString StoredAverageName(const QString& name)
{
    QString own = name;
    if (own.contains(kUserDefinedSuffix, Qt::CaseInsensitive))
        own.truncate(own.indexOf(QLatin1Char(',')));
    TAreaString field;
    field.Assign(own);
    return field.Text();
}

// Areas kept as missing names count too, so they also count toward the limit of 100.
int AreaCount(const TAveAreaLists& areas)
{
    int count = 0;
    for (const QList<TAveArea>& group : areas)
        count += int(group.size());
    return count;
}

TUserAves::TUserAves(TMardoData* pOwner) : TCities(pOwner, false)
{
    FTypeName.clear();
    FTypeNamePlural = QStringLiteral("User-Defined Averages");
}

double TUserAves::CurrentDataDate() const
{
    return DateToDateTimeValue(ParseCountryFileDate(owner->countries->DataFileDate.Text()));
}

// Any group number other than the first three, agCities included, maps to the cities list.
TArea* TUserAves::GroupList(int group) const
{
    switch (group) {
    case agCountries: return owner->countries.get();
    case agStates: return owner->states.get();
    case agCounties: return owner->counties.get();
    default: return owner->cities.get();
    }
}

bool TUserAves::CreateAverage(const QString& name, const TAveAreaLists& areas, TCityDataRec& ave, int& cityCount)
{
    return ShowingFailures(QStringLiteral("Unable to create average."), [&] {
        // The limit of 100 areas plus three separators fills exactly the 103 entries of the disk
        // block.
        if (AreaCount(areas) > 100)
            throw EUserAveError(QStringLiteral("A maximum of 100 areas has been exceeded."));
        // Areas kept as missing names are left out of the sets, so they cover no city.
        std::array<std::set<int>, kAveAreaGroups> listed;
        for (int g = 0; g < kAveAreaGroups; ++g)
            for (const TAveArea& area : areas[size_t(g)])
                if (area.index != kMissingArea)
                    listed[size_t(g)].insert(area.index);

        // Reset so that the result never depends on what the caller passed in; ConvertOldFile
        // passes the record's stored city.
        ave = TCityDataRec{};
        cityCount = 0;
        bool averagesCovered = false;
        const TCities& cities = *owner->cities;
        for (int i = 0; i < cities.Count(); ++i) {
            const TCityDataRec& rec = *cities.Rec(i);
            // A listed state covers only the records whose county index is kStateLevelCounty; a
            // listed city matches by its index in the owner's city list.
            const bool covered = listed[agCountries].count(rec.cntryIdx) ||
                                 (listed[agStates].count(rec.stateIdx) && rec.countyIdx == kStateLevelCounty) ||
                                 listed[agCounties].count(rec.countyIdx) || listed[agCities].count(i);
            if (!covered)
                continue;
            // Other averages live in the same city list and are never summed. They cause an error
            // only when nothing else was covered.
            if (rec.userDef) {
                averagesCovered = true;
                continue;
            }
            // The first city sets the country, state and county. Later cities must share the
            // country, and a state or county that differs becomes -1.
            if (cityCount == 0) {
                ave.cntryIdx = rec.cntryIdx;
                ave.stateIdx = rec.stateIdx;
                ave.countyIdx = rec.countyIdx;
            } else {
                if (rec.cntryIdx != ave.cntryIdx)
                    throw EUserAveError(QStringLiteral("Averaging areas in more than one country is not allowed."));
                if (rec.stateIdx != ave.stateIdx)
                    ave.stateIdx = -1;
                if (rec.countyIdx != ave.countyIdx)
                    ave.countyIdx = -1;
            }
            ++cityCount;
            for (int level = 0; level < kSalLevelCount; ++level) {
                ave.salEq[level].coef = float(ave.salEq[level].coef + rec.salEq[level].coef);
                ave.salEq[level].intr = float(ave.salEq[level].intr + rec.salEq[level].intr);
                ave.colEq[level].coef = float(ave.colEq[level].coef + rec.colEq[level].coef);
                ave.colEq[level].intr = float(ave.colEq[level].intr + rec.colEq[level].intr);
            }
        }
        if (averagesCovered && cityCount == 0)
            throw EUserAveError(
                QStringLiteral("User-Defined Averages cannot be included when creating another User-Defined Average."));
        if (cityCount > 0) {
            for (int level = 0; level < kSalLevelCount; ++level) {
                // The sums become means. For example, two cities with coefficients 1.0 and 3.0
                // give 2.0.
                ave.salEq[level].coef /= float(cityCount);
                ave.salEq[level].intr /= float(cityCount);
                ave.colEq[level].coef /= float(cityCount);
                ave.colEq[level].intr /= float(cityCount);
            }
        } else {
            // No city was covered, so the average stays zeroed and is placed in the country at
            // USIdx.
            ave.cntryIdx = uint8_t(owner->countries->USIdx);
        }
        ave.userDef = true;
        ave.city.Assign(name.left(60));
    });
}

TUserAveDiskData TUserAves::AreasBlock(const TAveAreaLists& areas) const
{
    TUserAveDiskData block{};
    int entry = 0;
    // The groups are laid out in order, each followed by an empty separator except the last, and
    // writing stops at 103 entries. For example, one country and one city give [country, "", "",
    // "", city].
    for (int g = 0; g < kAveAreaGroups && entry < kUserAveAreaEntries; ++g) {
        for (const TAveArea& area : areas[size_t(g)]) {
            if (entry >= kUserAveAreaEntries)
                break;
            // A missing area keeps its stored name; a found one takes its full name from its
            // group's list.
            const QString name = area.index == kMissingArea ? area.name : GroupList(g)->FullAreaName(area.index, false);
            block[size_t(entry++)].Assign(name.left(60));
        }
        if (g < kAveAreaGroups - 1 && entry < kUserAveAreaEntries)
            block[size_t(entry++)] = TAreaString{};
    }
    return block;
}

void TUserAves::FindOnDisk(const QString& name, int64_t& fileSeek, int64_t& delSeek)
{
    int delFileIdx = -1;
    int count = 0;
    TUserAveDiskData strs{};
    FindOnDiskAndReturnStrs(name, fileSeek, delSeek, delFileIdx, count, strs);
}

void TUserAves::FindOnDiskAndReturnStrs(const QString& name, int64_t& fileSeek, int64_t& delSeek, int& DelFileIdx,
                                        int& Count, TUserAveDiskData& Strs)
{
    // Letter by letter without regard to case: upper-casing whole words
    // would change their length ("ß" becomes "SS") and miss the stored name.
    const QString sought = StoredAverageName(name);
    // -1 means not found. Count and Strs are changed only when the name is found.
    fileSeek = -1;
    delSeek = -1;
    DelFileIdx = -1;
    const QString path = DataPath(kUserAvesFileName);
    // When there is no file, nothing is found and no error is raised.
    if (!QFileInfo(path).isFile())
        return;
    TMyFileStream file(path, fmOpenRead | fmShareDenyNone);
    const int64_t size = file.Size();
    for (int64_t index = 0;; ++index) {
        const int64_t offset = UserAveRecordOffset(index);
        if (offset >= size)
            return;
        // Only a name field cut short counts as damage here.
        if (size - offset < kUserAveNameSize)
            throw EUserAveError(kDamagedRecord);
        const QByteArray nameBytes = ReadAt(file, offset, kUserAveNameSize);
        ByteReader in(nameBytes);
        TAreaString stored;
        stored.Read(in);
        if (stored.IsEmpty()) {
            // An empty name marks a free record. delSeek ends as the last free record met before
            // the match or the end.
            delSeek = offset;
            continue;
        }
        if (stored.Text().compare(sought, Qt::CaseInsensitive) != 0)
            continue;
        fileSeek = offset;
        DelFileIdx = int(index);
        // A record begins with the name, then a 16-bit count, then the 103 area names; this reads
        // up to the city record.
        const QByteArray rest = ReadAt(file, offset, kUserAveCityOffset);
        ByteReader record(rest);
        record.Skip(kUserAveNameSize);
        Count = record.U16();
        for (TAreaString& area : Strs)
            area.Read(record);
        return;
    }
}

void TUserAves::SaveToDisk(const QString& defName, const TAveAreaLists& areas, const TCityDataRec& rec, int cityCount,
                           int64_t fileSeek, int64_t delSeek)
{
    Q_UNUSED(cityCount); // the count field holds the number of areas listed
    const QString path = DataPath(kUserAvesFileName);
    const bool exists = QFileInfo(path).isFile();
    // A copy of the file as it was, for the user, where there is room for
    // it: a failed change is undone without it (WriteAtOrUndo).
    if (exists)
        CopyFileByStreams(path, DataPath(kBackupName), false);
    // With an empty defName only the name field is written, at fileSeek.
    QByteArray bytes = NameBytes(defName);
    if (!defName.isEmpty()) {
        TUserAveFileRecord record;
        record.name.Assign(defName.left(60));
        record.areas = AreasBlock(areas);
        record.count = uint16_t(NamedEntries(record.areas));
        record.city = rec;
        bytes = UserAveRecordBytes(record);
    }
    int64_t position = kUserAveHeaderSize;
    try {
        // An existing file is opened exclusively, so no other reader sees a half-done change; a
        // missing one is created.
        TMyFileStream file(path, exists ? uint16_t(fmOpenReadWrite | fmShareExclusive) : uint16_t(fmCreate));
        if (file.Size() <= kUserAveHeaderSize) {
            // The header and the first record go in one write.
            WriteAtOrUndo(file, 0, HeaderBytes(CurrentDataDate()) + bytes);
        } else {
            // Records of the old layout are shorter: writing at the
            // current stride would corrupt them.
            if (ReadHeaderDate(file) < kCurrentLayoutDate)
                throw EUserAveError(kOldLayoutRefused);
            // A record of the same name is rewritten in place; otherwise the last free record is
            // reused; otherwise the record goes after the last whole record.
            position = fileSeek != -1 ? fileSeek : delSeek != -1 ? delSeek : EndOfWholeRecords(file.Size());
            WriteAtOrUndo(file, position, bytes);
        }
    } catch (const EStreamError&) {
        // A store this save made and could not fill goes again.
        if (!exists)
            QFile::remove(path);
        throw;
    }
    // A deleted average whose record is now reused can no longer be restored.
    if (!defName.isEmpty() && fileSeek == -1) {
        // The record's index from its byte position. For example, the header size plus three
        // record sizes gives 3, and Deleted entries with fileIdx 3 are dropped.
        const int reused = int((position - kUserAveHeaderSize) / kUserAveRecordSize);
        // The list is walked backwards so that removeAt never skips an entry.
        for (qsizetype i = Deleted.size() - 1; i >= 0; --i)
            if (Deleted[i].fileIdx == reused)
                Deleted.removeAt(i);
    }
    BackupCopy(path, QStringLiteral("ZD"));
}

void TUserAves::MakeList(TAveAreaLists& areas, const TUserAveDiskData& strs, bool create, bool& allFound, bool LoadAll)
{
    // Without create, found areas are appended to what the lists already hold.
    if (create)
        for (QList<TAveArea>& group : areas)
            group.clear();
    int group = 0;
    for (const TAreaString& entry : strs) {
        if (entry.IsEmpty()) {
            // Each empty entry moves to the next group. The empties after the cities end the walk,
            // because the group number passes the last group.
            if (++group >= kAveAreaGroups)
                break;
            continue;
        }
        const QString name = entry.Text();
        int found = -1;
        if (GroupList(group)->Find(name, true, false, found)) {
            areas[size_t(group)].append({name, found});
        } else {
            // allFound is only ever cleared here, so the caller must set it to true first.
            allFound = false;
            if (LoadAll)
                areas[size_t(group)].append({name, kMissingArea});
        }
    }
}

int TUserAves::LoadFromDisk(const QString& defName, TAveAreaLists& areas, bool& allFound, bool LoadAll)
{
    int64_t fileSeek = -1, delSeek = -1;
    int delFileIdx = -1, count = 0;
    TUserAveDiskData strs{};
    FindOnDiskAndReturnStrs(defName, fileSeek, delSeek, delFileIdx, count, strs);
    // When the average is not found, areas and allFound are left untouched.
    if (fileSeek == -1)
        return 0;
    allFound = true;
    MakeList(areas, strs, true, allFound, LoadAll);
    return AreaCount(areas);
}

int TUserAves::IndexOfName(const QString& name) const
{
    // A linear search that returns the first record whose key matches.
    const QString key = CompareKey(StoredAverageName(name));
    for (int i = 0; i < Count(); ++i)
        if (CompareKey(Rec(i)->city.Text()) == key)
            return i;
    return -1;
}

bool TUserAves::AllAreasExist(const TCityDataRec& cityInfo)
{
    if (!cityInfo.userDef)
        return true;
    int64_t fileSeek = -1, delSeek = -1;
    int delFileIdx = -1, count = 0;
    TUserAveDiskData strs{};
    FindOnDiskAndReturnStrs(cityInfo.city.Text(), fileSeek, delSeek, delFileIdx, count, strs);
    // An average that is not on disk, or that lists no named area, is reported as not whole.
    if (fileSeek == -1 || count < 1)
        return false;
    int group = 0;
    for (const TAreaString& entry : strs) {
        if (entry.IsEmpty()) {
            if (++group >= kAveAreaGroups)
                break;
            continue;
        }
        int found = -1;
        // Countries are never looked up; only states, counties and cities must still exist.
        if (group > agCountries && !GroupList(group)->Find(entry.Text(), true, false, found))
            return false;
    }
    return true;
}

void TUserAves::AddToDeletedList(const TUserAveDiskData& AreaStrs, int Count, int FileIdx)
{
    // A record with no named areas has nothing to restore, so it is not listed.
    if (Count == 0)
        return;
    TDeletedUserDef entry;
    // The counter is raised first, so the first name is "(DELETED AVERAGE #001)".
    entry.name = QStringLiteral("(DELETED AVERAGE #%1)").arg(++DelUDANameIdx, 3, 10, QLatin1Char('0'));
    entry.areas = AreaStrs;
    entry.count = Count;
    entry.fileIdx = FileIdx;
    Deleted.append(entry);
}

void TUserAves::InsertIntoBothLists(const TCityDataRec& rec, int* idxInThisList)
{
    // The qualified calls reach the base-class method, which this class's own AddNewAverage hides
    // by name. The owner's list is filled first; only this list's index is returned.
    owner->cities->TCities::AddNewAverage(rec);
    const int idx = TCities::AddNewAverage(rec);
    if (idxInThisList)
        *idxInThisList = idx;
}

bool TUserAves::AddNewAverage(const QString& defName, const TAveAreaLists& areas, int& idx)
{
    TCityDataRec ave;
    int cityCount = 0;
    if (!CreateAverage(defName, areas, ave, cityCount))
        return false;
    // Not saved: the average is not added, so nothing is lost at the next start unseen.
    const bool saved = ShowingFailures(QStringLiteral("Error saving Average to disk."), [&] {
        int64_t fileSeek = -1, delSeek = -1;
        // A record of the same name is overwritten; otherwise a free record is reused.
        FindOnDisk(defName, fileSeek, delSeek);
        SaveToDisk(defName, areas, ave, cityCount, fileSeek, delSeek);
    });
    if (!saved)
        return false;
    InsertIntoBothLists(ave, &idx);
    return true;
}

bool TUserAves::Delete(const QString& defName)
{
    int64_t fileSeek = -1, delSeek = -1;
    int delFileIdx = -1, count = 0;
    TUserAveDiskData strs{};
    // The file is changed first: when that fails, the average stays.
    try {
        FindOnDiskAndReturnStrs(defName, fileSeek, delSeek, delFileIdx, count, strs);
        // An average that is not on disk is not removed from the lists either.
        if (fileSeek == -1)
            return false;
        // The empty name blanks only the name field at fileSeek, so the stored areas stay for a
        // later restore.
        SaveToDisk(QString(), {}, TCityDataRec{}, 0, fileSeek, -1);
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    const QString fullName = defName + kUserDefinedSuffix;
    owner->cities->TCities::Delete(fullName);
    TCities::Delete(fullName);
    // The record's index lets Update find the slot again, and SaveToDisk drops this entry once the
    // slot is reused.
    AddToDeletedList(strs, count, delFileIdx);
    return true;
}

bool TUserAves::Update(const QString& defName, const TAveAreaLists& areas, int DelIdx)
{
    TCityDataRec ave;
    int cityCount = 0;
    if (!CreateAverage(defName, areas, ave, cityCount))
        return false;
    int64_t offset = -1;
    if (DelIdx == -1) {
        int64_t delSeek = -1;
        // An average that is not on disk leaves offset at -1, and false comes back without a
        // message.
        FindOnDisk(defName, offset, delSeek);
    } else if (DelIdx >= 0 && DelIdx < Deleted.size()) {
        offset = UserAveRecordOffset(Deleted[DelIdx].fileIdx);
        // Only a record that is still free is restored.
        TMyFileStream file(DataPath(kUserAvesFileName), fmOpenRead | fmShareDenyNone);
        // A record past the file's end, or one whose name field starts with a nonzero byte, is not
        // restored. A DelIdx outside Deleted also leaves offset at -1.
        if (offset + kUserAveNameSize > file.Size() || ReadAt(file, offset, 1).at(0) != 0)
            offset = -1;
    }
    if (offset == -1)
        return false;
    // Stream failures are not caught here and pass on to the caller.
    SaveToDisk(defName, areas, ave, cityCount, offset, -1);
    if (DelIdx == -1) {
        const QString fullName = defName + kUserDefinedSuffix;
        owner->cities->TCities::Update(fullName, ave);
        TCities::Update(fullName, ave);
    } else {
        Deleted.removeAt(DelIdx);
        InsertIntoBothLists(ave, nullptr);
    }
    return true;
}

bool TUserAves::UpdateNamesFromTables(TUserAveDiskData& strs) const
{
    bool changed = false;
    int group = 0;
    for (TAreaString& entry : strs) {
        if (entry.IsEmpty()) {
            if (++group >= kAveAreaGroups)
                break;
            continue;
        }
        // Only county and city names are looked up in the rename tables; countries and states are
        // kept as stored.
        if (group < agCounties)
            continue;
        const QStringList& table = group == agCounties ? owner->counties->AreaNameUpdates : owner->cities->AreaNameUpdates;
        QString newName;
        if (FindNameUpdate(table, CompareKey(entry.Text()), newName)) {
            entry.Assign(newName.left(60));
            changed = true;
        }
    }
    // true only when some entry was renamed, so the caller writes the area block back only then.
    return changed;
}

void TUserAves::ConvertOldFile()
{
    const QString path = DataPath(kUserAvesFileName);
    const QString temp = DataPath(kConversionTempName);
    double header = 0;
    {
        TMyFileStream file(path, fmOpenRead | fmShareDenyNone);
        // A file too short to hold a header is left for LoadRecords.
        if (file.Size() < kUserAveHeaderSize)
            return;
        header = ReadHeaderDate(file);
    }
    if (header >= kCurrentLayoutDate)
        return;
    try {
        {
            TMyFileStream old(path, fmOpenReadWrite | fmShareExclusive);
            TMyFileStream converted(temp, fmCreate | fmShareExclusive);
            // The new file says from the start that it has the new layout, so
            // a load that stops before its end never converts it a second
            // time at the old record size. Its date, the first of that
            // layout, is older than the current data's, so the load still
            // rebuilds every average.
            WriteAt(converted, 0, HeaderBytes(kCurrentLayoutDate));
            // Only whole old-size records are read, and a partial tail is dropped.
            for (int64_t offset = kUserAveHeaderSize; offset + kOldUserAveRecordSize <= old.Size();
                 offset += kOldUserAveRecordSize) {
                const QByteArray bytes = ReadAt(old, offset, kOldUserAveRecordSize);
                ByteReader in(bytes);
                TUserAveFileRecord record = ReadUserAveRecord(in, false);
                if (UpdateNamesFromTables(record.areas))
                    WriteAtOrUndo(old, offset + kUserAveNameSize + 2, UserAveAreasBytes(record.areas));
                // Deleted records are not carried into the new file.
                if (record.name.IsEmpty())
                    continue;
                TAveAreaLists lists;
                bool allFound = true;
                MakeList(lists, record.areas, true, allFound, false);
                int cityCount = 0;
                // An average that can no longer be built shows its failure and is left out.
                if (!CreateAverage(record.name.Text(), lists, record.city, cityCount))
                    continue;
                record.count = uint16_t(NamedEntries(record.areas));
                WriteAt(converted, converted.Size(), UserAveRecordBytes(record));
            }
            // The new file is flushed to disk before it replaces the old one.
            converted.FlushToDisk();
        }
        // The old file is kept as a copy, then replaced in one step.
        const bool replaced = CopyFileByStreams(path, DataPath(kOldLayoutBackupName), false) &&
                              std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
        if (!replaced) {
            ShowError(QStringLiteral("Error updating user average file from 01/11 to 04/11"));
            throw EUserAveError(QStringLiteral("Error updating user average file from 01/11 to 04/11"));
        }
    } catch (const Exception&) {
        QFile::remove(temp);
        throw EUserAveError(QStringLiteral("Unable to process out-of-date user file."));
    }
    QFile::remove(temp);
}

void TUserAves::LoadRecords()
{
    const QString path = DataPath(kUserAvesFileName);
    TMyFileStream file(path, fmOpenReadWrite | fmShareExclusive);
    if (file.Size() == 0)
        return;
    // Only the whole part of the stored date is compared with the data date.
    const double headerDate = std::floor(ReadHeaderDate(file));
    const double dataDate = CurrentDataDate();
    // Asked once a load; No stops it where the damage is.
    bool repair = false;
    const auto confirmRepair = [&repair] {
        if (repair)
            return;
        const int answer = MessageDialog(
            QString(), QStringLiteral("User-Defined Average file (\"VERIDURI.USR\") is damaged. Attempt repair?"),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, 0);
        if (answer != mrYes)
            throw EUserAveError(QStringLiteral("Damaged file."));
        repair = true;
    };
    // Records are read at the current stride, which holds because LoadData runs ConvertOldFile
    // first.
    for (int p = 0;; ++p) {
        const int64_t offset = UserAveRecordOffset(p);
        if (offset >= file.Size())
            break;
        if (file.Size() - offset < kUserAveRecordSize) {
            // A record cut short by a write that never finished: the repair
            // cuts it off, and the averages before it stay.
            confirmRepair();
            file.SetSize(offset);
            break;
        }
        const QByteArray bytes = ReadAt(file, offset, kUserAveRecordSize);
        ByteReader in(bytes);
        TUserAveFileRecord record = ReadUserAveRecord(in, true);
        // Renamed areas are written back at once, just after the name and the 2-byte count.
        if (UpdateNamesFromTables(record.areas))
            WriteAtOrUndo(file, offset + kUserAveNameSize + 2, UserAveAreasBytes(record.areas));
        if (record.name.IsEmpty()) {
            // The record's index is kept, so Update can restore the record into the same slot.
            AddToDeletedList(record.areas, record.count, p);
            continue;
        }
        const QString name = record.name.Text();
        // A record whose name and city name differ counts as damage. Once a repair is accepted,
        // this and every later record are rebuilt.
        if (record.city.city.Text() != name)
            confirmRepair();
        if (headerDate != dataDate || repair) {
            TCityDataRec rec = record.city;
            rec.city.Assign(name);
            TAveAreaLists lists;
            bool allFound = true;
            MakeList(lists, record.areas, true, allFound, false);
            int cityCount = 0;
            TCityDataRec ave;
            // When rebuilding fails, the name is blanked on disk and the record goes to Deleted.
            // Its stored city record, under the record's name, is still written below.
            if (CreateAverage(name, lists, ave, cityCount)) {
                rec = ave;
                InsertIntoBothLists(rec, nullptr);
            } else {
                WriteAtOrUndo(file, offset, NameBytes(QString()));
                AddToDeletedList(record.areas, record.count, p);
            }
            WriteAtOrUndo(file, offset + kUserAveCityOffset, CityRecBytes(rec));
        } else {
            InsertIntoBothLists(record.city, nullptr);
        }
    }
    // Written last: the next load rebuilds nothing unless the data date changes. An unaccepted
    // repair throws before this, so the old date stays.
    WriteAtOrUndo(file, 0, HeaderBytes(dataDate));
}

void TUserAves::LoadData()
{
    const QString path = DataPath(kUserAvesFileName);
    // No file is normal: there are no averages yet.
    if (!QFileInfo::exists(path))
        return;
    try {
        // Conversion must come first, because LoadRecords reads at the current record size.
        // Failures are shown here and not passed on.
        ConvertOldFile();
        LoadRecords();
    } catch (const Exception& e) {
        ShowError(QStringLiteral("Error loading User-Defined Averages.\r\n\r\n") + e.Message());
    }
}
