/*
 * Keeps the state behind the user-defined average editor: a sorted list of average names (the
 * stored averages, optionally the deleted ones, and new names not saved yet), the selected entry,
 * and that entry's areas in four sorted groups with a running count in fTotal. Show loads an
 * entry's areas, and AddAreas and DeleteAreas edit them and set fModified. Moving to another
 * entry, showing or hiding deleted averages, and closing all pass through AveNameListChange, which
 * saves or restores a modified entry before reloading the list. Each save, restore or delete goes
 * to the TUserAves store and adds the name to changedNames_. The free functions check a typed name
 * and word the prompts about overlapping areas.
 */
#include "userdefeditor.h"

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "foundation/messagedialog.h"
#include "platform/cp1252.h"

#include <algorithm>

namespace {

const QString kUserDefinedSuffix = QStringLiteral(", User-Defined");
// Shown when Update returns false, and appended to the message of any other exception thrown by
// Update.
const QString kSaveFailed = QStringLiteral("Error saving Average to disk.");

void Inform(const QString& message, TMsgDlgType type = TMsgDlgType::mtInformation)
{
    MessageDialog(QString(), message, type, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// True only for Yes; defaultResult chooses whether Yes or No is the default button.
bool Confirmed(const QString& caption, const QString& message, int defaultResult)
{
    return MessageDialog(caption, message, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                         defaultResult, 0) == mrYes;
}

// As the area lists are sorted: accents folded, letter case aside.
bool NameBefore(const QString& a, const QString& b)
{
    return CompareKey(a) < CompareKey(b);
}

template <typename Pred>
bool AnyListed(const QList<TAveArea>& group, Pred pred)
{
    // Entries whose area is missing are skipped, so pred only ever gets indices that exist.
    return std::any_of(group.begin(), group.end(),
                       [&](const TAveArea& a) { return a.index != kMissingArea && pred(a.index); });
}

} // namespace

QString TypedAverageName(const QString& typed)
{
    return typed.trimmed();
}

// Returns an empty string for a valid name, otherwise the first problem found, in this order:
// length, characters that cannot be stored, duplicate, comma. For example, " A " trims to "A" and
// fails on length.
QString UserDefNameProblem(const TUserAves& aves, const QString& typed)
{
    const QString name = TypedAverageName(typed);
    if (name.size() < 2)
        return QStringLiteral("Name must be two or more characters in length.");
    // The file would hold "?" in their place: "Łódź" and "Żódź" would be
    // one average, the second saved over the first.
    const QStringList unstorable = CharsNotInCp1252(name);
    if (!unstorable.isEmpty())
        return (unstorable.size() == 1 ? QStringLiteral("The character ") : QStringLiteral("The characters ")) +
               unstorable.join(QLatin1Char(' ')) + QStringLiteral(" cannot be stored in User-Defined Average names.");
    // "Det Tol" beside a "Det Tol " stored before would look the same in
    // every list.
    const QString key = CompareKey(StoredAverageName(name));
    // Stored names are trimmed before comparing, so " Det Tol" typed against a stored "Det Tol "
    // is a duplicate.
    for (int i = 0; i < aves.Count(); ++i)
        if (CompareKey(aves.Rec(i)->city.Text().trimmed()) == key)
            return QStringLiteral("This name is already being used.");
    // A duplicate name with a comma reports the duplicate, since that check comes first.
    if (name.contains(QLatin1Char(',')))
        return QStringLiteral("Commas are not allowed in User-Defined Average names.");
    return {};
}

bool InvalidAverageState(const TStateDataRec& state)
{
    // A state cannot be added when its code is 0, Canada's or the US's, or when its name starts
    // with "ALL " in any letter case.
    return state.code == 0 || state.code == kCanadaStateCode || state.code == kUSStateCode ||
           state.name.Text().startsWith(QLatin1String("ALL "), Qt::CaseInsensitive);
}

TOverlap FindOverlap(const TMardoData& data, const TAveAreaLists& areas, TAveAreaGroup group, int index)
{
    const TCities& cities = *data.cities;
    const TCounties& counties = *data.counties;
    const auto inListedState = [&](int stateIdx) {
        return AnyListed(areas[agStates], [&](int s) { return s == stateIdx; });
    };
    // Countries and any other group never count as an overlap.
    switch (group) {
    case agStates:
        if (AnyListed(areas[agCities], [&](int c) { return cities.Rec(c)->stateIdx == index; }) ||
            AnyListed(areas[agCounties], [&](int c) { return counties.Rec(c)->stateIdx == index; }))
            return TOverlap::AreasWithin;
        return TOverlap::None;
    case agCounties:
        if (AnyListed(areas[agCities], [&](int c) { return cities.Rec(c)->countyIdx == index; }))
            return TOverlap::AreasWithin;
        // A county with listed cities inside it reports AreasWithin even when a listed state also
        // contains it.
        return inListedState(counties.Rec(index)->stateIdx) ? TOverlap::ContainedBy : TOverlap::None;
    case agCities: {
        const TCityDataRec* city = cities.Rec(index);
        // A city can only be contained by an area, because no group listed here lies inside a
        // city.
        if (inListedState(city->stateIdx) ||
            AnyListed(areas[agCounties], [&](int c) { return c == city->countyIdx; }))
            return TOverlap::ContainedBy;
        return TOverlap::None;
    }
    default: return TOverlap::None;
    }
}

QString OverlapAreaText(const TMardoData& data, TAveAreaGroup group, int index)
{
    if (group == agStates)
        return data.states->FullAreaName(index, false);
    if (group == agCities)
        return data.cities->FullAreaName(index, false);
    QString text = data.counties->FullAreaName(index, false);
    // Every comma gets " County" before it; for example "A, B" becomes "A County, B".
    if (!text.contains(QLatin1String("county"), Qt::CaseInsensitive))
        text.replace(QLatin1Char(','), QStringLiteral(" County,"));
    return text;
}

QString OverlapQuestion(TOverlap overlap, const QString& text)
{
    const QString what = overlap == TOverlap::AreasWithin
                             ? QStringLiteral("Areas within ") + text + QStringLiteral(" already exist in this average")
                             : QStringLiteral("Areas in this average already contain ") + text;
    return what + QStringLiteral(".\r\n\r\nOverlapping areas can cause unintended results when calculating the average."
                                 "\r\n\r\nAre you sure you want to include ") +
           text + QStringLiteral(" in this average?");
}

// Only references are kept: data and its userAves must outlive the editor.
TUserDefEditor::TUserDefEditor(TMardoData& data) : data_(data), aves_(*data.userAves) {}

TArea& TUserDefEditor::GroupList(int group) const
{
    switch (group) {
    case agCountries: return *data_.countries;
    case agStates: return *data_.states;
    case agCounties: return *data_.counties;
    // Any group number other than the first three maps to the cities.
    default: return *data_.cities;
    }
}

void TUserDefEditor::Open(bool loadDeleted, const QString& defaultName)
{
    loadDeleted_ = loadDeleted && DeletedExist();
    LoadAverages();
    fModified = false;
    int row = 0;
    // The last name that matches case-insensitively wins; with no match, row 0 is shown.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].name.compare(defaultName, Qt::CaseInsensitive) == 0)
            row = i;
    Show(names_.isEmpty() ? -1 : row);
}

void TUserDefEditor::LoadAverages()
{
    names_.clear();
    for (int i = 0; i < aves_.Count(); ++i)
        names_ << TAveNameEntry{aves_.Rec(i)->city.Text(), true, i, -1};
    // Deleted averages are marked saved so that Show fills their areas; their delIdx points into
    // aves_.Deleted.
    if (loadDeleted_)
        for (int d = 0; d < aves_.Deleted.size(); ++d)
            names_ << TAveNameEntry{aves_.Deleted[d].name, true, 0, d};
    // The stable sort keeps stored averages ahead of deleted ones whose keys compare equal.
    std::stable_sort(names_.begin(), names_.end(),
                     [](const TAveNameEntry& a, const TAveNameEntry& b) { return NameBefore(a.name, b.name); });
}

bool TUserDefEditor::SetLoadDeleted(bool on)
{
    // The current entry is left first, and may be saved; if the user cancels, nothing changes.
    if (!AveNameListChange(selected_))
        return false;
    loadDeleted_ = on && DeletedExist();
    LoadAverages();
    fModified = false;
    Show(names_.isEmpty() ? -1 : 0);
    return true;
}

bool TUserDefEditor::AveNameListChange(int row)
{
    // A modified entry with no areas is not saved; Show below drops the edits.
    if (fModified && fTotal > 0) {
        // The target row's name is kept, because a save can add rows and shift the old row
        // numbers.
        QString target = row >= 0 && row < names_.size() ? names_[row].name : QString();
        if (ShowingDeleted()) {
            QString restored;
            if (!LeaveChangedDeleted(restored))
                return false;
            // Staying on the entry (OK, the deleted ones shown or hidden)
            // stays on the restored average.
            if (!restored.isEmpty() && row == selected_)
                target = restored;
        } else if (!Save(-1)) {
            return false;
        }
        LoadAverages();
        SelectByName(target, row);
        // After the reload the target name is found again, or the old row number is clamped into
        // the list.
        row = selected_;
    }
    Show(row);
    return true;
}

bool TUserDefEditor::LeaveChangedDeleted(QString& restoredName)
{
    const int answer = MessageDialog(
        QString(),
        QStringLiteral("The areas of this deleted average have been changed.  Restore the average with these "
                       "changes?\r\n\r\n(Clicking \"No\" discards the changes.)"),
        TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, mrYes, 0);
    // No keeps the deleted average as it is and discards the edits; the caller then shows the
    // target row.
    if (answer == mrNo)
        return true;
    // Cancel, or an answer that is neither Yes nor No, keeps the user on this entry.
    if (answer != mrYes || !BeginNewOrRestore())
        return false;
    QString name;
    // With no askRestoreName callback set, a restore cannot go ahead.
    if (!askRestoreName || !askRestoreName(name) || !RestoreShownAs(name))
        return false;
    restoredName = name;
    return true;
}

bool TUserDefEditor::RestoreShownAs(const QString& name)
{
    const QString shown = fDefName;
    // fDefName is set for Save and put back if the save fails, so the shown entry keeps its name.
    fModified = true;
    fDefName = name;
    if (Save(shownDelIdx_))
        return true;
    fDefName = shown;
    return false;
}

bool TUserDefEditor::Save(int delIdx)
{
    // Save works on a copy of the groups taken at this point.
    const TAveAreaLists lists = areas_;
    try {
        // Both show their own failures.
        if (fNew) {
            int idx = -1;
            if (!aves_.AddNewAverage(fDefName, lists, idx))
                return false;
        } else {
            // Computed first, so that a refusal shows its own reason and a
            // false result of Update means the record was not found.
            TCityDataRec ave;
            int cityCount = 0;
            if (!aves_.CreateAverage(fDefName, lists, ave, cityCount))
                return false;
        }
    } catch (const Exception&) {
        return false;
    }
    if (!fNew) {
        try {
            // delIdx is -1 for an ordinary save and shownDelIdx_ when a deleted average is
            // restored.
            if (!aves_.Update(fDefName, lists, delIdx)) {
                Inform(kSaveFailed, TMsgDlgType::mtError);
                return false;
            }
        } catch (const EUserAveError& e) {
            Inform(e.Message(), TMsgDlgType::mtError);
            return false;
        } catch (const Exception& e) {
            // The file was put back as it was before the save.
            Inform(e.Message() + QStringLiteral("\r\n\r\n") + kSaveFailed, TMsgDlgType::mtError);
            return false;
        }
    }
    // changedNames_ grows by one name for each successful save, restore or delete.
    changedNames_ << fDefName;
    fNew = false;
    fModified = false;
    return true;
}

void TUserDefEditor::SelectByName(const QString& name, int fallbackRow)
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].name == name) {
            selected_ = i;
            return;
        }
    // For example, a fallback row of 7 with 5 names gives row 4.
    selected_ = names_.isEmpty() ? -1 : std::clamp(fallbackRow, 0, int(names_.size()) - 1);
}

