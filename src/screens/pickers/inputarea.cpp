/*
 * The type-ahead picker dialogs: a search field over the visible rows of one area list, where
 * typing moves the current row to the name Find_Alt matches and OK, Enter or a double click takes
 * that row. RunAreaPicker fills a form with SetAreaList, the chosen-areas pointer, the
 * edit-average flag and the opening key, runs it modally, and turns the accepted visible row
 * (fIdx) into a data index through fReturnArea's VData. Browse and ZIP Search close the dialog
 * themselves after setting fReturnArea and fIdx, so the result can come from a list other than the
 * one shown. Key presses on the search field, the grid and the buttons all pass through one event
 * filter, so typing anywhere continues the search.
 */
#include "inputarea.h"

#include "browseareas.h"
#include "model/lastcities.h"
#include "model/pickermemory.h"
#include "searchkeys.h"
#include "screens/averages/userdefedit.h"
#include "zipsearchform.h"

#include "areas/area.h"
#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/useraves.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/helpkey.h"
#include "foundation/widgets/modalwindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


// The model keeps only the pointer and reads VCount and VFullAreaName on each call, so it shows
// the list's visible rows as they are at that moment.
VisibleAreaModel::VisibleAreaModel(const TArea* area, QObject* parent) : QAbstractListModel(parent), area_(area) {}

int VisibleAreaModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children, and a null area gives zero rows.
    return parent.isValid() || !area_ ? 0 : area_->VCount();
}

QVariant VisibleAreaModel::data(const QModelIndex& index, int role) const
{
    // Rows are visible rows, not data indexes; only the display role is answered.
    if (role != Qt::DisplayRole || !area_)
        return {};
    return area_->VFullAreaName(index.row(), false);
}

TInpAreaBaseForm::TInpAreaBaseForm(QWidget* parent) : QDialog(parent)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    setFont(font);
    resize(452, 344);

    SearchEdit = new TSearchEdit(this);
    NoMatchLabel = new QLabel(QStringLiteral("No match"), this);
    NoMatchLabel->setStyleSheet(QStringLiteral("color: red;"));
    NoMatchLabel->hide();
    FoundLabel = new QLabel(this);
    FoundLabel->setAlignment(Qt::AlignCenter);
    DrawGrid = new QListView(this);
    DrawGrid->setUniformItemSizes(true);
    DrawGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DrawGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DrawGrid->setMinimumWidth(308);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    BitBtn3 = new QPushButton(QStringLiteral("&Browse"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);

    // topArea and buttonColumn are kept as members so descendants can insert their prompts above
    // the search field and extra buttons into the column.
    topArea = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    search->addWidget(SearchEdit, 1);
    search->addWidget(NoMatchLabel);
    topArea->addLayout(search);
    topArea->addWidget(FoundLabel);
    auto* left = new QVBoxLayout;
    left->addLayout(topArea);
    left->addWidget(DrawGrid, 1);
    buttonColumn = new QVBoxLayout;
    for (QPushButton* button : {OkButton, BitBtn3, BitBtn2, HelpButton})
        buttonColumn->addWidget(button);
    buttonColumn->addStretch(1);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttonColumn);
    setTabOrder(SearchEdit, DrawGrid);

    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditChange(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
    // Cancel leaves fIdx as it is; RunAreaPicker reports a rejection because the dialog result is
    // not Accepted.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
    connect(DrawGrid, &QListView::doubleClicked, this, [this] { OkButtonClick(); });
    // The filter on each of these widgets sends their key presses to eventFilter before they
    // handle them.
    SearchEdit->installEventFilter(this);
    DrawGrid->installEventFilter(this);
    for (QPushButton* button : {OkButton, BitBtn3, BitBtn2, HelpButton})
        button->installEventFilter(this);
}

// Area must not be null. fReturnArea is reset to the list shown, so OK returns from it unless
// Browse or ZIP Search choose another list.
void TInpAreaBaseForm::SetAreaList(TArea* Area)
{
    fAreaType = Area;
    fReturnArea = Area;
    model_ = std::make_unique<VisibleAreaModel>(Area);
    DrawGrid->setModel(model_.get());
    FoundLabel->setText(Area->GetTypeNamePlural(0) + QStringLiteral(" Found"));
    SetCurrentRow(0);
}

