/*
 * Shows the salary surveys of the base or destination city in a three-column table.
 * TBaseListViewForm supplies a text label, the table and a footer label, and sorts by header
 * clicks by reading every row's texts, sorting them and writing them back into the same cells.
 * TSalarySurveyForm adds radio buttons that choose the city; each switch calls CallFill, which
 * reads the section into rows_, and then DefaultSort, which orders rows_ and rebuilds the table.
 * Address cells act as links through an event filter on the table's viewport, and a right click
 * copies the address. ShowSalarySurveys sets the radio buttons with their signals blocked, fills
 * the form once and runs it modally.
 */
#include "salarysurveyform.h"

#include "screens/shell/mainform.h"

#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/textformat.h"
#include "foundation/widgets/modalwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kAddressColumn = 2;

// A cell of the address column: its column is narrower than most addresses,
// so the whole address shows as its tooltip, whatever text sorting put there.
class TAddressItem : public QTableWidgetItem {
public:
    explicit TAddressItem(const QString& address) : QTableWidgetItem(address) {}
    QVariant data(int role) const override
    {
        // The tooltip always shows the cell's current text, so it stays right after a header sort
        // moves the texts.
        return role == Qt::ToolTipRole && !text().trimmed().isEmpty() ? QVariant(text()) : QTableWidgetItem::data(role);
    }
};

void Inform(const QString& message)
{
    MessageDialog(QString(), message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

} // namespace

TBaseListViewForm::TBaseListViewForm(QWidget* parent) : QDialog(parent)
{
    resize(784, 596);

    StaticText1 = new QLabel(this);
    StaticText1->setWordWrap(true);
    StaticText1->setAutoFillBackground(true);
    StaticText1->setStyleSheet(QStringLiteral("background: white; color: black;"));
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    StaticText1->setFont(small);

    ListView1 = new QTableWidget(this);
    ListView1->setShowGrid(true);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setDefaultSectionSize(20);
    ListView1->setStyleSheet(QStringLiteral("QTableWidget { background: rgb(255, 255, 160); }"));
    // Sorting is done by ListView1ColumnClick, so the table's own sorting stays off.
    ListView1->setSortingEnabled(false);
    // Tab goes on to the controls below; the arrows move in the list.
    ListView1->setTabKeyNavigation(false);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setSortIndicatorShown(false);
    StaticText2 = new QLabel(this);

    layout_ = new QVBoxLayout(this);
    layout_->addWidget(StaticText1);
    layout_->addWidget(ListView1, 1);
    layout_->addWidget(StaticText2);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListView1ColumnClick(column); });
}

int TBaseListViewForm::FindCurrentColumn(int x) const
{
    // The columns' widths are added from the left. With widths 150, 120 and 200, x = 100 gives 0,
    // x = 200 gives 1 (150 < 200 ≤ 270), and x = 500 gives -1 (500 > 470).
    int right = 0;
    for (int column = 0; column < ListView1->columnCount(); ++column) {
        right += ListView1->columnWidth(column);
        if (right >= x)
            return column;
    }
    return -1;
}

bool TBaseListViewForm::ListView1Compare(const QStringList& a, const QStringList& b, int column, bool ascending)
{
    const int order = QString::compare(a.value(column), b.value(column), Qt::CaseInsensitive);
    return ascending ? order < 0 : order > 0;
}

void TBaseListViewForm::ListView1ColumnClick(int column)
{
    // Only the first 26 columns have a sort flag, and clicks on any others are ignored.
    if (column < 0 || column >= int(SortAscending.size()))
        return;
    SortColumn = column;
    // All flags start cleared, so the first click on a column sets its flag and sorts ascending.
    // Each column keeps its own flag.
    SortAscending[size_t(column)] = !SortAscending[size_t(column)];
    QList<QStringList> rows;
    for (int r = 0; r < ListView1->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < ListView1->columnCount(); ++c)
            texts << (ListView1->item(r, c) ? ListView1->item(r, c)->text() : QString());
        rows << texts;
    }
    const bool ascending = SortAscending[size_t(column)];
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
        return ListView1Compare(a, b, column, ascending);
    });
    // The cells are kept and only their texts are rewritten, so each column keeps its font and
    // colour, and RowAddress reads the moved address. rows_ keeps its own order.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < ListView1->columnCount(); ++c)
            if (QTableWidgetItem* item = ListView1->item(r, c))
                item->setText(rows[r].value(c));
    // The rows' texts moved; a selection would now mark another survey.
    ListView1->clearSelection();
    // The header shows one sort indicator, so setting it for the clicked column replaces the one
    // on any other column. Calls for other columns do nothing.
    for (int c = 0; c < ListView1->columnCount(); ++c)
        SetColumnImage(c, c == SortColumn);
}