void TUserDefEditor::Show(int row)
{
    // A row out of range leaves no entry selected, no areas, and an empty name.
    selected_ = row >= 0 && row < names_.size() ? row : -1;
    for (QList<TAveArea>& group : areas_)
        group.clear();
    shownDelIdx_ = -1;
    fNew = false;
    fTotal = 0;
    if (selected_ >= 0) {
        const TAveNameEntry& entry = names_[selected_];
        // A new name that has not been saved yet starts with empty groups and fNew set.
        if (!entry.saved)
            fNew = true;
        else
            FillListBoxes(entry);
        fDefName = entry.name;
    } else {
        fDefName.clear();
    }
    fModified = false;
}

void TUserDefEditor::FillListBoxes(const TAveNameEntry& entry)
{
    // An area hidden by the region filter is no missing one.
    TAllAreasShown allAreas(data_);
    try {
        bool allFound = true;
        // A deleted average's areas come from its stored list; this index is what a restore passes
        // to Save.
        if (entry.delIdx >= 0) {
            aves_.MakeList(areas_, aves_.Deleted[entry.delIdx].areas, true, allFound, true);
            shownDelIdx_ = entry.delIdx;
        } else {
            aves_.LoadFromDisk(entry.name, areas_, allFound, true);
        }
    } catch (const Exception& e) {
        // On failure the message is shown, and whatever areas were loaded before the exception
        // stay listed.
        Inform(e.Message(), TMsgDlgType::mtError);
    }
    for (int g = 0; g < kAveAreaGroups; ++g) {
        QList<TAveArea>& group = areas_[size_t(g)];
        // Found areas take their current full names, while missing ones keep the stored name they
        // were loaded with.
        for (TAveArea& area : group)
            if (area.index != kMissingArea)
                area.name = GroupList(g).FullAreaName(area.index, false);
        std::stable_sort(group.begin(), group.end(),
                         [](const TAveArea& a, const TAveArea& b) { return NameBefore(a.name, b.name); });
    }
    // The count includes missing areas, which are removed only when a deleted average is restored.
    fTotal = AreaCount(areas_);
}

