/*
 * Holds the comparison list's table: a fixed number of row slots, each empty or holding an area
 * record, its ZIP code and one computed value per income level. The values come from the shared
 * Calculator, from the base city, the income levels (kept both in U.S. currency per year and in
 * the table's currency per pay period), the currency and the value type. Every change ends in
 * Changed, which repaints WinParent unless a TBatch defers it to the batch's end. Saving writes
 * only the base city, the levels and the area names; loading finds the areas again and
 * recalculates. The Host callbacks supply the dialogs, and GetCityTable creates the one CityTable
 * and loads the last file.
 */
#include "citytable.h"

#include "screens/shell/model/settingskeys.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/myfilestream.h"
#include "foundation/outputfile.h"
#include "foundation/textformat.h"

#include <QFileInfo>
#include <cmath>

// Null until GetCityTable creates the table; FreeCityTable sets it back to null.
TCityTable* CityTable = nullptr;

namespace {

TCityTableHost& Host()
{
    // Its callbacks stay empty until SetCityTableHost; every use tests them before calling.
    static TCityTableHost host;
    return host;
}

// Both arrays are indexed by TValueType, so their order must follow the enum's order. The two
// percentage types take "Annual" as their period word.
const char* const kValueTypeCaptions[kValueTypeCount] = {
    "Salary Structure Percentages", "Percent Differentials", "Annual Salaries", "Monthly Salaries",
    "Semi-Monthly Salaries",        "Weekly Salaries",       "Hourly Salaries"};
const char* const kPayPeriodWords[kValueTypeCount] = {"Annual",       "Annual", "Annual", "Monthly",
                                                      "Semi-Monthly", "Weekly", "Hourly"};

// The reference salaries the six default levels are (the second is skipped).
constexpr std::array<int, kIncomeLevelCount> kDefaultLevelIndexes = {0, 2, 3, 4, 5, 6};

// An average kept under the user's own name: its old file name may hold
// "NATIONAL AVERAGE" without meaning the nation.
const QString kUserDefinedSuffix = QStringLiteral(", USER-DEFINED");

// The country whose currency counts as U.S. dollars here.
int USCurrency()
{
    // Currencies are converted through the country of the U.S. national-average city.
    return MardoData->cities->UsNatCity.cntryIdx;
}

// The area at data index Index of a city list, named in full as rows are.
TCityDataRec NamedInFull(int index, const TCities& list = *MardoData->cities)
{
    // Rows store the full area name cut to kTableNameLength in place of the record's own city
    // name.
    TCityDataRec rec = *list.Rec(index);
    rec.city.Assign(list.FullAreaName(index, false).left(kTableNameLength));
    return rec;
}

QString RowsText(int rows)
{
    return IntToText(0, false, true, rows);
}

} // namespace

QString ValueTypeCaption(TValueType type)
{
    // The type must lie from 0 to kValueTypeCount - 1; it is used as an index without a check.
    return QString::fromLatin1(kValueTypeCaptions[type]);
}

QString PayPeriodWord(TValueType type)
{
    return QString::fromLatin1(kPayPeriodWords[type]);
}

QString BaseCityLevelsCaption(const TCityTable& table)
{
    // For example: "Base City Monthly Salary Levels in " followed by the currency text.
    return QStringLiteral("Base City ") + PayPeriodWord(table.ValueType) + QStringLiteral(" Salary Levels in ") +
           table.CurrencyStr();
}

void SetCityTableHost(TCityTableHost host)
{
    Host() = std::move(host);
}

QString NormalizeNationalName(const QString& name)
{
    // Both tests look at the stored name: "CANADIAN NATIONAL AVERAGE" is
    // Canada's average, not the United States'.
    const QString upper = name.toUpper();
    if (upper.contains(QLatin1String("CANADIAN NATIONAL")))
        return QStringLiteral("CANADA AVERAGE");
    if (upper.contains(QLatin1String("NATIONAL AVERAGE")))
        return QStringLiteral("UNITED STATES AVERAGE");
    return name;
}

// ------------------------------------------------------------------ model

