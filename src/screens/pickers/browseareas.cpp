/*
 * Lets the user pick areas in two kinds of modal dialog that call each other. A menu chooses which
 * list to browse (countries, states, counties, cities, user-defined averages) or starts a radius
 * search. A browse window then shows that list as a grid of name cells, and the user gathers a
 * selection in a side list. When the window's level is not the final one, OK opens a new menu
 * under the chosen areas, so levels nest through ShowBrowseMenu and BrowseAreas. Each level hands
 * a TBrowseResult upward: mrOk or mrCancel ends every level, while any other result is Back and
 * shows the level above again.
 */
#include "browseareas.h"

#include "arearadius.h"
#include "screens/shell/mainform.h"
#include "screens/prevwage/prevwageform.h"
#include "searchkeys.h"
#include "screens/averages/userdefedit.h"

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/textformat.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/waitcursor.h"
#include "foundation/widgets/helpkey.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Help contexts handed to ShowHelpContext and ShowHelpOnF1: one for the menu, one for the browse
// window.
constexpr int kMenuHelp = 5125;
constexpr int kWindowHelp = 5115;
// The OK button's caption when the window is not at the final level. Descends compares the
// button's text with it, so the caption also records the window's state.
const QString kBrowseAvg = QStringLiteral("&Browse/Avg.");