bool TUserDefEditor::AnyMissing() const
{
    return std::any_of(areas_.begin(), areas_.end(), [](const QList<TAveArea>& group) {
        return std::any_of(group.begin(), group.end(), [](const TAveArea& a) { return a.index == kMissingArea; });
    });
}

QString TUserDefEditor::MissingNote() const
{
    return ShowingDeleted() ? QStringLiteral("Areas in red are no longer available and will be removed from restored averages")
                            : QStringLiteral("Areas in red are no longer available and should be updated or removed");
}

void TUserDefEditor::Insert(TAveAreaGroup group, const TAveArea& area)
{
    QList<TAveArea>& list = areas_[group];
    // upper_bound places the area after any area whose name compares equal, so the group stays
    // sorted.
    const auto at = std::upper_bound(list.begin(), list.end(), area,
                                     [](const TAveArea& a, const TAveArea& b) { return NameBefore(a.name, b.name); });
    list.insert(at, area);
    ++fTotal;
}

void TUserDefEditor::AddAreas(TAveAreaGroup group, const TArea& list, const TChosenAreas& chosen)
{
    bool averageRefused = false;
    const bool averagesList = IsUserAveList(&list);
    for (const TChosenArea& area : chosen) {
        // Checked before each area, so the message comes once and the rest of the chosen areas are
        // dropped.
        if (fTotal >= kMaxAverageAreas) {
            Inform(QStringLiteral("A maximum of ") + QString::number(kMaxAverageAreas) +
                       QStringLiteral(" areas has been reached."),
                   TMsgDlgType::mtWarning);
            break;
        }
        // Choosing from the averages list itself refuses every entry, and the message is shown
        // only once per call.
        const bool average = averagesList || (group == agCities && data_.cities->Rec(area.index)->userDef);
        if (average) {
            if (!averageRefused)
                Inform(QStringLiteral("User-Defined Averages cannot be used in other User-Defined Averages."));
            averageRefused = true;
            continue;
        }
        if (group == agStates && InvalidAverageState(*data_.states->Rec(area.index))) {
            Inform(QStringLiteral("The area selected is not a valid state."));
            continue;
        }
        const TOverlap overlap = FindOverlap(data_, areas_, group, area.index);
        // The overlap prompt defaults to Yes; answering No skips just this area.
        if (overlap != TOverlap::None &&
            !Confirmed(QString(), OverlapQuestion(overlap, OverlapAreaText(data_, group, area.index)), mrYes))
            continue;
        const QString name = GroupList(group).FullAreaName(area.index, false);
        // An area with no cities in the database is refused after the overlap prompt.
        if (!data_.cities->HasCities(GroupList(group), area.index)) {
            Inform(QStringLiteral("The area ") + name + QStringLiteral(" currently does not contain ") +
                   QStringLiteral("cities in the database and therefore will be excluded from the average."));
            continue;
        }
        // The same area listed twice counts once.
        const QList<TAveArea>& listed = areas_[group];
        // A name already listed is skipped without a message, so fTotal does not grow.
        if (std::none_of(listed.begin(), listed.end(), [&](const TAveArea& a) { return a.name == name; }))
            Insert(group, {name, area.index});
    }
    // The entry counts as modified even when every chosen area was refused.
    fModified = true;
}