void TBaseListViewForm::SetColumnImage(int column, bool showImage)
{
    QHeaderView* header = ListView1->horizontalHeader();
    if (!showImage)
        return;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, SortAscending[size_t(column)] ? Qt::AscendingOrder : Qt::DescendingOrder);
}

TSalarySurveyForm::TSalarySurveyForm(QWidget* parent) : TBaseListViewForm(parent)
{
    resize(784, 541);
    QFont font(QStringLiteral("Arial"));
    setFont(font);
    StaticText1->setMinimumHeight(33);
    StaticText1->setText(QStringLiteral(
        "The following is a list of wage/salary survey titles and publishers that may be of interest to QEL Ombrant "
        "Series subscribers.  Please note that  QEL does not necessarily endorse or recommend the surveys listed, nor "
        "are all of the following necessarily currently published or used in QEL's analyses and structures."));
    StaticText2->hide();

    ListView1->setColumnCount(3);
    ListView1->setHorizontalHeaderLabels({QStringLiteral("Survey"), QStringLiteral("Source"), QStringLiteral("Internet Address")});
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without mouse tracking, the viewport gets move events only while a button is held, and the
    // pointer would not turn into a hand over links.
    ListView1->setMouseTracking(true);
    ListView1->viewport()->setMouseTracking(true);
    ListView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    ListView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    ListView1->horizontalHeader()->setStretchLastSection(true);
    ListView1->setColumnWidth(kAddressColumn, 200);
    // Mouse events reach the table's viewport rather than the table, so the filter watches the
    // viewport.
    ListView1->viewport()->installEventFilter(this);
    // An address no browser opens can still be copied.
    AddressPopupMenu = new QMenu(this);
    CopyAddressItem = AddressPopupMenu->addAction(QStringLiteral("Copy Address"));
    connect(CopyAddressItem, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(popupAddress_); });
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QTableWidgetItem* item = ListView1->itemAt(at);
        if (!item || item->column() != kAddressColumn || item->text().trimmed().isEmpty())
            return;
        // The address is stored because the action's handler runs after the menu closes.
        popupAddress_ = item->text().trimmed();
        AddressPopupMenu->popup(ListView1->viewport()->mapToGlobal(at));
    });

    GroupBox1 = new QGroupBox(this);
    BaseRB = new QRadioButton(QStringLiteral("Salary Surveys for Base City"), GroupBox1);
    DestinationRB = new QRadioButton(QStringLiteral("Salary Surveys for Destination City"), GroupBox1);
    BaseRB->setChecked(true);
    StaticText3 = new QLabel(QStringLiteral("Total Salary Surveys = "), GroupBox1);
    auto* group = new QHBoxLayout(GroupBox1);
    group->addWidget(BaseRB);
    group->addWidget(DestinationRB);
    group->addStretch(1);
    group->addWidget(StaticText3);
    layout_->addWidget(GroupBox1);

    // Switching buttons toggles both of them. Only the one turning on refills, so each switch
    // reads the file once.
    for (QRadioButton* rb : {BaseRB, DestinationRB})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                BaseRBClick();
        });
}

void TSalarySurveyForm::SetTheCity()
{
    // TheCity is a copy of the chosen city's record, taken at each fill.
    TheCity = BaseRB->isChecked() ? BaseCityRec : DestCityRec;
}

void TSalarySurveyForm::CallFill()
{
    SetTheCity();
    Fill();
}

void TSalarySurveyForm::Fill()
{
    const TSurveySection section = SurveySectionFor(*MardoData, TheCity);
    // The section's caption becomes the window title, for example "Common Surveys For All U.S.
    // Cities".
    setWindowTitle(section.caption);
    rows_ = ReadSurveys(*MardoData, section);
    // The table is emptied and the count set to 0 even when there are no surveys, before the
    // message shows.
    FillListView();
    if (rows_.isEmpty())
        Inform(SurveysNotAvailable(section.areaName));
}

