#pragma once
// The comparison list: one base city against up to 9,999 destination areas
// at six income levels, in one value type and one currency. There is one
// model per run (CityTable), made the first time the comparison-list screen
// is built; later visits show the same model with its unsaved changes. It
// computes every cell, finds, sorts and clears rows, and loads and saves
// the table files (tablefile.h).
//
// The model is non-visual: it asks for file names, shows the list of
// missing areas and writes the status bar's file name through the host the
// program installs (SetCityTableHost), and tells the screen showing it
// that rows changed through WinParent.

#include "tablefile.h"

#include "areas/arearecords.h"
#include "foundation/reclist.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The kind of number the cells show; the order is the value-type menu's.
enum TValueType : int { vtPct, vtPctDiff, vtAnnual, vtMonthly, vtSemi, vtWeekly, vtHourly };
constexpr int kValueTypeCount = 7;

// "Salary Structure Percentages", ..., "Hourly Salaries".
QString ValueTypeCaption(TValueType type);
// "Annual", ..., "Hourly": column headings and the levels dialog's title.
QString PayPeriodWord(TValueType type);

// The rows a table holds, for the grid, the import, Go to Row and the entry
// of several areas at once.
constexpr int kCityTableCapacity = 9999;

// One row: its area, its value at each level (1 to 6 at indexes 0 to 5)
// and the ZIP code a city-list import gave it.
struct TCityTableRec {
    TCityDataRec Data{};
    std::array<double, kIncomeLevelCount> Values{};
    TShortString<20> ZipCode;
};

// The screen that shows the model: told when rows or values changed.
class TArea;

class TCityTableView {
public:
    virtual ~TCityTableView() = default;
    virtual void CityTableChanged() = 0;
};

// What the model asks of the program around it. Each may be left empty:
// no file name chosen, nothing shown.
struct TCityTableHost {
    // The save dialog with the proposed name; the chosen name, or "" when
    // the user cancelled.
    std::function<QString(const QString& proposed)> chooseSaveName;
    // The open dialog; the chosen name, or "" when cancelled.
    std::function<QString()> chooseLoadName;
    // The names of the areas a loaded file holds that no longer exist.
    std::function<void(const QStringList& names)> showMissingAreas;
    // The main window's status-bar text for the table file.
    std::function<void(const QString& text)> showFileText;
};
void SetCityTableHost(TCityTableHost host);

class TCityTable {
public:
    // Every slot blank, the default levels, the program's base city (and its
    // currency), no file, percentages.
    TCityTable();
    TCityTable(const TCityTable&) = delete;
    TCityTable& operator=(const TCityTable&) = delete;

    TCityDataRec BaseCity{};
    // Always kCityTableCapacity slots; an empty slot is a blank row.
    TTypedRecList<TCityTableRec> Cities;
    bool Modified = false;
    QString FTableFileName;
    TIncomeLevels IncomeLevels{};
    TOldIncomeLevels OldIncomeLevels{};
    int CurrencyIdx = 0;
    TValueType ValueType = vtPct;
    TCityTableView* WinParent = nullptr;
    // 0 city name, 1 ZIP code, 2 to 7 income level 1 to 6.
    int SortIndex = 0;
    bool SortAscend = true;
    QString CurrentFindText;
    bool ZipsVisible = false;
    // Where the screen showing the table was left (the row selected and the
    // first row shown), so that it comes back there: the table stays as the
    // user left it, also when the screen is built anew.
    int LeftAtRow = 0;
    int LeftAtTopRow = 0;

    void InitCitiesList();
    // Each level's v to its default in U.S. dollars a year; with AlsoUS its
    // usv too.
    void SetDefaultIncomeLevels(bool AlsoUS);
    // The base city and its country's currency; the rows are recalculated
    // only when the currency changes.
    void SetBaseCity(const TCityDataRec& PBaseCity);
    void SetCurrency(int idx);
    // CalcUS: usv from the typed v; else v from usv (currency, base city or
    // value type changed).
    void SetIncomeLevels(bool CalcUS);
    // To or from a year by the value type, then rounded to cents (ties to
    // even).
    void PayPeriodAdj(double& v, bool ToAnnual, const TCityDataRec& City) const;
    // The weekly hours of the city's state, else of its country's first
    // state record (40 when none says), times 52.
    int HoursPerYear(const TCityDataRec& City) const;