void TUserDefEditor::DeleteAreas(TAveAreaGroup group, const QList<int>& rows)
{
    if (rows.isEmpty()) {
        Inform(QStringLiteral("You must first select one or more areas."));
        return;
    }
    if (!Confirmed(QStringLiteral("Confirm"), QStringLiteral("Are you sure you want to delete the selected areas?"), mrNo))
        return;
    QList<int> sorted = rows;
    // Rows are removed from the highest down, and duplicates are dropped, so each removal leaves
    // the lower indices valid. For example, {1, 3, 1} becomes {3, 1}.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int row : sorted)
        if (row >= 0 && row < areas_[group].size()) {
            areas_[group].removeAt(row);
            --fTotal;
        }
    fModified = true;
}

bool TUserDefEditor::BeginNewOrRestore()
{
    if (!ShowingDeleted())
        return true;
    // Areas that no longer exist cannot be restored. A new average leaves
    // the one shown as it is, so the names of its missing areas stay on
    // disk until the data bring them back.
    for (QList<TAveArea>& group : areas_) {
        const qsizetype before = group.size();
        group.removeIf([](const TAveArea& a) { return a.index == kMissingArea; });
        fTotal -= int(before - group.size());
    }
    if (fTotal == 0) {
        Inform(QStringLiteral("Please first add some areas to average"));
        return false;
    }
    return true;
}

