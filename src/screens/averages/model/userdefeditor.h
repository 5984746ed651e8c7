#pragma once
// The user-defined average editor without its window: the list of average
// names (with the deleted averages when asked), the areas of the average
// shown, the rules for adding areas (the maximum, refused areas, overlaps),
// and saving an average when the user leaves it. Every change goes through
// the averages' own operations, which write the file first: when a save
// fails, the file is restored, the user is told and the average stays shown
// with its changes, so the file and the lists in memory never disagree.

#include "screens/pickers/model/browsemodel.h"

#include "areas/useraves.h"

#include <functional>

class TMardoData;
struct TStateDataRec;

constexpr int kMaxAverageAreas = 100;

// The name of a new or restored average as typed: its leading and trailing
// blanks go before anything else, so that "Det Tol " and "Det Tol" are one
// name (an average stored with a blank keeps it where it is named).
QString TypedAverageName(const QString& typed);
// The name of a new or restored average: empty when valid, else the reason.
// The rules apply to the name as TypedAverageName gives it; names are
// compared as the file stores them with every average, also those the
// region filter hides, and without their own leading and trailing blanks;
// characters the file cannot hold are refused by name.
QString UserDefNameProblem(const TUserAves& aves, const QString& typed);

// States that cannot be averaged: code 0, the national entries (69, 70)
// and the "All ..." entries.
bool InvalidAverageState(const TStateDataRec& state);

// How an area overlaps the areas already listed.
enum class TOverlap { None, AreasWithin, ContainedBy };
TOverlap FindOverlap(const TMardoData& data, const TAveAreaLists& areas, TAveAreaGroup group, int index);
// The area's name in the overlap question: a county whose name lacks
// "County" gets it before its state's name.
QString OverlapAreaText(const TMardoData& data, TAveAreaGroup group, int index);
QString OverlapQuestion(TOverlap overlap, const QString& text);

// An entry of the name list: a stored average (its index in the averages),
// a deleted one (its entry in TUserAves::Deleted), or a new name not saved yet.
struct TAveNameEntry {
    QString name;
    bool saved = false; // false: a new name without areas on disk
    int idx = -1;
    int delIdx = -1;
};

class TUserDefEditor {
public:
    explicit TUserDefEditor(TMardoData& data);

    // The deleted averages are listed when asked and when there are any;
    // DefaultName is shown, or the first name.
    void Open(bool loadDeleted, const QString& defaultName);

    const QList<TAveNameEntry>& Names() const { return names_; }
    int Selected() const { return selected_; }
    bool LoadDeleted() const { return loadDeleted_; }
    bool DeletedExist() const { return !aves_.Deleted.isEmpty(); }
    // Lists or hides the deleted averages; the average shown is saved first.
    bool SetLoadDeleted(bool on);

    // Shows the entry at Row after saving the average left behind when it
    // was changed. A changed deleted average is restored with its changes
    // when the user says so (asked by name), or its changes are discarded.
    // False: the old entry stays shown (a save failed, or the user stayed).
    bool AveNameListChange(int row);
    // The name dialog of a restored average: false when it was cancelled.
    std::function<bool(QString& name)> askRestoreName;

    bool ShowingDeleted() const { return shownDelIdx_ >= 0; }
    // The areas shown: states, counties and cities (and countries, which
    // are kept though not shown).
    const TAveAreaLists& Areas() const { return areas_; }
    bool AnyMissing() const;
    QString MissingNote() const;

    // Adds areas the picker returned from List to a group, by the rules.
    void AddAreas(TAveAreaGroup group, const TArea& list, const TChosenAreas& chosen);
    // Deletes the areas at Rows of a group after asking.
    void DeleteAreas(TAveAreaGroup group, const QList<int>& rows);

    // New and Restore: the checks before the name is asked for; false stops.
    bool BeginNewOrRestore();
    void FinishNew(const QString& name);
    void FinishRestore(const QString& name);
    // Deletes the average shown after asking.
    void DeleteAverage();

    enum class TClose { Stay, Ok, Ignore };
    // OK: an empty average asks before closing; the average shown is saved.
    TClose CloseWithOk();
    // The selected stored average, named in full; false when none.
    bool SelectedAverage(TCityDataRec& rec) const;
    // The names of the averages saved, restored or deleted so far: the
    // screens re-read those they use.
    const QStringList& ChangedNames() const { return changedNames_; }

    QString fDefName;
    bool fModified = false;
    bool fNew = false;
    int fTotal = 0;

private:
    void LoadAverages();
    void Show(int row);
    void FillListBoxes(const TAveNameEntry& entry);
    // Saves the average left behind; DelIdx of a deleted entry restores it.
    bool Save(int delIdx);
    // Leaving a changed deleted average: restored (true) under the name the
    // user gives, its changes discarded (true), or the user stays (false).
    bool LeaveChangedDeleted(QString& restoredName);
    // Restores the deleted average shown, with its areas, under Name.
    bool RestoreShownAs(const QString& name);
    void SelectByName(const QString& name, int fallbackRow);
    TArea& GroupList(int group) const;
    void Insert(TAveAreaGroup group, const TAveArea& area);

    TMardoData& data_;
    TUserAves& aves_;
    QList<TAveNameEntry> names_;
    int selected_ = -1;
    bool loadDeleted_ = false;
    TAveAreaLists areas_;
    int shownDelIdx_ = -1;
    QStringList changedNames_;
};