// A message box with only an OK button.
void Inform(const QString& message)
{
    MessageDialog(QString(), message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// The prevailing-wage screen's figures exist for single areas only.
bool PrevailingWageTab()
{
    // False when there is no main window or its current child is another screen.
    return MainForm && qobject_cast<const TPrevWageForm*>(MainForm->child);
}

// Auto-default is off so Enter does not press whichever button has the focus; in the browse window
// OK is the default.
QPushButton* Button(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

// mrOk and mrCancel end the whole chain of menus and windows. Any other result means Back: the
// level above shows itself again.
bool Ends(int result)
{
    return result == mrOk || result == mrCancel;
}

// A browse level that ended without a choice: Cancel, or 0 after Back.
TBrowseResult EndedWith(int result)
{
    // Only modalResult is set; everything else keeps its default value.
    TBrowseResult ended;
    ended.modalResult = result;
    return ended;
}

// The radius search from the menu: the centre and radius are asked for
// again after Back in its browse window, until the browse ends or the
// radius dialog is cancelled.
TBrowseResult RadiusLoop(const TBrowseMenu& menu)
{
    // Each pass asks for a centre and radius and browses the cities around it. Back from that
    // browse starts the loop again.
    for (;;) {
        int centre = -1;
        int radius = 0;
        if (ChooseRadiusCity(centre, radius) != QDialog::Accepted)
            return {};
        // The menu's caller-list and edit-average flags pass on to the radius browse, as they do
        // for list browses.
        TBrowseResult result = BrowseCitiesWithinRadius(centre, radius, menu.takesSelection, menu.editAve);
        if (Ends(result.modalResult))
            return result;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The menu

TBrowseMenu::TBrowseMenu(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Browse Areas Menu"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    setFont(font);
    resize(382, 289);

    ListHeaderLabel = new QLabel(this);
    ListHeaderLabel->setAlignment(Qt::AlignCenter);
    CountriesButton = Button(QStringLiteral("C&ountries"), this);
    StatesButton = Button(QStringLiteral("&States and Provinces"), this);
    CountiesButton = Button(QStringLiteral("&Counties"), this);
    CitiesButton = Button(QStringLiteral("C&ities"), this);
    RadiusButton = Button(QStringLiteral("Cities Within a &Radius of Another"), this);
    ListUserDefButton = Button(QStringLiteral("&User-Defined Averages"), this);
    AddToTableButton = Button(QStringLiteral("&Add Selected Cities To Table"), this);
    CreateUserButton = Button(QStringLiteral("C&reate User-Defined Average"), this);
    BackButton = Button(QStringLiteral("&Back"), this);
    CancelButton = Button(QStringLiteral("Cancel"), this);
    HelpButton = Button(QStringLiteral("&Help"), this);

    auto* browse = new QGroupBox(QStringLiteral("Browse"), this);
    auto* browseLayout = new QVBoxLayout(browse);
    // The six browse buttons are stacked in the order the menu offers them.
    for (QPushButton* b : {CountriesButton, StatesButton, CountiesButton, CitiesButton, RadiusButton, ListUserDefButton})
        browseLayout->addWidget(b);
    auto* orGroup = new QGroupBox(QStringLiteral("Or"), this);
    auto* orLayout = new QVBoxLayout(orGroup);
    orLayout->addWidget(AddToTableButton);
    orLayout->addWidget(CreateUserButton);
    // Packed close: the eight buttons one below the other fit a screen
    // 384 pixels high (a laptop's at twice the size) with the window's frame.
    for (QVBoxLayout* group : {browseLayout, orLayout}) {
        group->setSpacing(1);
        group->setContentsMargins(6, 2, 6, 4);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BackButton, CancelButton, HelpButton})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListHeaderLabel);
    layout->addWidget(browse);
    layout->addWidget(orGroup);
    layout->addLayout(buttons);

    // A list button stores its list and closes the menu. ShowBrowseMenu runs the browse only after
    // RunModal returns, so the menu is not on screen under the browse window.
    connect(CountriesButton, &QPushButton::clicked, this, [this] { AreaButtonClick(MardoData->countries.get()); });
    connect(StatesButton, &QPushButton::clicked, this, [this] { AreaButtonClick(MardoData->states.get()); });
    connect(CountiesButton, &QPushButton::clicked, this, [this] { AreaButtonClick(MardoData->counties.get()); });
    connect(CitiesButton, &QPushButton::clicked, this, [this] { AreaButtonClick(MardoData->cities.get()); });
    connect(ListUserDefButton, &QPushButton::clicked, this, [this] { AreaButtonClick(MardoData->userAves.get()); });
    // Closes the menu in the same way, with the radius action in place of a list.
    connect(RadiusButton, &QPushButton::clicked, this, [this] { RadiusButtonClick(); });
    connect(AddToTableButton, &QPushButton::clicked, this, [this] { AddToTableButtonClick(); });
    connect(CreateUserButton, &QPushButton::clicked, this, [this] { CreateUserButtonClick(); });
    connect(BackButton, &QPushButton::clicked, this, [this] { BackButtonClick(); });
    // Cancel gives mrCancel, which Ends treats as final, so every level closes.
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(kMenuHelp); });
    ShowHelpOnF1(*this, kMenuHelp);
}

void TBrowseMenu::SetupBrowseMenuButtons(bool prevailingWageTab)
{
    // The menu's fields are copied into a context, and BrowseMenuButtons and BrowseMenuHeader
    // decide everything from it. For example, TRadiusBrowse::AroundCentre sets both radius flags,
    // any other value apart from None sets only radiusBrowsing, and None sets neither.
    TBrowseMenuContext context;
    context.firstLevel = firstCall;
    context.parentArea = parentArea;
    context.parents = parentAreas;
    context.finalArea = finalArea;
    context.editAve = editAve;
    context.radiusBrowsing = radius != TRadiusBrowse::None;
    context.radiusCityChosen = radius == TRadiusBrowse::AroundCentre;
    context.hasCallerList = takesSelection;
    context.prevailingWageTab = prevailingWageTab;
    const TBrowseMenuButtons b = BrowseMenuButtons(context);
    CountriesButton->setEnabled(b.countries);
    StatesButton->setEnabled(b.states);
    CountiesButton->setEnabled(b.counties);
    CitiesButton->setEnabled(b.cities);
    RadiusButton->setEnabled(b.radius);
    ListUserDefButton->setEnabled(b.userAverages);
    AddToTableButton->setEnabled(b.addToTable);
    CreateUserButton->setEnabled(b.createAverage);
    ListHeaderLabel->setText(BrowseMenuHeader(context));
}

void TBrowseMenu::AreaButtonClick(TArea* list)
{
    // done(mrNone) closes the menu without a result: ShowBrowseMenu's switch reads action to learn
    // what to run next.
    action = TAction::BrowseList;
    actionList = list;
    done(mrNone);
}

void TBrowseMenu::RadiusButtonClick()
{
    action = TAction::Radius;
    done(mrNone);
}

void TBrowseMenu::AddToTableButtonClick()
{
    // Ignored unless a caller list is wanted and parent areas exist. The first parent's index
    // becomes the chosen index, and the whole list goes with it.
    if (!takesSelection || !parentAreas || parentAreas->isEmpty())
        return;
    chosen = {mrOk, parentArea, parentAreas->front().index, *parentAreas};
    done(mrOk);
}

void TBrowseMenu::CreateUserButtonClick()
{
    // Needs both the parent list and its areas. Cancelling the name dialog leaves the menu open
    // with nothing changed.
    if (!parentAreas || !parentArea)
        return;
    QString name;
    if (GetUserDefName(name) != QDialog::Accepted)
        return;
    TAveAreaLists areas;
    // The averages' areas are grouped by level: the parents go into slot AreaLevel minus one, so a
    // list of level 1 fills slot 0.
    QList<TAveArea>& group = areas[size_t(AreaLevel(parentArea) - 1)];
    for (const TChosenArea& parent : *parentAreas)
        group.append({parentArea->FullAreaName(parent.index, false), parent.index});
    int idx = -1;
    bool made = false;
    {
        TWaitCursor wait;
        made = MardoData->userAves->AddNewAverage(name, areas, idx);
    }
    // When the average could not be added the menu stays open. Otherwise idx, the new average's
    // index in the user-defined list, is returned as the choice.
    if (!made)
        return;
    chosen = {mrOk, MardoData->userAves.get(), idx, {}};
    done(mrOk);
}

void TBrowseMenu::BackButtonClick()
{
    // Action stays None, so ShowBrowseMenu returns mrNone, which Ends treats as Back.
    backButtonPressed = true;
    done(mrNone);
}

void TBrowseMenu::keyPressEvent(QKeyEvent* event)
{
    // Escape means Back here, not QDialog's usual reject.
    if (event->key() == Qt::Key_Escape) {
        BackButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing the window counts as Cancel, giving the mrCancel value that ends every level.
void TBrowseMenu::reject()
{
    done(mrCancel);
}

TBrowseResult ShowBrowseMenu(TArea* ParentArea, TArea* FinalArea, const TChosenAreas* ParentAreas,
                             TBrowseAreaForm* BrowseForm, bool FirstCall, bool EditAve, bool TakesSelection,
                             TRadiusBrowse Radius)
{
    // The main window is the parent when there is one; otherwise the active window is.
    TBrowseMenu menu(MainForm ? static_cast<QWidget*>(MainForm) : QApplication::activeWindow());
    menu.parentArea = ParentArea;
    menu.finalArea = FinalArea;
    menu.parentAreas = ParentAreas;
    menu.BrowseForm = BrowseForm;
    menu.firstCall = FirstCall;
    menu.editAve = EditAve;
    menu.takesSelection = TakesSelection;
    menu.radius = Radius;
    // On every pass the action is cleared and the buttons are enabled again from the current
    // screen, because a browse below can return with Back and show the menu once more.
    for (;;) {
        menu.action = TBrowseMenu::TAction::None;
        menu.SetupBrowseMenuButtons(PrevailingWageTab());
        const int result = RunModal(menu);
        TBrowseResult browsed;
        // A failure of the level below is shown, and the menu is offered again.
        switch (menu.action) {
        case TBrowseMenu::TAction::BrowseList:
            // On the first call the whole list is browsed. On later levels the list is limited to
            // the areas chosen under ParentArea.
            if (!CallGuarded(&menu, [&] {
                    browsed = FirstCall ? BrowseAreaList(QChar(), menu.actionList, nullptr, FinalArea, nullptr,
                                                         TakesSelection, EditAve, Radius)
                                        : BrowseAreaList(QChar(), menu.actionList, ParentArea, FinalArea, ParentAreas,
                                                         TakesSelection, EditAve, Radius);
                }))
                continue;
            break;
        case TBrowseMenu::TAction::Radius:
            if (!CallGuarded(&menu, [&] { browsed = RadiusLoop(menu); }))
                continue;
            break;
        case TBrowseMenu::TAction::None:
            // Action None means the menu closed by itself. mrOk comes from Add-to-table or a new
            // average, with chosen filled in; Cancel or Back is passed up as it came.
            if (result == mrOk)
                return menu.chosen;
            return EndedWith(result);
        }
        // A browse that ended with Back falls through, and the menu is shown again.
        if (Ends(browsed.modalResult))
            return browsed;
    }
}

// ---------------------------------------------------------------------------
// The cells

void TBrowseCellModel::SetCells(TBrowseCells cells)
{
    // The reset brackets the swap so views drop their old indexes. Each new cell starts with its
    // Ctrl flag cleared.
    beginResetModel();
    cells_ = std::move(cells);
    ctrlSel_.assign(cells_.size(), false);
    endResetModel();
}

int TBrowseCellModel::rowCount(const QModelIndex& parent) const
{
    // BrowseRowCount decides the rows from the cell count. Positions past the last cell in the
    // bottom row give no data, because CellNumber returns -1 for them.
    return parent.isValid() ? 0 : BrowseRowCount(int(cells_.size()));
}

int TBrowseCellModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kBrowseColumns;
}

int TBrowseCellModel::CellNumber(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    // Cells run row by row: row r, column c is cell r * kBrowseColumns + c. With 4 columns, for
    // example, row 2 column 1 is cell 9.
    const int cell = index.row() * kBrowseColumns + index.column();
    return cell < int(cells_.size()) ? cell : -1;
}

QModelIndex TBrowseCellModel::CellIndex(int cell) const
{
    // The inverse of CellNumber: with 4 columns cell 9 is row 2, column 1.
    return index(cell / kBrowseColumns, cell % kBrowseColumns);
}

QVariant TBrowseCellModel::data(const QModelIndex& index, int role) const
{
    const int cell = CellNumber(index);
    if (cell < 0)
        return {};
    // A flagged cell takes the palette's highlight colours, so it looks selected even though the
    // view's selection model does not hold it.
    const bool flagged = ctrlSel_[size_t(cell)];
    switch (role) {
    case Qt::DisplayRole: return cells_[size_t(cell)].name;
    // UserRole gives the area's data index, not its position in the grid.
    case Qt::UserRole: return cells_[size_t(cell)].index;
    case Qt::BackgroundRole:
        return flagged ? QVariant(QApplication::palette().brush(QPalette::Highlight)) : QVariant();
    case Qt::ForegroundRole:
        return flagged ? QVariant(QApplication::palette().brush(QPalette::HighlightedText)) : QVariant();
    default: return {};
    }
}

void TBrowseCellModel::ToggleFlag(int cell)
{
    // An out-of-range cell is ignored, so the -1 that CellNumber gives for an empty position does
    // nothing.
    if (cell < 0 || cell >= int(ctrlSel_.size()))
        return;
    ctrlSel_[size_t(cell)] = !ctrlSel_[size_t(cell)];
    const QModelIndex at = CellIndex(cell);
    Q_EMIT dataChanged(at, at);
}

void TBrowseCellModel::ClearFlags()
{
    ctrlSel_.assign(cells_.size(), false);
    // The signal covers the whole grid, so every cell that was flagged is repainted.
    if (!cells_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kBrowseColumns - 1));
}

std::vector<int> TBrowseCellModel::FlaggedCells() const
{
    // Cell numbers are returned in ascending order.
    std::vector<int> cells;
    for (size_t i = 0; i < ctrlSel_.size(); ++i)
        if (ctrlSel_[i])
            cells.push_back(int(i));
    return cells;
}

// A private MIME type with empty data. It only marks a drag as coming from this grid; the drop
// reads the grid's own selection and flags.
const QString TBrowseGrid::kMimeType = QStringLiteral("application/x-zentrimo-browse-cells");

void TBrowseGrid::mousePressEvent(QMouseEvent* event)
{
    // The drag is armed again on every press.
    pressed_ = false;
    // Ctrl+left click toggles the cell's flag through the signal and skips QTableView, so the
    // rectangle selection stays as it was.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid())
            Q_EMIT CtrlClicked(at);
        return;
    }
    QTableView::mousePressEvent(event);
    // A drag can start only from a press that landed on a cell.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        pressed_ = true;
        pressPos_ = event->position().toPoint();
    }
}

void TBrowseGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // While a drag is armed the base handler is not called, so moving the mouse does not stretch
    // the selection. Below the start distance nothing happens.
    if ((event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first so that one press starts at most one drag; exec runs until the drop or cancel.
    pressed_ = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kMimeType, QByteArray());
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

// ---------------------------------------------------------------------------
// The window

TBrowseAreaForm::TBrowseAreaForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Browse Areas"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(750, 480);

    TitlePanel = new QLabel(this);
    TitlePanel->setAlignment(Qt::AlignCenter);
    TitlePanel->setStyleSheet(QStringLiteral("color: blue;"));
    SearchLabel = new QLabel(QStringLiteral("Search String:"), this);
    SearchEdit = new QLineEdit(this);
    SearchLabel->setBuddy(SearchEdit);

    StringGrid = new TBrowseGrid(this);
    // The model is a member of the form and lives as long as it does.
    StringGrid->setModel(&model_);
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    // Only one rectangle of cells can be selected; AddButtonClick reads it.
    StringGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the buttons (thousands of cells lie between them
    // otherwise); the arrows move between the cells.
    StringGrid->setTabKeyNavigation(false);
    StringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid->setWordWrap(false);
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSize(9);
    StringGrid->setFont(gridFont);
    // Each row is the grid font's height plus 6 pixels.
    StringGrid->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);

    TotalPanel = new QLabel(this);
    TotalPanel->setFrameShape(QFrame::Panel);
    TotalPanel->setFrameShadow(QFrame::Sunken);
    TotalPanel->setAlignment(Qt::AlignCenter);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    BackButton = Button(QStringLiteral("&Back"), this);
    BitBtn1 = Button(QStringLiteral("Cancel"), this);
    HelpButton = Button(QStringLiteral("&Help"), this);
    AddButton = Button(QStringLiteral("&Add Area(s)"), this);
    ListBox1 = new QListWidget(this);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list and its viewport both accept drops. The viewport's drag events are decided in
    // eventFilter.
    ListBox1->setAcceptDrops(true);
    ListBox1->viewport()->setAcceptDrops(true);
    DelButton = Button(QStringLiteral("&Delete Area(s)"), this);
    DelAllButton = Button(QStringLiteral("Delete All"), this);
    // Both delete buttons start disabled; UpdateDeleteButtons enables them once the list has items
    // or a selection.
    DelButton->setEnabled(false);
    DelAllButton->setEnabled(false);

    auto* search = new QHBoxLayout;
    search->addWidget(SearchLabel);
    search->addWidget(SearchEdit, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(TitlePanel);
    left->addLayout(search);
    left->addWidget(StringGrid, 1);

    auto* selected = new QGroupBox(QStringLiteral("Selected Areas"), this);
    auto* selectedLayout = new QVBoxLayout(selected);
    selectedLayout->addWidget(AddButton);
    selectedLayout->addWidget(ListBox1, 1);
    selectedLayout->addWidget(DelButton);
    selectedLayout->addWidget(DelAllButton);
    // The grid gets the width; the side panel only what its buttons need.
    auto* sidePanel = new QWidget(this);
    sidePanel->setMaximumWidth(230);
    auto* side = new QVBoxLayout(sidePanel);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(TotalPanel);
    for (QPushButton* b : {OkButton, BackButton, BitBtn1, HelpButton})
        side->addWidget(b);
    side->addWidget(selected, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(sidePanel);

    connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The search text is in capitals.
        if (text != text.toUpper()) {
            // setText moves the caret to the end, so its position is saved and put back. The
            // upper-case text raises textChanged again and is searched then; the return avoids
            // searching twice.
            const int caret = SearchEdit->cursorPosition();
            SearchEdit->setText(text.toUpper());
            SearchEdit->setCursorPosition(caret);
            return;
        }
        SearchEditChange();
    });
    connect(StringGrid, &TBrowseGrid::CtrlClicked, this, [this](const QModelIndex& at) {
        // The flagged cell is toggled; a click past the last cell gives -1 and is ignored.
        model_.ToggleFlag(model_.CellNumber(at));
    });
    // A double-click adds the selection, as the Add button does.
    connect(StringGrid, &QTableView::doubleClicked, this, [this] { AddButtonClick(); });
    connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(DelButton, &QPushButton::clicked, this, [this] { DelButtonClick(); });
    connect(DelAllButton, &QPushButton::clicked, this, [this] { DelAllButtonClick(); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { UpdateDeleteButtons(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(BackButton, &QPushButton::clicked, this, [this] { BackButtonClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(kWindowHelp); });
    ShowHelpOnF1(*this, kWindowHelp);

    // Each of these widgets sends its events to eventFilter, which handles keys and drops for each
    // of them.
    SearchEdit->installEventFilter(this);
    StringGrid->installEventFilter(this);
    ListBox1->installEventFilter(this);
    ListBox1->viewport()->installEventFilter(this);
    for (QPushButton* b : {OkButton, BackButton, BitBtn1, HelpButton, AddButton, DelButton, DelAllButton})
        b->installEventFilter(this);
    setTabOrder(SearchEdit, StringGrid);
}

void TBrowseAreaForm::SetCells(TBrowseCells cells)
{
    model_.SetCells(std::move(cells));
    // totDisplayed keeps the cell count for the empty check in BrowseAreas and the key navigation
    // in eventFilter.
    totDisplayed = int(model_.Cells().size());
    TotalPanel->setText(QStringLiteral("Total Areas = ") + IntToText(0, false, true, totDisplayed));
    FitColumns();
}

void TBrowseAreaForm::SetTitle(const QString& title, bool given)
{
    QFont font = TitlePanel->font();
    font.setBold(true);
    // A given title is shown at 10 points. A built title is 8 points when longer than
    // kLongBrowseTitle, otherwise 12.
    font.setPointSize(given ? 10 : title.size() > kLongBrowseTitle ? 8 : 12);
    TitlePanel->setFont(font);
    TitlePanel->setText(title);
}

void TBrowseAreaForm::SetOkButton()
{
    // OK at the final area's level; any other level gets the kBrowseAvg caption, which makes
    // Descends true.
    OkButton->setText(AreaLevel(Area) == AreaLevel(finalArea) ? QStringLiteral("OK") : kBrowseAvg);
}

void TBrowseAreaForm::FitColumns()
{
    // The grid's width less 25 pixels is shared equally by the columns, at least 30 each. For
    // example, a 625-pixel grid with 5 columns gives columns of 120.
    const int width = std::max(30, (StringGrid->width() - 25) / kBrowseColumns);
    for (int c = 0; c < kBrowseColumns; ++c)
        StringGrid->setColumnWidth(c, width);
}

void TBrowseAreaForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

void TBrowseAreaForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The grid has its real width only once shown, so the columns are fitted again.
    FitColumns();
    SearchEdit->setFocus();
    // The key that opened the window becomes the search text, which starts a search through
    // textChanged. It is cleared so a later show does not type it again.
    if (!firstKey.isNull()) {
        SearchEdit->setText(QString(firstKey));
        SearchEdit->deselect();
        SearchEdit->setCursorPosition(1);
        firstKey = QChar();
    }
}

void TBrowseAreaForm::SelectCell(int cell)
{
    // A negative cell leaves the selection and scroll position as they are.
    if (cell < 0)
        return;
    const QModelIndex at = model_.CellIndex(cell);
    StringGrid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    // The scroll position comes from BrowseSearchTopRow, not from scrollTo.
    StringGrid->verticalScrollBar()->setValue(BrowseSearchTopRow(at.row()));
}

void TBrowseAreaForm::SearchEditChange()
{
    SelectCell(BrowseSearch(model_.Cells(), SearchEdit->text()));
}

bool TBrowseAreaForm::SearchEditAdd(int key, const QString& text)
{
    // Returns the result of AppendSearchKey, which eventFilter uses to decide whether the key is
    // consumed.
    return AppendSearchKey(SearchEdit, key, text, true);
}

void TBrowseAreaForm::AddButtonClick()
{
    QList<int> offered;
    // The selected rectangle row by row, then the cells flagged with Ctrl+click.
    QModelIndexList indexes = StringGrid->selectionModel()->selectedIndexes();
    // selectedIndexes has no set order, so it is sorted by row and then by column.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    for (const QModelIndex& at : indexes)
        offered << model_.CellNumber(at);
    for (int cell : model_.FlaggedCells())
        offered << cell;
    // A cell that is both selected and flagged is offered twice; Offer decides what a repeat does.
    // Refusals are remembered, and one message follows after all cells are offered.
    bool refused = false;
    for (int cell : offered) {
        if (cell < 0)
            continue;
        const TBrowseCell& c = model_.Cells()[size_t(cell)];
        if (selection_.Offer({c.name, c.index}) == TBrowseSelection::TOffer::Refused)
            refused = true;
    }
    ShowSelection();
    // Flags are cleared after adding. The current cell returns to the rectangle's top-left, or
    // stays where it is when nothing was selected.
    model_.ClearFlags();
    const QModelIndex current = StringGrid->currentIndex();
    QModelIndex topLeft = indexes.isEmpty() ? current : indexes.front();
    if (topLeft.isValid())
        StringGrid->selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::ClearAndSelect);
    if (refused)
        Inform(selection_.LimitMessage());
}

void TBrowseAreaForm::ShowSelection()
{
    ListBox1->clear();
    for (const TChosenArea& area : selection_.Items())
        ListBox1->addItem(area.name);
    UpdateDeleteButtons();
}

void TBrowseAreaForm::UpdateDeleteButtons()
{
    DelButton->setEnabled(!ListBox1->selectedItems().isEmpty());
    DelAllButton->setEnabled(ListBox1->count() > 0);
}

void TBrowseAreaForm::DelButtonClick()
{
    QList<int> rows;
    // The list mirrors selection_.Items in order (see ShowSelection), so its row numbers are
    // positions in the selection.
    for (QListWidgetItem* item : ListBox1->selectedItems())
        rows << ListBox1->row(item);
    selection_.Remove(rows);
    ShowSelection();
}

void TBrowseAreaForm::DelAllButtonClick()
{
    selection_.Clear();
    ShowSelection();
}

bool TBrowseAreaForm::Descends() const
{
    // True when this level is above the final one, or when several cities are chosen from a city
    // list and no average is being edited. For example, two cities picked with editAve false open
    // the menu again.
    return OkButton->text() == kBrowseAvg ||
           (selection_.Count() > 1 && IsCityList(finalArea) && !editAve);
}

void TBrowseAreaForm::OkButtonClick()
{
    // Whatever is selected or flagged in the grid is added first, so OK on a highlighted cell
    // chooses it without pressing Add.
    AddButtonClick();
    if (selection_.Count() == 0) {
        Inform(QStringLiteral("No area has been selected."));
        return;
    }
    if (Descends()) {
        Descend();
        return;
    }
    done(mrOk);
}

void TBrowseAreaForm::Descend()
{
    // The menu keeps a pointer to the parents, so a local copy lives for the whole call. This
    // window's list becomes the parent area, and FirstCall is false.
    const TChosenAreas parents = selection_.Items();
    TBrowseResult result = ShowBrowseMenu(Area, finalArea, &parents, this, false, editAve, takesSelection, radius);
    // When the level below ended with Back, this window stays open for another choice.
    if (!Ends(result.modalResult))
        return;
    // The result below is kept so Chosen can return it, and this window closes with the same
    // result so BrowseAreas sees mrOk or mrCancel.
    deeper_ = std::move(result);
    done(deeper_.modalResult);
}

TBrowseResult TBrowseAreaForm::Chosen() const
{
    // An OK from a deeper level comes first. Otherwise the first selected area is the choice, with
    // the whole selection only when the caller takes one. OkButtonClick makes sure the selection
    // is not empty before this window's own mrOk.
    if (deeper_.modalResult == mrOk)
        return deeper_;
    TBrowseResult chosen{mrOk, Area, selection_.Items().front().index, {}};
    if (takesSelection)
        chosen.areas = selection_.Items();
    return chosen;
}

void TBrowseAreaForm::BackButtonClick()
{
    // mrNone closes only this window; BrowseAreas turns it into 0, meaning Back.
    backButtonPressed = true;
    done(mrNone);
}

void TBrowseAreaForm::reject()
{
    done(mrCancel);
}

void TBrowseAreaForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        BackButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TBrowseAreaForm::eventFilter(QObject* watched, QEvent* event)
{
    // Drags over the list are accepted only from this grid and with its MIME type. Other drags are
    // left to the list's own handling.
    if (watched == ListBox1->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->source() == StringGrid && drag->mimeData()->hasFormat(TBrowseGrid::kMimeType)) {
                drag->acceptProposedAction();
                return true;
            }
            return false;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->source() != StringGrid)
                return false;
            // The drop carries no data, so the grid's current selection and flags are added, as
            // the Add button does.
            drop->acceptProposedAction();
            AddButtonClick();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    if (watched == SearchEdit) {
        // Other keys stay in the search field.
        const bool navigation = k == Qt::Key_PageDown || k == Qt::Key_End || k == Qt::Key_Down;
        if (!navigation)
            return false;
        // As in the pickers: one cell on, or one back from the last cell.
        const int cell = model_.CellNumber(StringGrid->currentIndex());
        // With no current cell the grid starts at cell 0; on the last cell it steps back one. With
        // 10 cells, cell 9 goes to 8; with a single cell, max(-1, 0) keeps 0; anywhere else it
        // moves one cell on.
        const int next = cell < 0 ? 0 : cell == totDisplayed - 1 ? std::max(cell - 1, 0) : cell + 1;
        const QModelIndex at = model_.CellIndex(next);
        StringGrid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        StringGrid->scrollTo(at);
        StringGrid->setFocus();
        return true;
    }
    if (watched == StringGrid) {
        const QModelIndex current = StringGrid->currentIndex();
        // Moving up from the top row, or with no current cell, returns to the search field, with
        // its text selected so typing replaces it. A modifier, as with Shift+Up, leaves the key to
        // the grid.
        if ((!current.isValid() || current.row() == 0) &&
            (k == Qt::Key_PageUp || k == Qt::Key_Home || k == Qt::Key_Up) && key->modifiers() == Qt::NoModifier) {
            SearchEdit->setFocus();
            SearchEdit->selectAll();
            return true;
        }
        // Any other key is offered to the search, and AppendSearchKey decides whether it is
        // consumed.
        return SearchEditAdd(k, key->text());
    }
    if (watched == ListBox1) {
        // Delete removes the selected entries, like the Delete button.
        if (k == Qt::Key_Delete) {
            DelButtonClick();
            return true;
        }
        return false;
    }
    // A button has the focus: letters and Backspace continue the search.
    if (k != Qt::Key_Space && qobject_cast<QPushButton*>(watched))
        return SearchEditAdd(k, key->text());
    return QDialog::eventFilter(watched, event);
}

TBrowseResult BrowseAreas(QChar FirstKey, TArea* Area, TArea* ParentArea, TArea* FinalArea,
                          const TChosenAreas* ParentAreas, bool TakesSelection, bool EditAve, TRadiusBrowse Radius,
                          const TBrowseFilter& Filter, const QString& Title)
{
    // The form lives on the stack for this call only, and has no parent.
    TBrowseAreaForm form;
    {
        // The wait cursor shows while the cells are built with the filter.
        TWaitCursor wait;
        form.Area = form.curArea = Area;
        form.parentArea = ParentArea;
        form.finalArea = FinalArea;
        form.editAve = EditAve;
        form.takesSelection = TakesSelection;
        form.radius = Radius;
        form.SetCells(BrowseCells(*Area, ParentArea, ParentAreas, Filter));
    }
    // An empty list shows a message and returns a default result without opening the window.
    if (form.totDisplayed == 0) {
        Inform(QStringLiteral("There are no entries for your selection."));
        return {};
    }
    // A given title is used as it is; otherwise BrowseTitle builds one from the list and its
    // parents.
    form.SetTitle(Title.isEmpty() ? BrowseTitle(*Area, ParentArea, ParentAreas) : Title, !Title.isEmpty());
    form.SetOkButton();
    // Only a printable key becomes the first search text.
    if (!FirstKey.isNull() && FirstKey.isPrint())
        form.firstKey = FirstKey;
    const int result = RunModal(form);
    // mrCancel passes up as it is; any other non-OK result, such as Back's mrNone, becomes 0,
    // which Ends treats as Back.
    if (result != mrOk)
        return EndedWith(result == mrCancel ? mrCancel : 0);
    return form.Chosen();
}

TBrowseResult BrowseAreaList(QChar FirstKey, TArea* Area, TArea* ParentArea, TArea* FinalArea,
                             const TChosenAreas* ParentAreas, bool TakesSelection, bool EditAve, TRadiusBrowse Radius)
{
    // No filter and no title: BrowseAreas builds the title itself.
    return BrowseAreas(FirstKey, Area, ParentArea, FinalArea, ParentAreas, TakesSelection, EditAve, Radius, {},
                       QString());
}