int TInpAreaBaseForm::CurrentRow() const
{
    // -1 when there is no current index, as on an empty list.
    return DrawGrid->currentIndex().isValid() ? DrawGrid->currentIndex().row() : -1;
}

void TInpAreaBaseForm::SetCurrentRow(int row)
{
    // Out-of-range rows are ignored, so SetCurrentRow(0) on an empty list leaves no current row.
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    DrawGrid->setCurrentIndex(model_->index(row));
}

void TInpAreaBaseForm::SearchEditChange()
{
    if (!fAreaType)
        return;
    int found = -1;
    // Find_Alt yields a data index; MapToVData turns it into a visible row, and a miss or an area
    // that is not visible both give -1 and show "No match" without moving the selection.
    const int row = fAreaType->Find_Alt(SearchEdit->text(), false, false, found) ? fAreaType->MapToVData(found) : -1;
    ShowMatch(row >= 0);
    if (row < 0)
        return;
    SetCurrentRow(row);
    // Five rows of context above the found one.
    if (row > 4)
        DrawGrid->scrollTo(model_->index(row - 5), QAbstractItemView::PositionAtTop);
    else
        DrawGrid->scrollTo(model_->index(0), QAbstractItemView::PositionAtTop);
}

void TInpAreaBaseForm::ShowMatch(bool found)
{
    QPalette palette = SearchEdit->palette();
    // A match restores the application's normal text colour for the field rather than a fixed
    // colour.
    palette.setColor(QPalette::Text, found ? QApplication::palette(SearchEdit).color(QPalette::Text) : QColor(Qt::red));
    SearchEdit->setPalette(palette);
    NoMatchLabel->setVisible(!found);
}

void TSearchEdit::focusInEvent(QFocusEvent* event)
{
    // The base handler runs first because it can select the whole text on focus; deselecting after
    // it and moving the caret to the end keeps an already typed key from being replaced.
    QLineEdit::focusInEvent(event);
    deselect();
    setCursorPosition(int(text().size()));
}

void TInpAreaBaseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SearchEdit->setFocus();
    if (!firstKey.isNull()) {
        // Setting the text fires textChanged, which runs the search at once; clearing firstKey
        // keeps a later show from typing it again.
        SearchEdit->setText(QString(firstKey));
        firstKey = QChar();
    }
}

void TInpAreaBaseForm::OkButtonClick()
{
    fIdx = CurrentRow();
    fReturnArea = fAreaType;
    // With no current row OK does nothing and the dialog stays open.
    if (fIdx >= 0)
        accept();
}

void TInpAreaBaseForm::BrowseButtonClick()
{
    // The menu is the first level over the picker's own list; it takes the whole selection only
    // when the caller passed a list for it.
    const TBrowseResult browsed =
        ShowBrowseMenu(nullptr, fAreaType, nullptr, nullptr, true, fEditAve, fAreasChosen != nullptr, fRadius);
    if (browsed.modalResult != mrOk || !browsed.list)
        return;
    // RunAreaPicker reads VData at fIdx, so the browsed data index is mapped back to a visible
    // row; an area not visible in that list leaves the picker open.
    const int row = browsed.list->MapToVData(browsed.index);
    if (row < 0)
        return;
    if (fAreasChosen)
        *fAreasChosen = browsed.areas;
    fReturnArea = browsed.list;
    fIdx = row;
    accept();
}

bool TInpAreaBaseForm::SearchEditAdd(int key, const QString& text)
{
    return AppendSearchKey(SearchEdit, key, text, upperCaseSearch);
}

bool TInpAreaBaseForm::SearchEditKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Only these four keys move from the search field into the grid; for all others false is
    // returned and the line edit handles the key itself.
    const bool intoGrid = key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Down || key == Qt::Key_Up;
    if (!intoGrid)
        return false;
    const int row = CurrentRow();
    const int last = model_ ? model_->rowCount() - 1 : -1;
    if (key == Qt::Key_Up || row == last) {
        if (row > 0)
            SetCurrentRow(row - 1);
    } else {
        // With no current row (-1) this makes row 0 current.
        SetCurrentRow(row + 1);
    }
    DrawGrid->setFocus();
    Q_UNUSED(modifiers);
    return true;
}

bool TInpAreaBaseForm::DrawGridKeyDown(int key, const QString& text)
{
    // At the top row, or with no current row, Up, PageUp and Home return to the search field with
    // its text selected, so the next letter replaces the search.
    if (CurrentRow() <= 0 && (key == Qt::Key_PageUp || key == Qt::Key_Home || key == Qt::Key_Up)) {
        SearchEdit->setFocus();
        SearchEdit->selectAll();
        return true;
    }
    return SearchEditAdd(key, text);
}