    // Stores Rec in slot Row with no ZIP code and calculates the row (in a
    // batch, every row once when the batch ends).
    void SetCityRow(int Row, const TCityDataRec& rec);
    void SetRowZipCode(int row, const QString& zip);
    // The row's record; all zeros for a blank row.
    TCityTableRec ReadCityRow(int Row) const;
    const TCityTableRec* Row(int row) const { return Cities.Rec(row); }
    QString CityName(int Row) const;
    QString ZipCode(int Row) const;
    // The highest row holding an area, never below 0.
    int LastRow() const;
    // No row holds an area.
    bool IsEmpty() const;

    void CalcRow(int row);
    void CalcAllRows();
    // The cell text of level Col (1 to 6): "" for a blank row whose value is 0.
    QString TableValue(int Row, int Col) const;
    // The level's v for headings (1 to 6).
    QString IncomeLevelText(int level) const;
    QString CurrencyStr() const;

    // Makes a blank row at Row; the table keeps its capacity. When the last
    // row holds an area, the user is asked first (it would be lost); false
    // when the user declined.
    bool InsertBlankRow(int Row);
    // Removes the row; a blank row is added at the end.
    void DeleteRow(int Row);
    // Unless NoMes, asks "Delete Entire Table?"; 6 (Yes) when cleared, else 7.
    int Clear(bool noMes);
    // The first row from StartIdx whose name (or, with the ZIP column shown,
    // ZIP code) contains the text; -1 when none. An empty text searches for
    // the last one.
    int FindText(const QString& txt, int StartIdx);
    // Sorts by SortIndex and SortAscend; blank rows last.
    void SortRows();

    // Saves the whole table under FName (a temporary file renamed over it)
    // and copies it to the backup folder; failures raise, leaving the name
    // and Modified unchanged. False for an empty name.
    bool SaveToDisk(const QString& FName);
    // False when the file does not exist, or (after a message when BadIdMes)
    // is no table file; a damaged file raises and leaves the table as it was.
    bool LoadFromDisk(const QString& FName, bool badIdMes);
    // The save dialog, then SaveToDisk; false when cancelled.
    bool UserSaveToDisk();
    // Offers to save a modified table, then the open dialog and LoadFromDisk.
    bool UserLoadFromDisk();
    // The older file's five levels as six; see the definition for level 3.
    static TIncomeLevels UpdateOldIncomeLevels(const TOldIncomeLevels& OldIncomes);
    // Asks to save a modified table holding areas: mrYes once it is saved,
    // mrNo, or mrCancel (also when the save was cancelled); 0 without asking.
    int CheckModified();
    void ChangeTableFileName(const QString& name);

    // Defers the screen's repaint, and the calculation of rows stored, until
    // the batch ends: one repaint and one pass over the rows for many rows.
    class TBatch {
    public:
        explicit TBatch(TCityTable& table);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TCityTable& table_;
    };

private:
    void Changed();
    // The value of each level for one row, given the base salary of each
    // level (0 for a level whose column stays zero).
    void CalcRowValues(TCityTableRec& rec, int level, double baseSalary, double destSalary) const;
    bool LookupStoredArea(const QString& storedName, TCityDataRec& found) const;
    int batchDepth_ = 0;
    bool changedInBatch_ = false;
    bool calcInBatch_ = false;
};

// Adds every city that lies in one of the chosen areas of List (data
// indexes Chosen), in the city list's order, from the row after the last
// area on, while there is room; a city inside two chosen areas comes twice.
// Chosen user-defined averages (List is the averages) are added themselves,
// in the order chosen.
// The last row added (-1 when none); Full tells whether the table's last
// row was reached.
int AddAreaListRows(TCityTable& table, const TArea& list, const QList<int>& chosen, bool& full);

// The one model; none until the comparison list is first shown.
extern TCityTable* CityTable;
// Makes the model when there is none and loads the table file the settings
// name (silently when it is missing or no table file).
void GetCityTable();
void FreeCityTable();

// "Base City " + the pay-period word + " Salary Levels in " + the currency:
// the heading over the level columns and the levels dialog's title.
QString BaseCityLevelsCaption(const TCityTable& table);

// An old national-average name in a file ("... NATIONAL AVERAGE",
// "CANADIAN NATIONAL ...") as the average's name today; any other name as
// it is.
QString NormalizeNationalName(const QString& name);