void TUserDefEditor::FinishRestore(const QString& name)
{
    if (!ShowingDeleted() || !RestoreShownAs(name))
        return;
    LoadAverages();
    SelectByName(name, selected_);
    Show(selected_);
}

void TUserDefEditor::FinishNew(const QString& name)
{
    if (!AveNameListChange(selected_))
        return;
    int row = -1;
    // The last unsaved entry that matches case-insensitively is reused instead of adding a second
    // one.
    for (int i = 0; i < names_.size(); ++i)
        if (!names_[i].saved && names_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            row = i;
    if (row < 0) {
        // A new unsaved entry is inserted in sorted order; it reaches the file only when Save runs
        // with fNew set.
        const auto at = std::upper_bound(names_.begin(), names_.end(), name,
                                         [](const QString& n, const TAveNameEntry& e) { return NameBefore(n, e.name); });
        row = int(at - names_.begin());
        names_.insert(at, TAveNameEntry{name, false, -1, -1});
    }
    Show(row);
}

void TUserDefEditor::DeleteAverage()
{
    if (selected_ < 0 || ShowingDeleted())
        return;
    if (!Confirmed(QString(), QStringLiteral("Are you sure you want to delete selected average?"), mrYes))
        return;
    // Deleting is refused while deleted averages are shown, so the selected entry is either a new
    // name or a stored average.
    if (!names_[selected_].saved) {
        // A new name never reached the file.
        names_.removeAt(selected_);
    } else {
        // If the store refuses, the entry and its areas stay as they were.
        if (!aves_.Delete(fDefName))
            return;
        changedNames_ << fDefName;
        LoadAverages();
    }
    fModified = false;
    Show(names_.isEmpty() ? -1 : 0);
}

TUserDefEditor::TClose TUserDefEditor::CloseWithOk()
{
    TClose result = TClose::Ok;
    // Closing with an empty average gives Ignore; with nothing selected, nothing is asked.
    if (fTotal == 0) {
        result = TClose::Ignore;
        if (selected_ >= 0 &&
            !Confirmed(QString(),
                       QStringLiteral("The current average does not contain any areas.  Exit anyway?\r\n\r\n"
                                      "(Clicking \"Yes\" will restore the old average.)"),
                       mrYes))
            return TClose::Stay;
    }
    // An empty average is not saved here, because AveNameListChange saves only when fTotal is
    // above 0.
    if (!AveNameListChange(selected_))
        return TClose::Stay;
    return result;
}

bool TUserDefEditor::SelectedAverage(TCityDataRec& rec) const
{
    if (selected_ < 0 || ShowingDeleted())
        return false;
    // A new name that is not stored yet gives false.
    const int i = aves_.IndexOfName(names_[selected_].name);
    if (i < 0)
        return false;
    rec = *aves_.Rec(i);
    rec.city.Assign(aves_.FullAreaName(i, false));
    return true;
}