bool TInpAreaBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == SearchEdit) {
            // Plain A to Z keys are inserted in capitals when the form searches in upper case;
            // keys with any modifier fall through.
            if (upperCaseSearch && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z && key->modifiers() == Qt::NoModifier) {
                SearchEdit->insert(key->text().toUpper());
                return true;
            }
            return SearchEditKeyDown(key->key(), key->modifiers());
        }
        if (watched == DrawGrid)
            return DrawGridKeyDown(key->key(), key->text());
        // A button has the focus: letters and Backspace continue the search.
        if (key->key() != Qt::Key_Space && qobject_cast<QPushButton*>(watched))
            return SearchEditAdd(key->key(), key->text());
    }
    return QDialog::eventFilter(watched, event);
}

TInpAreaForm::TInpAreaForm(QWidget* parent) : TInpAreaBaseForm(parent)
{
    // Form for any area list: the search text is kept as typed, and the prompt goes above the
    // search field.
    upperCaseSearch = false;
    PromptLabel = new QLabel(this);
    PromptLabel->setAlignment(Qt::AlignCenter);
    topArea->insertWidget(0, PromptLabel);
    ShowHelpOnF1(*this, TInpAreaForm::HelpContext());
}

TInpCityForm::TInpCityForm(QWidget* parent) : TInpAreaBaseForm(parent)
{
    upperCaseSearch = false;
    setWindowTitle(QStringLiteral("Input City"));
    resize(449, 354);
    auto* roles = new QHBoxLayout;
    roles->addWidget(new QLabel(QStringLiteral("Enter the Beginning Letters of"), this));
    BaseCityRb = new QRadioButton(QStringLiteral("Base City"), this);
    DestCityRb = new QRadioButton(QStringLiteral("Destination City"), this);
    roles->addWidget(BaseCityRb);
    roles->addWidget(DestCityRb);
    roles->addStretch(1);
    topArea->insertLayout(0, roles);
    ZipCodeButton = new QPushButton(QStringLiteral("&ZIP Search"), this);
    // Position 2 in the column puts ZIP Search between Browse and Cancel; its own event filter
    // lets typing on it continue the search.
    buttonColumn->insertWidget(2, ZipCodeButton);
    ZipCodeButton->installEventFilter(this);
    ShowHelpOnF1(*this, TInpCityForm::HelpContext());
    // Tab runs as the dialog is laid out: the role above the search field,
    // then the list, then the buttons beside them, ZIP Search among them.
    const QList<QWidget*> tabOrder = {BaseCityRb, DestCityRb, SearchEdit, DrawGrid,  OkButton,
                                      BitBtn3,    ZipCodeButton, BitBtn2, HelpButton};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    connect(ZipCodeButton, &QPushButton::clicked, this, [this] { CallGuarded(this, [this] { ZipCodeButtonClick(); }); });
}

void TInpCityForm::ZipCodeButtonClick()
{
    // Reset first so the flag is true only when this click closed the dialog.
    ZipSearchUsed = false;
    int areaIndex = -1;
    if (RunZipSearch(areaIndex) != mrOk)
        return;
    TCities* cities = MardoData->cities.get();
    // RunZipSearch gives a data index in the city list; a city that is not visible leaves the
    // dialog open.
    const int row = cities->MapToVData(areaIndex);
    if (row < 0)
        return;
    fIdx = row;
    fReturnArea = cities;
    ZipSearchUsed = true;
    accept();
}