TCityTable::TCityTable()
{
    // The order matters here. The levels get U.S. values first, then SetBaseCity derives the
    // table-currency values from them. The slots must exist before any row is calculated.
    InitCitiesList();
    SetDefaultIncomeLevels(true);
    SetBaseCity(BaseCityRec);
    ChangeTableFileName(QString());
    Modified = false;
    ValueType = vtPct;
    WinParent = nullptr;
    SortAscend = true;
}

void TCityTable::InitCitiesList()
{
    static const TCityTableRec blank{};
    // Slots are added and then freed, so Count() equals the capacity while each row reads as blank
    // (Rec returns null) until SetCityRow fills it.
    while (Cities.Count() < kCityTableCapacity) {
        const int slot = Cities.Add(blank);
        Cities.FreeMemRec(slot);
    }
}

void TCityTable::SetDefaultIncomeLevels(bool AlsoUS)
{
    for (int level = 0; level < kIncomeLevelCount; ++level) {
        // Level i takes LevelSalaries[kDefaultLevelIndexes[i]]; for example, level 1 gets
        // LevelSalaries[2]. Without AlsoUS the U.S. values stay as they were.
        IncomeLevels[level].v = LevelSalaries[size_t(kDefaultLevelIndexes[level])];
        if (AlsoUS)
            IncomeLevels[level].usv = IncomeLevels[level].v;
    }
}

void TCityTable::SetBaseCity(const TCityDataRec& PBaseCity)
{
    // The levels are converted first for the currency in use. SetCurrency then converts them again
    // and recalculates the rows only if the currency differs.
    BaseCity = PBaseCity;
    SetIncomeLevels(false);
    SetCurrency(PBaseCity.cntryIdx);
}

void TCityTable::SetCurrency(int idx)
{
    if (idx == CurrencyIdx)
        return;
    CurrencyIdx = idx;
    SetIncomeLevels(false);
    CalcAllRows();
}

// usv is a year in U.S. currency, and v is one pay period in the table's currency. With CalcUS, v
// is converted to usv; otherwise usv is converted to v. For example, in a monthly table with rate
// 1, a usv of 48,000 gives v = 48,000 / 12 = 4,000. A level of zero skips MinimumWageFloor and
// stays zero, so its column stays empty.
void TCityTable::SetIncomeLevels(bool CalcUS)
{
    const double rate = CountryBaseRate(CurrencyIdx);
    for (TIncomeLevelRec& level : IncomeLevels) {
        if (CalcUS) {
            level.usv = level.v / rate;
            PayPeriodAdj(level.usv, true, BaseCity);
            if (level.usv > 0)
                level.usv = MinimumWageFloor(BaseCity, USCurrency(), level.usv);
        } else {
            if (level.usv > 0)
                level.usv = MinimumWageFloor(BaseCity, USCurrency(), level.usv);
            level.v = rate * level.usv;
            PayPeriodAdj(level.v, false, BaseCity);
        }
    }
}

void TCityTable::PayPeriodAdj(double& v, bool ToAnnual, const TCityDataRec& City) const
{
    // Percentage and annual types keep one period. For example, hourly at 40 hours a week gives
    // 2,080 periods, so 20.00 becomes 41,600.00 a year. The result is rounded to cents.
    double periods = 1;
    switch (ValueType) {
    case vtMonthly: periods = 12; break;
    case vtSemi: periods = 24; break;
    case vtWeekly: periods = 52; break;
    case vtHourly: periods = HoursPerYear(City); break;
    default: break;
    }
    v = ToAnnual ? v * periods : v / periods;
    v = std::nearbyint(v * 100) / 100;
}

int TCityTable::HoursPerYear(const TCityDataRec& City) const
{
    // A city without a state record works the hours its country's record
    // gives, the hours its minimum wage is reckoned with.
    const int hoursPerWeek = MardoData->states->HoursPerWeek(City.stateIdx, City.cntryIdx);
    // A zero from HoursPerWeek counts as 40 hours, giving 2,080 hours a year.
    return (hoursPerWeek == 0 ? 40 : hoursPerWeek) * 52;
}

// ------------------------------------------------------------------- rows