void TSalarySurveyForm::FillListView()
{
    // clearContents deletes the old cells, and setRowCount then sizes the table to rows_.
    ListView1->clearContents();
    ListView1->setRowCount(int(rows_.size()));
    QFont link = ListView1->font();
    link.setUnderline(true);
    for (int r = 0; r < rows_.size(); ++r) {
        const TSurveyEntry& row = rows_[r];
        ListView1->setItem(r, 0, new QTableWidgetItem(row.title));
        ListView1->setItem(r, 1, new QTableWidgetItem(row.publisher));
        auto* address = new TAddressItem(row.address);
        address->setForeground(Qt::blue);
        address->setFont(link);
        ListView1->setItem(r, kAddressColumn, address);
    }
    // The survey and source columns size to their texts.
    ListView1->resizeColumnToContents(0);
    ListView1->resizeColumnToContents(1);
    StaticText3->setText(QStringLiteral("Total Salary Surveys = ") + IntToText(0, false, true, rows_.size()));
}

// This reorders rows_ and rebuilds the cells, so it replaces any order made by header clicks. The
// columns' sort flags keep their values.
void TSalarySurveyForm::DefaultSort()
{
    DefaultSurveySort(rows_);
    FillListView();
}

void TSalarySurveyForm::BaseRBClick()
{
    // Filling leaves the file's order, and the default sort then reorders the rows and rebuilds
    // the table a second time.
    CallFill();
    DefaultSort();
}

QUrl TSalarySurveyForm::RowAddress(int row) const
{
    const QTableWidgetItem* item = ListView1->item(row, kAddressColumn);
    // The text is read from the cell, so after a header sort it gives the address now shown in
    // that row.
    return item ? SurveyWebAddress(item->text()) : QUrl();
}

int TSalarySurveyForm::LinkRowAt(const QPoint& pos) const
{
    // The row at the pointer's height; the column from the columns' widths.
    const int row = ListView1->rowAt(pos.y());
    // The header's offset turns the viewport's x into a position from the first column's left edge
    // while the table is scrolled sideways. rowAt gives -1 below the last row.
    const int column = FindCurrentColumn(pos.x() + ListView1->horizontalHeader()->offset());
    if (row < 0 || column != kAddressColumn || !RowAddress(row).isValid())
        return -1;
    return row;
}

bool TSalarySurveyForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // The cursor is set on every move, so it goes back to an arrow as soon as the pointer
            // leaves a link.
            ListView1->viewport()->setCursor(LinkRowAt(move->position().toPoint()) >= 0 ? Qt::PointingHandCursor
                                                                                       : Qt::ArrowCursor);
        } else if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            const int row = LinkRowAt(press->position().toPoint());
            // Only the left button opens the address. A right press still reaches the table and
            // the context menu.
            if (row >= 0 && press->button() == Qt::LeftButton)
                OpenURL(RowAddress(row).toString());
        }
    }
    // Events are always passed on, so a press on a link still selects its row.
    return TBaseListViewForm::eventFilter(watched, event);
}

bool BaseHasSurveys()
{
    return HasSurveys(*MardoData, BaseCityRec);
}

bool DestHasSurveys()
{
    return HasSurveys(*MardoData, DestCityRec);
}

void ShowSalarySurveys(bool ForDestination)
{
    const bool base = BaseHasSurveys();
    const bool dest = DestHasSurveys();
    // The form is not built when neither city has surveys.
    if (!base && !dest) {
        Inform(QStringLiteral("Surveys not available for these areas at this time."));
        return;
    }
    TSalarySurveyForm form;
    {
        // The blockers stop the toggled signals, so setting the buttons here does not fill the
        // form before both are set.
        const QSignalBlocker baseBlocked(form.BaseRB);
        const QSignalBlocker destBlocked(form.DestinationRB);
        // When the destination has no surveys, the next test checks Base again. For example,
        // ForDestination with a destination lacking surveys shows the base city.
        if (ForDestination || !base)
            form.DestinationRB->setChecked(true);
        if (!dest)
            form.BaseRB->setChecked(true);
    }
    // With the signals blocked, the fill and default sort have to be called here.
    form.CallFill();
    form.DefaultSort();
    RunModal(form);
}
