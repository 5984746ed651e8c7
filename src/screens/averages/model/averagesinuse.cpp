/*
 * Goes through each copy the program holds of an area: the global base and destination cities,
 * then the comparison list's base city and rows. Any copy of a user-defined average whose name was
 * changed in the editor is read again from the TUserAves store. If the average is no longer
 * stored, the copy is replaced by a default city from the copy's own country and county, and the
 * replacement is recorded with the place it was in. All replacements are shown in one message and
 * returned in that same order.
 */
#include "averagesinuse.h"

#include "screens/comparison/model/citytable.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/useraves.h"
#include "foundation/messagedialog.h"
#include "foundation/textformat.h"


namespace {

// Reads the copies of the changed averages again, and collects where a
// deleted one gave way.
class TAverageRereader {
public:
    explicit TAverageRereader(const QStringList& changedNames)
    {
        // Changed builds its key the same way from a copy's name, so the two forms are compared
        // alike.
        for (const QString& name : changedNames)
            changed_ << CompareKey(StoredAverageName(name));
    }

    bool Changed(const TCityDataRec& inUse) const
    {
        // Only records flagged userDef are reread; a database city that happens to share a changed
        // name is left alone.
        return inUse.userDef && changed_.contains(CompareKey(StoredAverageName(inUse.city.Text())));
    }

    // The average as it is stored now, or (deleted) its country's national
    // average; both named in full.
    TCityDataRec Reread(const TCityDataRec& inUse, const QString& where)
    {
        const TUserAves& aves = *MardoData->userAves;
        // A negative index means the store no longer has the average, which counts as deleted.
        const int stored = aves.IndexOfName(inUse.city.Text());
        TCityDataRec rec{};
        QString name;
        if (stored >= 0) {
            rec = *aves.Rec(stored);
            name = aves.FullAreaName(stored, false);
        } else {
            const TCities& cities = *MardoData->cities;
            // The replacement is chosen from the old copy's country and county indices, so it
            // stays in the same country.
            rec = cities.GetDefaultDestCity(inUse.cntryIdx, inUse.countyIdx);
            name = cities.FullAreaNamePtr(&rec, false);
            replacements << TAverageReplacement{where, inUse.city.Text(), name};
        }
        // The full name is cut to kTableNameLength before it goes into the record's city field.
        rec.city.Assign(name.left(kTableNameLength));
        return rec;
    }

    // Rereads Rec when it is a changed average; true when it did.
    bool RereadInPlace(TCityDataRec& rec, const QString& where)
    {
        if (!Changed(rec))
            return false;
        rec = Reread(rec, where);
        return true;
    }

    QList<TAverageReplacement> replacements;

private:
    QStringList changed_;
};

void RereadComparisonList(TCityTable& table, TAverageRereader& rereader)
{
    TCityTable::TBatch batch(table);
    bool any = false;
    // The base is reread on a copy and set through SetBaseCity only when it changed.
    TCityDataRec base = table.BaseCity;
    if (rereader.RereadInPlace(base, QStringLiteral("Comparison list base city"))) {
        table.SetBaseCity(base);
        any = true;
    }
    // Every slot up to the capacity is visited; Row returns null for an empty one.
    for (int row = 0; row < kCityTableCapacity; ++row) {
        const TCityTableRec* rec = table.Row(row);
        if (!rec || !rereader.Changed(rec->Data))
            continue;
        // Comparing the count before and after tells a replaced row apart from one that was only
        // reread.
        const qsizetype replaced = rereader.replacements.size();
        const TCityDataRec now = rereader.Reread(
            rec->Data, QStringLiteral("Comparison list row ") + IntToText(0, false, true, row + 1));
        // The row keeps the ZIP code an import gave it.
        const QString zip = rec->ZipCode.Text();
        table.SetCityRow(row, now);
        table.SetRowZipCode(row, zip);
        // The file names the row's area: another area there is a change.
        if (rereader.replacements.size() > replaced)
            table.Modified = true;
        any = true;
    }
    // The list is recalculated once, after all changes, and only if some copy was reread.
    if (any)
        table.CalcAllRows();
}

} // namespace

QList<TAverageReplacement> RereadAveragesInUse(const QStringList& ChangedNames)
{
    // Without names or loaded data nothing is reread and an empty list is returned.
    if (ChangedNames.isEmpty() || !MardoData)
        return {};
    TAverageRereader rereader(ChangedNames);
    // The order of these calls is the order of the lines in the message: base, destination,
    // comparison base, then the rows.
    rereader.RereadInPlace(BaseCityRec, QStringLiteral("Base city"));
    rereader.RereadInPlace(DestCityRec, QStringLiteral("Destination city"));
    if (CityTable)
        RereadComparisonList(*CityTable, rereader);
    if (!rereader.replacements.isEmpty())
        MessageDialog(QString(), AverageReplacementsText(rereader.replacements), TMsgDlgType::mtInformation,
                      {TMsgDlgBtn::mbOK}, mrOk, 0);
    return rereader.replacements;
}

QString AverageReplacementsText(const QList<TAverageReplacement>& replacements)
{
    QString text = QStringLiteral("These User-Defined Averages were deleted while in use and have been replaced by "
                                  "their country's national average:\r\n");
    for (const TAverageReplacement& r : replacements)
        text += QStringLiteral("\r\n") + r.where + QStringLiteral(": ") + r.average + QStringLiteral(" replaced by ") +
                r.replacement;
    return text;
}
