/*
 * Shows the shared CityTable as a grid and carries out the commands that change it. A title panel
 * sits above the grid, DrawCell paints every cell from the table, and the screen's menu items are
 * merged into the main menus. Grid presses, keys and menu items run their handlers through
 * CallGuarded, change CityTable and then repaint the grid's viewport. Grid rows are table rows
 * shifted down by kFirstDataRow fixed rows. The base city is row 0, and the headings and levels
 * are row 1. LastRow and OkSetLastRow decide whether a click on the city column opens the editor.
 * On closing, the selected and top rows are stored in CityTable, and ShowWhereLeft restores them
 * when the screen is built again.
 */
#include "saltableform.h"

#include "citylistdialogs.h"
#include "filedialogs.h"
#include "screens/pickers/inputarea.h"
#include "screens/shell/mainform.h"
#include "saltablegrid.h"
#include "model/citylistimport.h"
#include "model/citytablereport.h"
#include "screens/shell/model/settingskeys.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/textformat.h"
#include "foundation/typednumber.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/modalwindow.h"
#include "report/reportprocessor.h"
#include "report/widgets/printoptionforms.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

constexpr int kImportHelpContext = 5285;
// Grid row of table row 0; every table row index converts by adding or subtracting this.
constexpr int kFirstDataRow = TSalTableGrid::kFixedRows;
// The main window's width with the ZIP column shown, and without.
constexpr int kWideWindow = 686;
constexpr int kNarrowWindow = 640;

// Fills: silver for headings and the row-number column, pale yellow for level headings, aqua for a
// selected data cell, gray for the base-city row.
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kPaleYellow(255, 255, 193);
const QColor kAqua(0x00, 0xFF, 0xFF);
const QColor kGray(0x80, 0x80, 0x80);

// Holds a screen's items until AddMenuItems moves them into a main menu.
QMenu* ItemHolder(QWidget* owner)
{
    return new QMenu(owner);
}