void TCityTable::SetCityRow(int Row, const TCityDataRec& rec)
{
    // The whole row is replaced, so its ZIP code is empty. A ZIP code must be set after this call,
    // as the import does.
    TCityTableRec row{};
    row.Data = rec;
    Cities.Put(row, Row);
    // Inside a batch the row is left uncalculated. The batch's end runs CalcAllRows once for all
    // such rows.
    if (batchDepth_ > 0) {
        calcInBatch_ = true;
        Changed();
        return;
    }
    CalcRow(Row);
}

void TCityTable::SetRowZipCode(int row, const QString& zip)
{
    // Rows out of range and blank rows are ignored.
    if (row < 0 || row >= Cities.Count())
        return;
    if (TCityTableRec* rec = Cities.Rec(row))
        rec->ZipCode.Assign(zip);
}

TCityTableRec TCityTable::ReadCityRow(int Row) const
{
    const TCityTableRec* rec = Cities.Rec(Row);
    // A blank row reads as an empty record.
    return rec ? *rec : TCityTableRec{};
}

QString TCityTable::CityName(int Row) const
{
    const TCityTableRec* rec = Cities.Rec(Row);
    return rec ? rec->Data.city.Text() : QString();
}

QString TCityTable::ZipCode(int Row) const
{
    const TCityTableRec* rec = Cities.Rec(Row);
    return rec ? rec->ZipCode.Text() : QString();
}

int TCityTable::LastRow() const
{
    // Returns 0 both when only row 0 is filled and when the table is empty; IsEmpty tells the two
    // apart by testing row 0.
    for (int row = Cities.Count() - 1; row > 0; --row)
        if (Cities.Rec(row))
            return row;
    return 0;
}

bool TCityTable::IsEmpty() const
{
    return LastRow() == 0 && !Cities.Rec(0);
}

// ------------------------------------------------------------ calculation

namespace {

// The base salary of a level, a year in the table's currency; 0 when its
// column stays zero.
double LevelBaseSalary(const TCityTable& table, int level)
{
    // The level's per-period value is turned back into a year with the base city's hours.
    if (table.IncomeLevels[size_t(level)].usv <= 0)
        return 0;
    double base = table.IncomeLevels[size_t(level)].v;
    table.PayPeriodAdj(base, true, table.BaseCity);
    return base;
}

} // namespace

void TCityTable::CalcRowValues(TCityTableRec& rec, int level, double base, double dest) const
{
    // Example: a base of 50,000 and a destination of 55,000 give 110 as a percentage and 10 as a
    // percent differential. Differences within 0.00001 are set to 0 so that rounding noise shows
    // as 0. Hourly values use the row city's own hours, not the base city's.
    double value = 0;
    switch (ValueType) {
    case vtPct: value = dest * 100 / base; break;
    case vtPctDiff:
        value = dest * 100 / base - 100;
        if (std::fabs(value) <= 0.00001)
            value = 0;
        break;
    case vtAnnual: value = dest; break;
    case vtMonthly: value = dest / 12; break;
    case vtSemi: value = dest / 24; break;
    case vtWeekly: value = dest / 52; break;
    case vtHourly: value = dest / HoursPerYear(rec.Data); break;
    }
    rec.Values[size_t(level)] = value;
}

void TCityTable::CalcRow(int row)
{
    // Called before the blank test, so even a blank row triggers a repaint.
    Changed();
    TCityTableRec* rec = Cities.Rec(row);
    if (!rec)
        return;
    Calculator->DefaultLevel = true;
    for (int level = 0; level < kIncomeLevelCount; ++level) {
        const double base = LevelBaseSalary(*this, level);
        if (base <= 0) {
            rec->Values[size_t(level)] = 0;
            continue;
        }
        int salLevel = slWage;
        // The calculator's base is reset for each level. salLevel is passed by reference and not
        // read afterwards.
        Calculator->SetBaseCity(BaseCity, base, CurrencyIdx, salLevel);
        CalcRowValues(*rec, level, base, Calculator->CitySalary(rec->Data, CurrencyIdx));
    }
}