void TInpCityForm::done(int result)
{
    auto* list = dynamic_cast<TCities*>(fReturnArea);
    // Only an accepted result on a valid row of a city list is examined; everything else closes as
    // asked.
    if (result != QDialog::Accepted || !list || fIdx < 0 || fIdx >= list->VCount()) {
        TInpAreaBaseForm::done(result);
        return;
    }
    const int chosen = list->VData[size_t(fIdx)];
    // A copy of the record is handed to the editor, so the check and the edit work on the values
    // as they were at OK.
    TCityDataRec average = *list->Rec(chosen);
    if (!average.userDef || MardoData->userAves->AllAreasExist(average)) {
        TInpAreaBaseForm::done(result);
        return;
    }
    const int answer = MessageDialog(
        QString(),
        QStringLiteral("This User-Defined Average contains areas that are no longer in the database and should be "
                       "edited before use.\r\n\r\nWould you like to edit this User-Defined Average now?"),
        TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, 0);
    // Answering No keeps the accepted result and returns the average as it is.
    if (answer == mrYes) {
        // The editor may add, delete or restore averages, which moves the
        // others in the lists: the chosen one is found again by its name.
        const QString fullName = list->FullAreaName(chosen, false);
        EditUserDefinedAverages(average, false, list->Rec(chosen)->city.Text());
        int found = -1;
        fIdx = list->Find(fullName, true, false, found) ? list->MapToVData(found) : -1;
        // If the name is no longer found after editing, the picker closes as rejected instead of
        // returning another row.
        if (fIdx < 0)
            result = QDialog::Rejected;
    }
    TInpAreaBaseForm::done(result);
}

bool OpensPicker(QChar key)
{
    // Space and control characters open the picker with an empty search field.
    return key.isPrint() && !key.isSpace();
}

int RunAreaPicker(QChar FirstKey, TArea* Area, int& Index, TArea*& ReturnArea, TChosenAreas* AreasChosen, bool EditAve,
                  TInpAreaBaseForm* Form)
{
    Form->SetAreaList(Area);
    Form->fAreasChosen = AreasChosen;
    Form->fEditAve = EditAve;
    Form->firstKey = OpensPicker(FirstKey) ? FirstKey : QChar();
    const int result = RunModal(*Form);
    // The row is checked against fReturnArea's visible count before VData is read; on rejection
    // Index and ReturnArea are left unchanged.
    if (result == QDialog::Accepted && Form->fReturnArea && Form->fIdx >= 0 && Form->fIdx < Form->fReturnArea->VCount()) {
        Index = Form->fReturnArea->VData[size_t(Form->fIdx)];
        ReturnArea = Form->fReturnArea;
        return QDialog::Accepted;
    }
    return QDialog::Rejected;
}

int InputArea(QChar FirstKey, TArea* Area, int& Index, TArea*& ReturnArea, TChosenAreas* AreasChosen, bool EditAve,
              const QString& TypeName, TRadiusBrowse Radius)
{
    TInpAreaForm form;
    form.fRadius = Radius;
    // An empty TypeName falls back to Area->GetTypeName(0) for both the prompt and the window
    // title.
    const QString type = TypeName.isEmpty() ? Area->GetTypeName(0) : TypeName;
    form.PromptLabel->setText(QStringLiteral("Enter Beginning Letters of ") + type);
    form.setWindowTitle(QStringLiteral("Input ") + type);
    return RunAreaPicker(FirstKey, Area, Index, ReturnArea, AreasChosen, EditAve, &form);
}

int InputCity(QChar FirstKey, bool& IsBase, bool LastCityType, TCityDataRec& City)
{
    // LastCityType makes the remembered role override the IsBase passed in.
    if (LastCityType)
        IsBase = AreaPickerMemory().RememberedCityRole;
    TInpCityForm form;
    (IsBase ? form.BaseCityRb : form.DestCityRb)->setChecked(true);
    int index = -1;
    TArea* list = nullptr;
    const int result = RunAreaPicker(FirstKey, MardoData->cities.get(), index, list, nullptr, false, &form);
    if (result != QDialog::Accepted)
        return result;
    const TCities* cities = static_cast<const TCities*>(list);
    City = *cities->Rec(index);
    // The stored name is the full area name cut to 60 characters.
    City.city.Assign(cities->FullAreaName(index, false).left(60));
    IsBase = form.BaseCityRb->isChecked();
    // The role is remembered and the last-cities file written only after OK.
    AreaPickerMemory().RememberedCityRole = IsBase;
    WriteLastCities(IsBase, City.city.Text());
    return result;
}

int InputCityForRole(QChar FirstKey, TCities* Cities, int& Index, TArea*& ReturnArea, TChosenAreas* AreasChosen,
                     bool EditAve, bool IsBase)
{
    TInpCityForm form;
    (IsBase ? form.BaseCityRb : form.DestCityRb)->setChecked(true);
    (IsBase ? form.DestCityRb : form.BaseCityRb)->setEnabled(false);
    return RunAreaPicker(FirstKey, Cities, Index, ReturnArea, AreasChosen, EditAve, &form);
}