void Inform(const QString& text)
{
    // A message box with only OK, used for plain notices on this screen.
    MessageDialog(QString(), text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// A line of text the user types; none when Cancel closes the box.
std::optional<QString> AskForText(const QString& title, const QString& label)
{
    QInputDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    // Cancel, or any result other than Accepted, gives no text at all, so callers can tell it
    // apart from an empty entry.
    if (RunModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// The room between a cell's edge and its text.
constexpr int kCellTextMargin = 6;

// The number the grid shows for table row Row (from 0), as "9,999".
QString RowNumberText(int row)
{
    // Row is shifted to count from 1, so table row 1233 shows as "1,234".
    return IntToText(0, false, true, row + 1);
}

// The baseline that centres a line of text between a framed cell's top and
// bottom lines, whatever the font's size against the row's.
int CentredBaseline(const QRect& cell, const QFontMetrics& metrics)
{
    // Leaves out the one-pixel top and bottom lines. For a cell 20 pixels high and a font 14 high,
    // inside is 18 and the text box starts 1 + 2 pixels below the top.
    const int inside = cell.height() - 2;
    return cell.top() + 1 + (inside - metrics.height()) / 2 + metrics.ascent();
}

// Text drawn right-aligned kCellTextMargin pixels from a framed cell's
// right edge, centred between its top and bottom lines.
void RightText(QPainter& painter, const QRect& cell, const QString& text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    // cell.right() + 1 is the first pixel past the cell, so the text ends exactly kCellTextMargin
    // pixels inside it.
    painter.drawText(QPoint(cell.right() + 1 - kCellTextMargin - metrics.horizontalAdvance(text),
                            CentredBaseline(cell, metrics)),
                     text);
}

void CentredText(QPainter& painter, const QRect& cell, int top, const QString& text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    // Centred across the width, with the top of the text Top pixels below the cell's top.
    painter.drawText(QPoint(cell.left() + (cell.width() - metrics.horizontalAdvance(text)) / 2,
                            cell.top() + top + metrics.ascent()),
                     text);
}

void Frame(QPainter& painter, const QRect& cell, const QColor& fill)
{
    painter.fillRect(cell, fill);
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel because a one-pixel pen draws one pixel past the width
    // and height, which would fall into the next cell.
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
}

} // namespace

TSalTableForm::TSalTableForm(QWidget* parent) : TBaseForm(parent)
{
    // Comes before every use of CityTable below.
    GetCityTable();
    helpFileId = kHelpTopic;
    ReportProc->CalcTotalPages = true;
    ReportProc->Encrypted = true;

    Panel3 = new QFrame(Panel1);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setFixedHeight(47);
    Panel4 = new QFrame(Panel3);
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1 = new QLabel(QStringLiteral("Salary Comparison Table"), Panel4);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(8);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    Label1->setStyleSheet(QStringLiteral("color: navy"));
    Label1->setAlignment(Qt::AlignCenter);
    ValueTypeLabel = new QLabel(Panel4);
    ValueTypeLabel->setFont(titleFont);
    ValueTypeLabel->setStyleSheet(QStringLiteral("color: blue"));
    ValueTypeLabel->setAlignment(Qt::AlignCenter);
    ValueTypeLabel->setCursor(Qt::PointingHandCursor);
    ValueTypeLabel->installEventFilter(this);
    auto* labels = new QVBoxLayout(Panel4);
    labels->setContentsMargins(2, 1, 2, 1);
    labels->setSpacing(0);
    labels->addWidget(Label1);
    labels->addWidget(ValueTypeLabel);
    auto* top = new QVBoxLayout(Panel3);
    top->setContentsMargins(3, 3, 3, 3);
    top->addWidget(Panel4);

    // One grid row for each table row the table can hold, plus the fixed rows above them.
    Grid = new TSalTableGrid(kCityTableCapacity + kFirstDataRow, Panel1);
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSize(10);
    Grid->viewport()->setFont(gridFont);
    Grid->drawCell = [this](QPainter& painter, int col, int row, const QRect& rect, bool selected) {
        DrawCell(painter, col, row, rect, selected);
    };
    // The hand marks the cells a press acts on: the base-city row, the level headings from column
    // 3, and the city column of data rows.
    Grid->cellCursor = [](int col, int row) {
        const bool hand = row == 0 || (row == 1 && col >= 3) || (row >= kFirstDataRow && col == 1);
        return hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
    };
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel3);
    layout->addWidget(Grid, 1);
    // The destructor and FormClose clear WinParent only while it still points at this screen.
    CityTable->WinParent = this;

    connect(Grid, &TSalTableGrid::SelectCell, this, &TSalTableForm::GridSelectCell);
    // A press on a fixed cell acts at once. After a right-button press, focus moves to Panel1.
    connect(Grid, &TSalTableGrid::FixedCellPressed, this, [this](int col, int row, Qt::MouseButton button) {
        CallGuarded(this, [&] { GridCellAction(row, col); });
        if (button == Qt::RightButton)
            Panel1->setFocus();
    });
    connect(Grid, &TSalTableGrid::Clicked, this,
            [this] { CallGuarded(this, [this] { GridCellAction(Grid->Row(), 1); }); });
    // The double-clicked row becomes LastRow before the action, so GridCellAction always opens the
    // city editor for it.
    connect(Grid, &TSalTableGrid::DoubleClicked, this, [this] {
        LastRow = Grid->Row();
        CallGuarded(this, [this] { GridCellAction(Grid->Row(), 1); });
    });

    // A table holding nothing starts with the program's current cities; a
    // table with even one area is shown as it is.
    if (CityTable->IsEmpty()) {
        CityTable->SetBaseCity(BaseCityRec);
        CityTable->SetCityRow(0, DestCityRec);
    }

    // Menus come before the sort and value-type items below are checked, since those items are
    // built here.
    CreateMenus();
    // The first handler edits the base city (row -1), the second the selected table row.
    AttachCityHandlers([this] { EditRowCity(-1, QChar()); }, [this] { EditRowCity(CurrentTableRow(), QChar()); });

    // Armed so the first selection change records the row being left in LastRow.
    OkSetLastRow = true;
    ShowValueType();
    // SortIndex is clamped into 0 to 7 so a stored index outside the eight sort items still picks
    // one.
    SortItems[size_t(std::clamp(CityTable->SortIndex, 0, 7))]->setChecked(true);
    (CityTable->SortAscend ? Ascending1 : Descending1)->setChecked(true);
    SortItems[1]->setEnabled(true);

    PrintFormClass = PrinterFormClassOf<TSalTablePrintSetupForm>();
    // Sets the window's width and the column widths from ZipsVisible.
    ShowHideZipColumn(false);
    ShowWhereLeft();
    // Last: a construction that failed before this point leaves no handler
    // pointing into a freed screen.
    InstallKeyPressHandler([this](QObject*, QChar& key) { FormKeyPress(key); });
}

TSalTableForm::~TSalTableForm()
{
    if (CityTable && CityTable->WinParent == this)
        CityTable->WinParent = nullptr;
}

void TSalTableForm::CreateMenus()
{
    // Connects a menu item to a member function run through CallGuarded.
    const auto guarded = [this](QAction* item, void (TSalTableForm::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { CallGuarded(this, [this, handler] { (this->*handler)(); }); });
    };

    QMenu* fileItems = ItemHolder(this);
    Load1 = fileItems->addAction(QStringLiteral("&Load"));
    Save1 = fileItems->addAction(QStringLiteral("&Save"));
    Import1 = fileItems->addAction(QStringLiteral("&Import"));
    fileItems->addSeparator();
    // The repaint sits outside the guarded call, so it runs after every load attempt.
    connect(Load1, &QAction::triggered, this, [this] {
        CallGuarded(this, [this] { CityTable->UserLoadFromDisk(); });
        Grid->viewport()->update();
    });
    connect(Save1, &QAction::triggered, this, [this] { CallGuarded(this, [] { CityTable->UserSaveToDisk(); }); });
    guarded(Import1, &TSalTableForm::Import1Click);

    QMenu* editItems = ItemHolder(this);
    IncomeLevels1 = editItems->addAction(QStringLiteral("&Income Levels"));
    DefaultIncomeLevels1 = editItems->addAction(QStringLiteral("&Default Income Levels"));
    Currency1 = editItems->addAction(QStringLiteral("&Currency"));
    InsertRow1 = editItems->addAction(QStringLiteral("I&nsert Row"));
    InsertRow1->setShortcut(QKeySequence(Qt::Key_Insert));
    DeleteRow1 = editItems->addAction(QStringLiteral("&Delete Row"));
    DeleteRow1->setShortcut(QKeySequence(Qt::Key_Delete));
    DeleteEntireTable1 = editItems->addAction(QStringLiteral("Delete Entire Table"));
    guarded(IncomeLevels1, &TSalTableForm::IncomeLevelsClick);
    guarded(DefaultIncomeLevels1, &TSalTableForm::DefaultIncomeLevelsClick);
    guarded(Currency1, &TSalTableForm::CurrencyClick);
    guarded(InsertRow1, &TSalTableForm::InsertRowClick);
    guarded(DeleteRow1, &TSalTableForm::DeleteRowClick);
    guarded(DeleteEntireTable1, &TSalTableForm::DeleteEntireTableClick);

    QMenu* viewItems = ItemHolder(this);
    SortRows1 = new QMenu(QStringLiteral("&Sort Rows"), this);
    auto* sortKeys = new QActionGroup(this);
    const char* const sortCaptions[8] = {"By City Name",   "By ZIP Code",     "20,000 Column",  "40,000 Column",
                                         "60,000 Column",  "80,000 Column",   "100,000 Column", "Average Column"};
    for (size_t i = 0; i < SortItems.size(); ++i) {
        SortItems[i] = SortRows1->addAction(QString::fromLatin1(sortCaptions[i]));
        SortItems[i]->setCheckable(true);
        sortKeys->addAction(SortItems[i]);
    }
    SortRows1->addSeparator();
    auto* directions = new QActionGroup(this);
    Ascending1 = SortRows1->addAction(QStringLiteral("&Ascending"));
    Descending1 = SortRows1->addAction(QStringLiteral("&Descending"));
    for (QAction* item : {Ascending1, Descending1}) {
        item->setCheckable(true);
        directions->addAction(item);
    }
    // A single handler for the whole submenu, including Ascending and Descending; SortRowClick
    // works out which item it was.
    connect(SortRows1, &QMenu::triggered, this, [this](QAction* item) { SortRowClick(item); });
    // Items 2 to 7 are renamed from levels 1 to 6 each time the menu opens, so they follow the
    // current income levels.
    connect(SortRows1, &QMenu::aboutToShow, this, [this] {
        for (int level = 1; level <= 6; ++level)
            SortItems[size_t(level + 1)]->setText(CityTable->IncomeLevelText(level) + QStringLiteral(" Column"));
    });
    viewItems->addMenu(SortRows1);

    ValueType1 = new QMenu(QStringLiteral("&Value Type"), this);
    ValueTypePopup = new QMenu(this);
    auto* valueTypes = new QActionGroup(this);
    const char* const typeCaptions[kValueTypeCount] = {"&Percent", "Percent &Difference", "&Annual", "&Monthly",
                                                       "&Semi-Monthly", "&Weekly", "&Hourly"};
    // The item's index is the TValueType value that SetValueType stores, so the captions follow
    // that order.
    for (int type = 0; type < kValueTypeCount; ++type) {
        QAction* item = ValueType1->addAction(QString::fromLatin1(typeCaptions[type]));
        item->setCheckable(true);
        valueTypes->addAction(item);
        // The same items open from the value type's caption.
        ValueTypePopup->addAction(item);
        connect(item, &QAction::triggered, this, [this, type] { CallGuarded(this, [this, type] { SetValueType(type); }); });
        ValueTypeItems[size_t(type)] = item;
    }
    viewItems->addMenu(ValueType1);
    Counties1 = viewItems->addAction(QStringLiteral("&Counties"));
    guarded(Counties1, &TSalTableForm::CountiesClick);

    QMenu* view2Items = ItemHolder(this);
    view2Items->addSeparator();
    ZipCodeColumn1 = view2Items->addAction(QStringLiteral("ZIP Code Column"));
    ZipCodeColumn1->setCheckable(true);
    ZipCodeColumn1->setChecked(CityTable->ZipsVisible);
    // Changing the check stores the choice in the table and resizes the window and columns.
    connect(ZipCodeColumn1, &QAction::toggled, this, [this](bool shown) {
        CityTable->ZipsVisible = shown;
        ShowHideZipColumn(false);
    });
    FindText1 = view2Items->addAction(QStringLiteral("&Find Text"));
    FindText1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNext1 = view2Items->addAction(QStringLiteral("Find &Next"));
    FindNext1->setShortcut(QKeySequence(Qt::Key_F3));
    FindNext1->setEnabled(false);
    GoToRow1 = view2Items->addAction(QStringLiteral("&Go to Row"));
    GoToRow1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    GoToFirstRow1 = view2Items->addAction(QStringLiteral("Go to &First Row"));
    GoToFirstRow1->setShortcut(QKeySequence(Qt::Key_Home));
    GoToLastRow1 = view2Items->addAction(QStringLiteral("Go to &Last Row"));
    GoToLastRow1->setShortcut(QKeySequence(Qt::Key_End));
    guarded(FindText1, &TSalTableForm::FindTextClick);
    guarded(FindNext1, &TSalTableForm::FindNextClick);
    guarded(GoToRow1, &TSalTableForm::GoToRowClick);
    guarded(GoToFirstRow1, &TSalTableForm::GoToFirstRow);
    guarded(GoToLastRow1, &TSalTableForm::GoToLastRow);

    // The screen's item holders go into the main menus at these positions: File at 0, Edit at 3,
    // View at 0 and 6.
    AddMenuItems(TMainMenuId::File, 0, fileItems);
    AddMenuItems(TMainMenuId::Edit, 3, editItems);
    AddMenuItems(TMainMenuId::View, 0, viewItems);
    AddMenuItems(TMainMenuId::View, 6, view2Items);
}

// ----------------------------------------------------------------- rows

int TSalTableForm::CurrentTableRow() const
{
    // Negative while a fixed row is selected.
    return Grid->Row() - kFirstDataRow;
}

void TSalTableForm::SelectTableRow(int row, bool centre)
{
    Grid->SetRow(row + kFirstDataRow, centre);
}

void TSalTableForm::CityTableChanged()
{
    // Focus goes to the grid only while the screen is shown; the repaint happens either way.
    if (isVisible())
        Grid->setFocus();
    Grid->viewport()->update();
}

void TSalTableForm::GridSelectCell(int)
{
    // The row the grid holds when the signal arrives; its stored city becomes DestCityRec.
    const int leaving = Grid->Row();
    if (const TCityTableRec* rec = CityTable->Row(leaving - kFirstDataRow))
        DestCityRec = rec->Data;
    // Only the first selection change after an action records LastRow; later ones wait until
    // GridCellAction re-arms the flag.
    if (OkSetLastRow)
        LastRow = leaving;
    OkSetLastRow = false;
}

void TSalTableForm::GridCellAction(int row, int col)
{
    // Row 0 edits the base city, a level heading in row 1 opens the levels dialog, and the city
    // column of a data row opens the editor only for LastRow.
    if (row == 0)
        EditRowCity(-1, QChar());
    else if (row == 1 && col >= 2)
        IncomeLevelsClick();
    else if (row >= kFirstDataRow && col == 1 && row == LastRow)
        EditRowCity(row - kFirstDataRow, QChar());
    // Re-arms LastRow for the next selection change.
    OkSetLastRow = true;
}

bool TSalTableForm::EditRowCity(int row, QChar key)
{
    // Any row below -1 means the base city, as -1 does.
    row = std::max(row, -1);
    const bool isBase = row == -1;
    TCities* cities = MardoData->cities.get();
    int index = -1;
    TArea* list = nullptr;
    TChosenAreas chosen;
    // Cancel leaves the table and its Modified flag untouched.
    if (InputCityForRole(key, cities, index, list, &chosen, false, isBase) != QDialog::Accepted)
        return false;
    CityTable->Modified = true;
    bool stored = false;
    // A city or a user-defined average (both city records), or else areas
    // whose cities all come in.
    auto* cityList = dynamic_cast<TCities*>(list);
    // At most one chosen area, from a city list, is stored as a single row. More areas, or a list
    // of another kind, go through AddAreaListRows, and the method then returns false.
    if (chosen.size() <= 1 && cityList) {
        TCityDataRec rec = *cityList->Rec(index);
        // Cut to the 60 characters a name field holds.
        rec.city.Assign(cityList->FullAreaName(index, false).left(kTableNameLength));
        if (isBase) {
            CityTable->SetBaseCity(rec);
            // Every row is recalculated because rows are compared against the base city.
            CityTable->CalcAllRows();
            BaseCityRec = rec;
            stored = true;
        } else if (ConfirmDuplicateArea(UpperCaseAscii(rec.city.Text()))) {
            // The new area goes before the one in its row.
            if (!CityTable->Row(row) || CityTable->InsertBlankRow(row)) {
                CityTable->SetCityRow(row, rec);
                DestCityRec = rec;
                stored = true;
            }
        }
        if (stored && MainForm)
            MainForm->PostActivity(true);
    } else if (list) {
        // The indexes of the chosen areas, or the single index when the picker chose none.
        QList<int> indexes;
        for (const TChosenArea& area : chosen)
            indexes << area.index;
        if (indexes.isEmpty())
            indexes << index;
        AddAreaListRows(*list, indexes);
    }
    Grid->viewport()->update();
    Grid->setFocus();
    return stored;
}

bool TSalTableForm::ConfirmDuplicateArea(const QString& name)
{
    // Names are compared upper-cased, and only the first matching row is asked about.
    for (int row = 0; row < kCityTableCapacity; ++row) {
        const TCityTableRec* rec = CityTable->Row(row);
        if (!rec || UpperCaseAscii(rec->Data.city.Text()) != name)
            continue;
        const int answer = MessageDialog(QString(),
                                         QStringLiteral("This area has already been entered at row ") +
                                             IntToText(0, false, true, row + 1) +
                                             QStringLiteral(".  Enter another copy?"),
                                         TMsgDlgType::mtConfirmation,
                                         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, mrYes, 0);
        // Yes stores another copy. No selects the existing row and stores nothing. Cancel only
        // stores nothing.
        if (answer == mrNo)
            SelectTableRow(row);
        return answer == mrYes;
    }
    return true;
}

void TSalTableForm::AddAreaListRows(const TArea& list, const QList<int>& chosen)
{
    bool full = false;
    // Last is the row last filled, or negative if none; Full reports that the table ran out of
    // rows.
    const int last = ::AddAreaListRows(*CityTable, list, chosen, full);
    if (last >= 0)
        SelectTableRow(last, true);
    if (full)
        Inform(QStringLiteral("A maximum of ") + IntToText(0, false, true, kCityTableCapacity) +
               QStringLiteral(" entries has been exceeded."));
}

void TSalTableForm::FormKeyPress(QChar& key)
{
    // A printable key opens the city entry with it typed; Enter opens it
    // empty.
    const bool enter = key == QLatin1Char('\r') || key == QLatin1Char('\n');
    if (!OpensPicker(key) && !enter)
        return;
    const QChar typed = enter ? QChar() : key;
    // Cleared so the key is not handled again after the picker.
    key = QChar();
    bool entered = false;
    CallGuarded(this, [&] { entered = EditRowCity(CurrentTableRow(), typed); });
    const int row = CurrentTableRow();
    // After a city is stored, moves down one row when the next row exists and is empty. Storing at
    // row 4 with row 5 blank selects row 5.
    if (entered && CityTable->Row(row) && row + 1 < kCityTableCapacity && !CityTable->Row(row + 1))
        SelectTableRow(row + 1);
}

void TSalTableForm::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    // Key is zeroed to consume End and Home here.
    if (Key == Qt::Key_End) {
        Key = 0;
        GoToLastRow();
    } else if (Key == Qt::Key_Home) {
        Key = 0;
        GoToFirstRow();
    }
}

void TSalTableForm::GoToFirstRow()
{
    Grid->SetRow(kFirstDataRow);
    Grid->setFocus();
}

void TSalTableForm::GoToLastRow()
{
    const int lastGridRow = Grid->RowCount() - 1;
    // The grid row just after the last filled table row, unless that runs past the grid's end.
    int target = CityTable->LastRow() + kFirstDataRow;
    if (target < lastGridRow)
        ++target;
    // The first End goes to the blank row after the last area. Once at or past it, End goes to the
    // grid's last row.
    Grid->SetRow(Grid->Row() < target ? target : lastGridRow);
    Grid->setFocus();
}

// ---------------------------------------------------------- the commands

void TSalTableForm::ShowValueType()
{
    ValueTypeItems[size_t(CityTable->ValueType)]->setChecked(true);
    ValueTypeLabel->setText(ValueTypeCaption(CityTable->ValueType));
    // The levels are converted to the new value type before the rows are recalculated from them.
    CityTable->SetIncomeLevels(false);
    CityTable->CalcAllRows();
}

void TSalTableForm::SetValueType(int type)
{
    CityTable->ValueType = TValueType(type);
    ShowValueType();
}

void TSalTableForm::SetColumnWidths()
{
    std::array<int, TSalTableGrid::kColumnCount> widths{};
    // Column 0 is widened to the largest row number plus both margins. A hidden ZIP column gets
    // width 0.
    std::copy(kColumnWidths.begin(), kColumnWidths.end(), widths.begin());
    // The largest row number keeps clear of both of its column's lines.
    const QFontMetrics metrics(Grid->viewport()->font());
    widths[0] = std::max(widths[0],
                         metrics.horizontalAdvance(RowNumberText(kCityTableCapacity - 1)) + 2 * kCellTextMargin);
    if (!CityTable->ZipsVisible)
        widths[2] = 0;
    Grid->SetColWidths(widths);
    Grid->FillWidth(6);
}

void TSalTableForm::ShowHideZipColumn(bool ForceHide)
{
    const bool shown = CityTable->ZipsVisible && !ForceHide;
    // Closing passes ForceHide, which sets the narrow width without changing ZipsVisible.
    SetMainWindowWidth(shown ? kWideWindow : kNarrowWindow);
    SetColumnWidths();
    if (ForceHide)
        return;
    // The window's new width reaches the grid once the layout has run.
    QMetaObject::invokeMethod(this, [this] { SetColumnWidths(); }, Qt::QueuedConnection);
}

void TSalTableForm::SortRowClick(QAction* item)
{
    // Position equals SortItems.size() when the item is not a sort key.
    const qsizetype position = std::find(SortItems.begin(), SortItems.end(), item) - SortItems.begin();
    if (position < qsizetype(SortItems.size()))
        CityTable->SortIndex = int(position);
    else if (item != Ascending1 && item != Descending1)
        return;
    // The direction is read from the checked item. The action group has already updated its check
    // before the submenu's triggered signal.
    CityTable->SortAscend = Ascending1->isChecked();
    CityTable->SortRows();
    Grid->viewport()->update();
}

bool TSalTableForm::Search(const QString& text, int start)
{
    for (;;) {
        // Searches from Start; on Yes the search starts again at row 0.
        const int found = CityTable->FindText(text, start);
        if (found >= 0) {
            SelectTableRow(found);
            FindNext1->setEnabled(true);
            Grid->setFocus();
            return true;
        }
        const int answer = MessageDialog(QString(),
                                         QStringLiteral("The text \"") + CityTable->CurrentFindText +
                                             QStringLiteral("\" was not found.  Restart from the beginning?"),
                                         TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, 0);
        if (answer != mrYes)
            break;
        start = 0;
    }
    // Giving up clears the find text and disables Find Next until a new search succeeds.
    CityTable->CurrentFindText.clear();
    FindNext1->setEnabled(false);
    Grid->setFocus();
    return false;
}

void TSalTableForm::FindTextClick()
{
    if (const std::optional<QString> text =
            AskForText(QStringLiteral("Find Text"), QStringLiteral("Please enter text to find:")))
        Search(*text, CurrentTableRow() + 1);
}

void TSalTableForm::FindNextClick()
{
    Search(CityTable->CurrentFindText, CurrentTableRow() + 1);
}

void TSalTableForm::GoToRowClick()
{
    const std::optional<QString> text =
        AskForText(QStringLiteral("Go to row"), QStringLiteral("Please enter the row number you would like to go to:"));
    if (!text)
        return;
    // A row number is whole and typed as one number: "3.7" or "1e3" names
    // no row, rather than row 4 or row 13.
    const TTypedNumber typed = ReadTypedNumber(*text, true);
    const double row = typed.value;
    // Every row of the table, the last one too.
    if (!typed.IsNumber() || row != std::trunc(row) || row < 1 || row > kCityTableCapacity) {
        Inform(QStringLiteral("Invalid row number"));
        return;
    }
    // Typed rows count from 1, so "12" selects table row 11.
    SelectTableRow(int(row) - 1);
    Grid->setFocus();
}

void TSalTableForm::Import1Click()
{
    TFileDialogOptions options;
    // CityList makes the dialog open in the folder last used for city lists.
    options.kind = TFileKind::CityList;
    options.title = QStringLiteral("Select or Enter CSV File To Import");
    options.filters = {QStringLiteral("Comma Separated Value (CSV) File (*.csv *.CSV)")};
    options.defaultSuffix = QStringLiteral("csv");
    options.helpContext = kImportHelpContext;
    const QString fileName = ChooseFileName(options);
    if (fileName.isEmpty())
        return;
    // Rows that are not found are shown through ShowImportNotFound.
    ImportCityList(*CityTable, fileName, TCityListImportUi{ShowImportNotFound});
    Grid->viewport()->update();
}

void TSalTableForm::IncomeLevelsClick()
{
    // Only OK recalculates the rows and marks the table changed.
    if (EditIncomeLevels() != mrOk)
        return;
    CityTable->CalcAllRows();
    CityTable->Modified = true;
}

void TSalTableForm::DefaultIncomeLevelsClick()
{
    // Defaults are set first, then converted to the current value type, then used for every row.
    CityTable->SetDefaultIncomeLevels(true);
    CityTable->SetIncomeLevels(false);
    CityTable->CalcAllRows();
    CityTable->Modified = true;
}

void TSalTableForm::CurrencyClick()
{
    int index = -1;
    TArea* list = nullptr;
    // The chosen country's index becomes the table's currency.
    if (InputArea(QChar(), MardoData->countries.get(), index, list, nullptr, false, QString()) == QDialog::Accepted)
        CityTable->SetCurrency(index);
}

void TSalTableForm::InsertRowClick()
{
    // Inserts a blank row at the selected row; the rows from there move down.
    CityTable->InsertBlankRow(CurrentTableRow());
    Grid->viewport()->update();
}

void TSalTableForm::DeleteRowClick()
{
    CityTable->DeleteRow(CurrentTableRow());
    Grid->viewport()->update();
}

void TSalTableForm::DeleteEntireTableClick()
{
    // Clear asks the user first; only Yes clears the table and scrolls back to the first data row.
    if (CityTable->Clear(false) != mrYes)
        return;
    Grid->SetTopRow(kFirstDataRow);
    Grid->SetRow(kFirstDataRow);
}

void TSalTableForm::CountiesClick()
{
    const TCityTableRec* rec = CityTable->Row(CurrentTableRow());
    // A blank selected row passes an empty record.
    MardoData->CountyNames(CityTable->BaseCity, rec ? rec->Data : TCityDataRec{});
}

void TSalTableForm::UpdateScreen(const TCityDataRec& dataRec)
{
    // The averages the editor changed were read again into the model.
    TBaseForm::UpdateScreen(dataRec);
    CityTableChanged();
}

// The row the user left selected and the rows shown then, without the
// selection's side effect: the destination stays as it is now.
void TSalTableForm::ShowWhereLeft()
{
    // With the grid's signals blocked, GridSelectCell does not run, so DestCityRec and LastRow
    // stay unchanged.
    const QSignalBlocker quiet(Grid);
    Grid->SetRow(CityTable->LeftAtRow + kFirstDataRow);
    Grid->SetTopRow(CityTable->LeftAtTopRow + kFirstDataRow);
}

void TSalTableForm::FormClose()
{
    // The position is saved before ShowHideZipColumn(true) narrows the window.
    CityTable->LeftAtRow = CurrentTableRow();
    CityTable->LeftAtTopRow = Grid->TopRow() - kFirstDataRow;
    ShowHideZipColumn(true);
    if (CityTable && CityTable->WinParent == this)
        CityTable->WinParent = nullptr;
    TBaseForm::FormClose();
}

bool TSalTableForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ValueTypeLabel && event->type() == QEvent::MouseButtonRelease) {
        // A release on the value-type caption opens the value-type items at the cursor and
        // consumes the event.
        ValueTypePopup->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

// --------------------------------------------------------------- drawing

void TSalTableForm::DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected)
{
    const TCityTable& table = *CityTable;
    QFont font = Grid->viewport()->font();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Row 0: bold white text on gray, the base city's name capped at 72 characters with its
    // caption.
    if (row == 0) {
        painter.fillRect(rect, kGray);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        CentredText(painter, rect, 4, (QStringLiteral("Base City:  ") + table.BaseCity.city.Text()).left(72));
        return;
    }
    if (row == 1) {
        if (col <= 2) {
            // A heading wider than its column stays inside it.
            painter.setClipRect(rect);
            Frame(painter, rect, kSilver);
            static const char* const headings[3] = {"#", "Comparison Cities", "ZIP Code"};
            CentredText(painter, rect, 20, QString::fromLatin1(headings[col]));
            return;
        }
        // Level columns fill only the lower half with their level. Column 3 also draws the silver
        // band across the upper half of every level column.
        const int half = rect.height() / 2;
        const QRect lower(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        Frame(painter, lower, kPaleYellow);
        RightText(painter, lower, table.IncomeLevelText(col - 2));
        if (col == 3) {
            // One band over all the level columns, to the grid's right edge.
            const QRect band(rect.left(), rect.top(), Grid->viewport()->width() - rect.left(), half);
            Frame(painter, band, kSilver);
            CentredText(painter, band, 4, BaseCityLevelsCaption(table));
        }
        return;
    }
    const int tableRow = row - kFirstDataRow;
    painter.setClipRect(rect);
    // Selected cells are aqua, the row-number column silver, and all other data cells white.
    Frame(painter, rect, selected ? kAqua : col == 0 ? kSilver : Qt::white);
    const TCityTableRec* rec = table.Row(tableRow);
    switch (col) {
    case 0: RightText(painter, rect, RowNumberText(tableRow)); break;
    case 1:
        if (rec) {
            const QFontMetrics metrics(font);
            // The city's name is shortened to fit the cell's width less the 5-pixel indent.
            painter.drawText(QPoint(rect.left() + 5, CentredBaseline(rect, metrics)),
                             AbrevCity(rec->Data, rect.width() - 5, &metrics));
        }
        break;
    case 2:
        if (table.ZipsVisible)
            painter.drawText(QPoint(rect.left() + 3, CentredBaseline(rect, painter.fontMetrics())),
                             table.ZipCode(tableRow));
        break;
    // Column 3 shows level 1, and so on: the value column is col - 2.
    default: RightText(painter, rect, table.TableValue(tableRow, col - 2)); break;
    }
}

// --------------------------------------------------- print and clipboard

void TSalTableForm::InitPrintForm(QDialog*) {}

TScreenReports TSalTableForm::Reports()
{
    // Two reports: the comparison table, then the methodology.
    return {QStringLiteral("E-Mail Comparison List"),
            {
                {.txtFileName = QStringLiteral("ZdTable.prt"),
                 .countPages = true,
                 .printTitle = QStringLiteral("Printing Salary Comparison Table"),
                 .pdfTitle = QStringLiteral("Printing Salary Comparison Table"),
                 .printBox = QStringLiteral("PrintSalTableCB"),
                 .attachment = {0, QStringLiteral("cbAttachment1"), QStringLiteral("Salary Comparison Table"),
                                QStringLiteral("ZDComparisonList.pdf")}},
                MethodologyReport(1),
            }};
}

QString TSalTableForm::ReportProcVariable(const TVariable& v)
{
    // The base form's text for the variable is passed along as the fallback.
    return CityTableVariableText(*CityTable, v,
                                 [this](const TCityDataRec& area, int width) { return AbrevCity(area, width, nullptr); },
                                 TBaseForm::ReportProcVariable(v));
}

void TSalTableForm::CopyToClipboard(QChar separator, const QList<uint8_t>& ClipboardColWidths)
{
    // Empty widths mean the table's own widths, which depend on whether the ZIP column is shown.
    TBaseForm::CopyToClipboard(separator, ClipboardColWidths.isEmpty() ? CityTableClipboardWidths(CityTable->ZipsVisible)
                                                                       : ClipboardColWidths);
}

QString TSalTableForm::ClipboardGetStr(int col, int row, bool& newRow, bool& done)
{
    // The two caption labels go to the clipboard along with the table's cells.
    return CityTableClipboardCell(*CityTable, {Label1->text(), ValueTypeLabel->text()}, col, row, newRow, done);
}

// --------------------------------------------------------------- settings

bool SaveTableCallback()
{
    // With no table there is nothing to save, so the program may go on.
    if (!CityTable)
        return true;
    int answer = 0;
    try {
        answer = CityTable->CheckModified();
    } catch (const Exception& e) {
        // The rows not saved come first: the question before they are lost
        // is asked whatever the settings file does. (A settings file that
        // cannot be written has failed for the save functions before this
        // one already, and is reported with them.)
        try {
            Setting::TableFileName.WriteTo(*SettingsRegistry, CityTable->FTableFileName);
        } catch (const ERegistryException&) {
        }
        // Shown in a plain box ("#>"); the program then asks before the
        // unsaved rows are lost.
        throw EUnsavedWorkError(QStringLiteral("#>") + e.Message());
    }
    // The table file's name is stored whatever the answer. Only Cancel stops the program from
    // going on.
    Setting::TableFileName.WriteTo(*SettingsRegistry, CityTable->FTableFileName);
    return answer != mrCancel;
}