void TCityTable::CalcAllRows()
{
    // Cleared first, so a batch ending after this call does not recalculate again but only
    // repaints.
    calcInBatch_ = false;
    // Level by level: the calculator's base is the same for every row of a
    // level, so it is set six times rather than six times a row.
    Calculator->DefaultLevel = true;
    for (int level = 0; level < kIncomeLevelCount; ++level) {
        const double base = LevelBaseSalary(*this, level);
        if (base > 0) {
            int salLevel = slWage;
            Calculator->SetBaseCity(BaseCity, base, CurrencyIdx, salLevel);
        }
        for (int row = 0; row < Cities.Count(); ++row) {
            TCityTableRec* rec = Cities.Rec(row);
            if (!rec)
                continue;
            if (base > 0)
                CalcRowValues(*rec, level, base, Calculator->CitySalary(rec->Data, CurrencyIdx));
            else
                rec->Values[size_t(level)] = 0;
        }
    }
    Changed();
}

QString TCityTable::TableValue(int Row, int Col) const
{
    const TCityTableRec* rec = Cities.Rec(Row);
    // Col counts from 1. A blank row shows nothing, while a filled row with the value 0 still
    // shows a formatted 0. Percentages get one decimal, hourly values two, and the others none.
    const double value = rec ? rec->Values[size_t(Col - 1)] : 0;
    if (value == 0 && !rec)
        return {};
    const int decimals = ValueType == vtPct || ValueType == vtPctDiff ? 1 : ValueType == vtHourly ? 2 : 0;
    return RealToText(0, uint8_t(decimals), false, value, true);
}

QString TCityTable::IncomeLevelText(int level) const
{
    // The level counts from 1, as the table's columns do.
    return RealToText(0, ValueType == vtHourly ? 2 : 0, false, IncomeLevels[size_t(level - 1)].v, true);
}

QString TCityTable::CurrencyStr() const
{
    return MardoData->countries->Currency(CurrencyIdx);
}

// ---------------------------------------------------------------- editing

bool TCityTable::InsertBlankRow(int Row)
{
    // The freed last slot is moved to Row, so the number of slots stays at the capacity. An area
    // in the last row is lost only after the user answers Yes.
    const int last = Cities.Count() - 1;
    if (const TCityTableRec* lost = Cities.Rec(last)) {
        const QString question = QStringLiteral("Row ") + RowsText(last + 1) + QStringLiteral(", the last row of the table, holds ") +
                                 lost->Data.city.Text() +
                                 QStringLiteral(".  Inserting a row removes it from the table.  Insert the row?");
        if (MessageDialog(QString(), question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                          mrNo, 0) != mrYes)
            return false;
    }
    Cities.FreeMemRec(last);
    Cities.Move(last, Row);
    Modified = true;
    Changed();
    return true;
}

void TCityTable::DeleteRow(int Row)
{
    // The freed slot is moved to the end, so the rows below move up and the number of slots stays
    // at the capacity.
    Cities.FreeMemRec(Row);
    Cities.Move(Row, Cities.Count() - 1);
    Modified = true;
    Changed();
}

int TCityTable::Clear(bool noMes)
{
    // What is emptied cannot be brought back: Enter answers No.
    if (!noMes && MessageDialog(QString(), QStringLiteral("Delete Entire Table?"), TMsgDlgType::mtConfirmation,
                                {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrNo, 0) != mrYes)
        return mrNo;
    // An emptied table counts as unmodified. The result is mrYes when emptied and mrNo when the
    // user declined.
    Cities.FreeAllMemRecs();
    Modified = false;
    Changed();
    return mrYes;
}

int TCityTable::FindText(const QString& txt, int StartIdx)
{
    // An empty text repeats the last search, as a Find Next does. The key is trimmed and
    // upper-cased, and a row matches when it holds the key in its name or, when ZIP codes are
    // shown, in its ZIP code. A negative StartIdx starts at row 0; -1 means no match.
    if (!txt.isEmpty())
        CurrentFindText = txt;
    const QString key = CurrentFindText.trimmed().toUpper();
    for (int row = std::max(StartIdx, 0); row < Cities.Count(); ++row) {
        const TCityTableRec* rec = Cities.Rec(row);
        if (!rec)
            continue;
        if (rec->Data.city.Text().toUpper().contains(key) || (ZipsVisible && rec->ZipCode.Text().toUpper().contains(key)))
            return row;
    }
    return -1;
}

void TCityTable::SortRows()
{
    const int key = SortIndex;
    const bool ascending = SortAscend;
    Cities.Sort([key, ascending](const void* first, const void* second) {
        const auto* a = static_cast<const TCityTableRec*>(first);
        const auto* b = static_cast<const TCityTableRec*>(second);
        // Blank rows go last whichever way the table is sorted.
        if (!a || !b)
            return int(!a) - int(!b);
        // SortIndex 0 sorts by name and 1 by ZIP code; from 2 up it sorts by value column key - 2.
        int order = 0;
        if (key == 0) {
            order = a->Data.city.Text().compare(b->Data.city.Text(), Qt::CaseInsensitive);
        } else if (key == 1) {
            order = a->ZipCode.Text().compare(b->ZipCode.Text(), Qt::CaseInsensitive);
        } else {
            const double x = a->Values[size_t(key - 2)];
            const double y = b->Values[size_t(key - 2)];
            order = x < y ? -1 : x > y ? 1 : 0;
        }
        return ascending ? order : -order;
    });
    Changed();
}

// ------------------------------------------------------------------ files

void TCityTable::ChangeTableFileName(const QString& name)
{
    // Only the file name, without its folder and in lower case, is shown.
    FTableFileName = name;
    if (Host().showFileText)
        Host().showFileText(QStringLiteral("File: ") + QFileInfo(name).fileName().toLower());
}

bool TCityTable::SaveToDisk(const QString& FName)
{
    if (FName.isEmpty())
        return false;
    QStringList rows;
    // Blank rows up to the last filled one are written as empty names. LoadFromDisk skips them
    // without moving the later rows, so each area comes back at its row. Values are not stored;
    // they are recalculated on load.
    const int last = LastRow();
    for (int row = 0; row <= last; ++row)
        rows << CityName(row);
    SaveOutputFile(FName, TableFileBytes(BaseCity.city.Text(), IncomeLevels, rows));
    ChangeTableFileName(FName);
    Modified = false;
    BackupCopy(FName, QStringLiteral("ZD"));
    return true;
}

TIncomeLevels TCityTable::UpdateOldIncomeLevels(const TOldIncomeLevels& OldIncomes)
{
    // The older file's levels were the first, second, fourth, fifth and
    // sixth of today's six. The third is today's default (48,000 U.S.
    // dollars a year) when that lies between the second and the fourth,
    // else halfway between them, so the levels keep their order.
    TIncomeLevels levels{};
    // Example: with 50,000 for the second level and 60,000 for the fourth, the default lies
    // outside that range, so the third becomes 55,000. Its v equals its usv here; LoadFromDisk's
    // SetIncomeLevels(false) converts it afterwards.
    levels[0] = OldIncomes[0];
    levels[1] = OldIncomes[1];
    levels[3] = OldIncomes[2];
    levels[4] = OldIncomes[3];
    levels[5] = OldIncomes[4];
    const double fallback = LevelSalaries[3];
    const double below = levels[1].usv;
    const double above = levels[3].usv;
    levels[2].usv = below < fallback && fallback < above ? fallback : std::nearbyint((below + above) / 2 * 100) / 100;
    levels[2].v = levels[2].usv;
    return levels;
}

bool TCityTable::LookupStoredArea(const QString& storedName, TCityDataRec& found) const
{
    TCities& cities = *MardoData->cities;
    int index = -1;
    bool ok = cities.Find(storedName, true, false, index);
    // Names longer than the field were cut: the full name begins with it.
    if (!ok && storedName.size() == kTableNameLength)
        ok = cities.Find(storedName, false, false, index);
    // The national-average renaming is tried only for names that are not kept as user-defined.
    if (!ok) {
        const QString normalized = NormalizeNationalName(storedName);
        if (normalized != storedName && !storedName.toUpper().endsWith(kUserDefinedSuffix))
            ok = cities.Find(normalized, true, false, index);
    }
    if (ok)
        found = NamedInFull(index);
    return ok;
}

namespace {

// The name a missing area is listed under: as the file names it, an old
// national-average name as the average it stands for.
QString MissingName(const QString& stored)
{
    return stored.toUpper().endsWith(kUserDefinedSuffix) ? stored : NormalizeNationalName(stored);
}

} // namespace

bool TCityTable::LoadFromDisk(const QString& FName, bool badIdMes)
{
    // A missing path, or a folder, gives false without a message.
    if (!QFileInfo(FName).isFile())
        return false;
    QByteArray bytes;
    {
        TMyFileStream stream(FName, fmOpenRead | fmShareDenyNone);
        // A file shorter than the identifier yields a shorter head, which TableFileFormatOf
        // receives as it is.
        QByteArray head(kTableIdSize, '\0');
        head.resize(stream.Read(head.data(), kTableIdSize));
        const std::optional<TTableFileFormat> format = TableFileFormatOf(head);
        if (!format) {
            if (badIdMes)
                MessageDialog(QString(),
                              QStringLiteral("The file you are attempting to read is not a Zentrimo table file."),
                              TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
            return false;
        }
        // Rows beyond the capacity are never read.
        const int64_t wanted = std::min<int64_t>(stream.Size(), TableFileSize(*format, kCityTableCapacity));
        bytes.resize(qsizetype(wanted));
        stream.SetPosition(0);
        stream.ReadBuffer(bytes.data(), wanted);
    }
    // Parsed whole before anything changes: a damaged file leaves the table.
    const TTableFileContent content = ParseTableFile(bytes, FName, kCityTableCapacity);

    QStringList missing;
    {
        // A table file names its areas as the program knew them.
        TAllAreasShown allAreas(*MardoData);
        // The batch defers recalculation and repaint of every SetCityRow below. The explicit
        // CalcAllRows then clears the deferred work, so the batch's end only repaints.
        TBatch batch(*this);
        Clear(true);
        TCityDataRec base{};
        if (LookupStoredArea(content.baseCity, base)) {
            SetBaseCity(base);
        } else {
            MessageDialog(QString(), QStringLiteral("Unable to find Base City stored in file.  Using default."),
                          TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
            SetBaseCity(BaseCityRec);
        }
        if (content.format == TTableFileFormat::Current) {
            IncomeLevels = content.levels;
        } else {
            OldIncomeLevels = content.oldLevels;
            IncomeLevels = UpdateOldIncomeLevels(OldIncomeLevels);
        }
        for (int row = 0; row < int(content.rows.size()); ++row) {
            const QString& stored = content.rows[row];
            if (stored.isEmpty())
                continue;
            TCityDataRec rec{};
            // An area that refers to a user-defined average is restored only when every area that
            // average needs still exists.
            if (LookupStoredArea(stored, rec) && MardoData->userAves->AllAreasExist(rec))
                SetCityRow(row, rec);
            else
                missing << MissingName(stored);
        }
        // The loaded U.S. values are converted into the table's currency and pay period before the
        // rows are calculated.
        SetIncomeLevels(false);
        CalcAllRows();
        ChangeTableFileName(FName);
        // Set last, after Clear and SetCityRow have run, so that a freshly loaded table counts as
        // unmodified.
        Modified = false;
    }

    // Asked after the batch has closed, so the table is already repainted when the question
    // appears.
    if (!missing.isEmpty() &&
        MessageDialog(QString(),
                      QStringLiteral("The Comparison List Table file, ") + QFileInfo(FName).fileName() +
                          QStringLiteral(", may contain areas that are no longer in the database and cannot be "
                                         "diplayed.\r\rWould you like to view the full listing of these missing areas "
                                         "in this file?"),
                      TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, 0) == mrYes &&
        Host().showMissingAreas)
        Host().showMissingAreas(missing);
    return true;
}

bool TCityTable::UserSaveToDisk()
{
    // The current file name is proposed. Without a save-name callback, or after a cancel, nothing
    // is saved.
    const QString name = Host().chooseSaveName ? Host().chooseSaveName(FTableFileName) : QString();
    if (name.isEmpty())
        return false;
    return SaveToDisk(name);
}

bool TCityTable::UserLoadFromDisk()
{
    // Cancel at the save question, or at a save the user cancels, stops the load before any file
    // is chosen.
    if (CheckModified() == mrCancel)
        return false;
    const QString name = Host().chooseLoadName ? Host().chooseLoadName() : QString();
    if (name.isEmpty())
        return false;
    return LoadFromDisk(name, true);
}

int TCityTable::CheckModified()
{
    // A table with one area counts; only a table without any has nothing
    // to lose.
    if (!Modified || IsEmpty())
        return 0;
    const int answer = MessageDialog(QString(),
                                     QStringLiteral("The Comparison List table has been modified.  Save changes?"),
                                     TMsgDlgType::mtConfirmation,
                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, mrYes, 0);
    // Yes means saved: a save the user cancels keeps everything as it was.
    if (answer == mrYes && !UserSaveToDisk())
        return mrCancel;
    // Returns 0 when there is nothing to ask. Any answer other than Yes or No, such as closing the
    // box, counts as Cancel.
    return answer == mrYes || answer == mrNo ? answer : int(mrCancel);
}

// ---------------------------------------------------------------- repaint

void TCityTable::Changed()
{
    // Inside a batch only a flag is set; the outermost batch's end acts on it.
    if (batchDepth_ > 0) {
        changedInBatch_ = true;
        return;
    }
    // Without a window nothing is told.
    if (WinParent)
        WinParent->CityTableChanged();
}

TCityTable::TBatch::TBatch(TCityTable& table) : table_(table)
{
    ++table_.batchDepth_;
}

TCityTable::TBatch::~TBatch()
{
    // Nested batches only count down; the outermost one alone recalculates or repaints.
    if (--table_.batchDepth_ > 0)
        return;
    const bool changed = table_.changedInBatch_ || table_.calcInBatch_;
    table_.changedInBatch_ = false;
    if (table_.calcInBatch_)
        table_.CalcAllRows(); // tells the screen itself
    else if (changed)
        table_.Changed();
}

int AddAreaListRows(TCityTable& table, const TArea& list, const QList<int>& chosen, bool& full)
{
    const TCities& cities = *MardoData->cities;
    // Rows are added after the last filled row. An empty table starts at row 0, since row 0 is
    // then blank.
    int next = table.LastRow();
    if (table.Row(next))
        ++next;
    int last = -1;
    {
        TCityTable::TBatch batch(table);
        // Each chosen index is an average of the list itself. For other lists, rows follow the
        // database's city order, and a city is added once for each chosen area that holds it.
        if (const auto* averages = dynamic_cast<const TUserAves*>(&list)) {
            // Averages hold no cities of their own: each is a row, as chosen.
            for (int average : chosen)
                if (next < kCityTableCapacity) {
                    table.SetCityRow(next, NamedInFull(average, *averages));
                    last = next++;
                }
        } else {
            for (int city = 0; city < cities.Count() && next < kCityTableCapacity; ++city)
                for (int area : chosen)
                    if (next < kCityTableCapacity && list.HasArea(area, cities, city)) {
                        table.SetCityRow(next, NamedInFull(city));
                        last = next++;
                    }
        }
    }
    // full is also true when the rows end exactly at the capacity. The result is the last row
    // filled, or -1 when none was.
    full = next >= kCityTableCapacity;
    return last;
}

// ------------------------------------------------------------- the model

void GetCityTable()
{
    if (CityTable)
        return;
    CityTable = new TCityTable;
    const std::optional<QString> fileName = Setting::TableFileName.Stored();
    if (!fileName || fileName->isEmpty())
        return;
    try {
        // The stored file is loaded without the message for a file of the wrong kind.
        CityTable->LoadFromDisk(*fileName, false);
    } catch (const Exception& e) {
        // The list opens all the same, empty, and says why.
        MessageDialog(QString(), e.Message(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
    }
}

void FreeCityTable()
{
    // The next GetCityTable creates a new, empty table.
    delete CityTable;
    CityTable = nullptr;
}
