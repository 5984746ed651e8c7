/*
 * The dialog over TUserDefEditor: a combo box of average names, three area lists each with Add and
 * Delete buttons, the deleted-averages check box and a red note for missing areas. Each user
 * action calls one editor operation and then Refresh rebuilds every widget from the editor's
 * state, so the widgets hold no state of their own. TGetUserDefForm asks for a name and checks it
 * before accepting. EditUserDefinedAverages runs the editor modally, fills the record from the
 * selected average, and rereads the averages that changed even when the user cancels.
 */
#include "userdefedit.h"

#include "screens/shell/childform.h"
#include "screens/pickers/inputarea.h"
#include "screens/shell/mainform.h"
#include "model/averagesinuse.h"

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/helpkey.h"
#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/onelineedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kEditorHelp = 5135;
constexpr int kEditorHelpButton = 5145;
constexpr int kNameHelp = 64;
constexpr int kNameHelpButton = 5340;

// Information box with only an OK button; its result is not used.
void Inform(const QString& message)
{
    MessageDialog(QString(), message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// With autoDefault off, a focused button does not become the dialog's default, so Enter cannot
// press whichever button has focus.
QPushButton* Button(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

// The city picker of an average leaves out the averages' names.
class TAveragesHidden {
public:
    // The dynamic_cast gives null for the state and county lists, so the guard acts only on a city
    // list: it saves FIgnoreAverages and sets it, and the destructor puts the saved value back
    // when the picker's scope ends.
    TAveragesHidden(TArea& list) : cities_(dynamic_cast<TCities*>(&list))
    {
        if (cities_) {
            saved_ = cities_->FIgnoreAverages;
            cities_->IgnoreAverages(true);
        }
    }
    ~TAveragesHidden()
    {
        if (cities_)
            cities_->IgnoreAverages(saved_);
    }
    // Copying is deleted so the saved flag is restored exactly once.
    TAveragesHidden(const TAveragesHidden&) = delete;
    TAveragesHidden& operator=(const TAveragesHidden&) = delete;

private:
    TCities* cities_;
    bool saved_ = false;
};

} // namespace

// Draws the item's own colours instead of the style's: a fixed light blue when selected, otherwise
// the base colour, and red text for areas Refresh marks as missing (index equal to kMissingArea).
// The text is inset 3 pixels on each side.
void TAveAreaDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    const bool selected = opt.state & QStyle::State_Selected;
    painter->fillRect(opt.rect, selected ? QColor(166, 210, 255) : opt.palette.base().color());
    painter->setPen(index.data(kMissingRole).toBool() ? Qt::red : Qt::black);
    painter->drawText(opt.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, opt.text);
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Only the QStyleOption part of the item option is copied into the focus option.
        focus.QStyleOption::operator=(opt);
        focus.backgroundColor = opt.palette.base().color();
        const QWidget* widget = opt.widget;
        (widget ? widget->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

// The editor works on the global MardoData. askRestoreName points the editor's restore question at
// the same name dialog, opened in its Restore form.
TUserDefEditForm::TUserDefEditForm(QWidget* parent) : QDialog(parent), editor_(*MardoData)
{
    setWindowTitle(QStringLiteral("Edit User-Defined Averages"));
    editor_.askRestoreName = [](QString& name) { return GetUserDefName(name, true) == QDialog::Accepted; };
    // A fixed-size dialog without the context-help title button; help comes from the Help button
    // and F1.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    AveNameList = new QComboBox(this);
    AveNameList->setEditable(false);
    AveNameList->setMinimumContentsLength(40);
    NewButton = Button(QStringLiteral("&New"), this);
    DelUsrButton = Button(QStringLiteral("&Delete"), this);
    cbLoadDeleted = new QCheckBox(QStringLiteral("Load deleted user-defined averages"), this);
    auto* nameLabel = new QLabel(QStringLiteral("Average Name:"), this);
    nameLabel->setBuddy(AveNameList);

    auto* lists = new QGridLayout;
    const auto addList = [&](int column, const QString& caption, QListWidget*& list, QPushButton*& add,
                             QPushButton*& del) {
        // The pointers are taken by reference, so each call fills the form's members for one
        // column: caption in row 0, list in row 1, buttons in row 2.
        list = new QListWidget(this);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The delegate is parented to its list and is deleted with it.
        list->setItemDelegate(new TAveAreaDelegate(list));
        // Three of them side by side fit a screen 683 pixels wide (a
        // laptop's at twice the size).
        list->setMinimumWidth(190);
        add = Button(QStringLiteral("&Add"), this);
        del = Button(QStringLiteral("&Delete"), this);
        auto* label = new QLabel(caption, this);
        label->setBuddy(list);
        lists->addWidget(label, 0, column);
        lists->addWidget(list, 1, column);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(del);
        lists->addLayout(buttons, 2, column);
    };
    addList(0, QStringLiteral("States/Provinces"), StatesList, AddStateButton, DelStatesButton);
    addList(1, QStringLiteral("Counties"), CountiesList, AddCountiesButton, DelCountiesButton);
    addList(2, QStringLiteral("Cities"), CitiesList, AddCitiesButton, DelCitiesButton);

    lblNoRestore = new QLabel(this);
    lblNoRestore->setAlignment(Qt::AlignCenter);
    lblNoRestore->setStyleSheet(QStringLiteral("color: red;"));
    lblNoRestore->hide();
    OkButton = Button(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    CancelButton = Button(QStringLiteral("Cancel"), this);
    HelpButton = Button(QStringLiteral("&Help"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(AveNameList, 1);
    top->addWidget(NewButton);
    top->addWidget(DelUsrButton);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QPushButton* b : {OkButton, CancelButton, HelpButton})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cbLoadDeleted);
    layout->addLayout(lists, 1);
    layout->addWidget(lblNoRestore);
    layout->addLayout(bottom);

    // clear, addItem and setCurrentIndex inside Refresh also emit this signal; the refreshing_
    // flag makes AveNameListChange drop those calls.
    connect(AveNameList, &QComboBox::currentIndexChanged, this, [this](int row) { AveNameListChange(row); });
    connect(NewButton, &QPushButton::clicked, this, [this] { NewButtonClick(); });
    connect(DelUsrButton, &QPushButton::clicked, this, [this] { DelUsrButtonClick(); });
    connect(cbLoadDeleted, &QCheckBox::clicked, this, [this] { cbLoadDeletedClick(); });
    connect(AddStateButton, &QPushButton::clicked, this, [this] { GetAreasFromUser(agStates); });
    connect(AddCountiesButton, &QPushButton::clicked, this, [this] { GetAreasFromUser(agCounties); });
    connect(AddCitiesButton, &QPushButton::clicked, this, [this] { GetAreasFromUser(agCities); });
    connect(DelStatesButton, &QPushButton::clicked, this, [this] { DeleteAreas(agStates); });
    connect(DelCountiesButton, &QPushButton::clicked, this, [this] { DeleteAreas(agCounties); });
    connect(DelCitiesButton, &QPushButton::clicked, this, [this] { DeleteAreas(agCities); });
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    // Cancel does not save the average shown, but averages already saved stay saved.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(kEditorHelpButton); });
    ShowHelpOnF1(*this, kEditorHelp);
}

QListWidget* TUserDefEditForm::ListOf(TAveAreaGroup group) const
{
    // Every group other than states and counties maps to the cities list, including countries,
    // which have no list of their own.
    switch (group) {
    case agStates: return StatesList;
    case agCounties: return CountiesList;
    default: return CitiesList;
    }
}

void TUserDefEditForm::Open(bool loadDeleted, const QString& defaultName)
{
    editor_.Open(loadDeleted, defaultName);
    Refresh();
}

void TUserDefEditForm::Refresh()
{
    // Set while the combo box is rebuilt so that its index signals do not reach the editor.
    refreshing_ = true;
    AveNameList->clear();
    for (const TAveNameEntry& entry : editor_.Names())
        AveNameList->addItem(entry.name);
    // A selection of -1 leaves the combo box with no current item.
    AveNameList->setCurrentIndex(editor_.Selected());
    refreshing_ = false;

    // Countries are kept by the editor but never listed.
    for (TAveAreaGroup group : {agStates, agCounties, agCities}) {
        QListWidget* list = ListOf(group);
        list->clear();
        for (const TAveArea& area : editor_.Areas()[group]) {
            auto* item = new QListWidgetItem(area.name, list);
            item->setData(TAveAreaDelegate::kMissingRole, area.index == kMissingArea);
        }
    }
    lblNoRestore->setText(editor_.MissingNote());
    lblNoRestore->setVisible(editor_.AnyMissing());
    NewButton->setText(editor_.ShowingDeleted() ? QStringLiteral("&Restore") : QStringLiteral("&New"));
    cbLoadDeleted->setEnabled(editor_.DeletedExist());
    // Checked only when deleted averages exist, so the box cannot show checked while it is
    // disabled.
    cbLoadDeleted->setChecked(editor_.LoadDeleted() && editor_.DeletedExist());
    // With no names at all there is no average to edit, so every area button is disabled.
    EnableButtons(!editor_.Names().isEmpty());
}

void TUserDefEditForm::EnableButtons(bool e)
{
    for (QPushButton* b : {AddStateButton, DelStatesButton, AddCountiesButton, DelCountiesButton, AddCitiesButton,
                           DelCitiesButton})
        b->setEnabled(e);
    // While a deleted average is shown the New button reads Restore, and that average cannot be
    // deleted again.
    DelUsrButton->setEnabled(e && !editor_.ShowingDeleted());
}

void TUserDefEditForm::ToggleButtons(bool shown)
{
    // Hidden while the area picker is open so the user cannot close the editor from under it.
    for (QPushButton* b : {OkButton, CancelButton, HelpButton})
        b->setVisible(shown);
}

void TUserDefEditForm::AveNameListChange(int row)
{
    if (refreshing_)
        return;
    // When the editor keeps the old entry (failed save, or the user stayed), Refresh sets the
    // combo box back to the editor's selection.
    editor_.AveNameListChange(row);
    Refresh();
}

void TUserDefEditForm::GetAreasFromUser(TAveAreaGroup group)
{
    // The list is chosen from the global data; any group other than states and counties uses the
    // cities.
    TArea& list = group == agStates ? static_cast<TArea&>(*MardoData->states)
                  : group == agCounties ? static_cast<TArea&>(*MardoData->counties)
                                        : static_cast<TArea&>(*MardoData->cities);
    if (list.VCount() == 0) {
        Inform(QStringLiteral("No areas of this type are available in this edition."));
        return;
    }
    TChosenAreas chosen;
    int index = -1;
    TArea* returned = nullptr;
    int result = 0;
    {
        // The block's end runs Shown's destructor, which shows the buttons again, and
        // TAveragesHidden's, which restores the city flag, before any area is added.
        ToggleButtons(false);
        struct Shown {
            TUserDefEditForm* form;
            ~Shown() { form->ToggleButtons(true); }
        } shown{this};
        TAveragesHidden averagesHidden(list);
        result = InputArea(QChar(), &list, index, returned, &chosen, true, QString());
    }
    // A cancelled picker, or one that returned no list, adds nothing.
    if (result != QDialog::Accepted || !returned)
        return;
    // When the picker returns one area rather than a chosen list, that area is added under its
    // full name and index.
    if (chosen.isEmpty())
        chosen << TChosenArea{returned->FullAreaName(index, false), index};
    // Areas are taken from the list the picker returned, which need not be the list it was given.
    editor_.AddAreas(group, *returned, chosen);
    Refresh();
}

void TUserDefEditForm::DeleteAreas(TAveAreaGroup group)
{
    QList<int> rows;
    QListWidget* list = ListOf(group);
    // Rows follow the order of the selection, not of the list; the editor asks before deleting.
    for (QListWidgetItem* item : list->selectedItems())
        rows << list->row(item);
    editor_.DeleteAreas(group, rows);
    Refresh();
}

void TUserDefEditForm::NewButtonClick()
{
    // Read before BeginNewOrRestore, since that call may save and change what is shown.
    const bool restore = editor_.ShowingDeleted();
    const bool go = editor_.BeginNewOrRestore();
    // Refreshed even when the checks stop here, so a state left by a save is shown.
    Refresh();
    if (!go)
        return;
    QString name;
    if (GetUserDefName(name, restore) != QDialog::Accepted)
        return;
    // The same name dialog serves both cases; the flag read above picks the editor's call.
    if (restore)
        editor_.FinishRestore(name);
    else
        editor_.FinishNew(name);
    Refresh();
}

void TUserDefEditForm::DelUsrButtonClick()
{
    editor_.DeleteAverage();
    Refresh();
}

void TUserDefEditForm::cbLoadDeletedClick()
{
    editor_.SetLoadDeleted(cbLoadDeleted->isChecked());
    Refresh();
}

void TUserDefEditForm::OkButtonClick()
{
    // Stay keeps the dialog open and shows any change; Ignore closes with mrIgnore, which the
    // caller treats as not accepted.
    switch (editor_.CloseWithOk()) {
    case TUserDefEditor::TClose::Stay: Refresh(); return;
    case TUserDefEditor::TClose::Ok: done(QDialog::Accepted); return;
    case TUserDefEditor::TClose::Ignore: done(mrIgnore); return;
    }
}

void TUserDefEditForm::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next control.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter only moves focus, so OK is pressed by a click; other keys, Escape included, reach
        // QDialog.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

TGetUserDefForm::TGetUserDefForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Create User-Defined Average"));
    Label1 = new QLabel(QStringLiteral("Please Enter a Name For New User-Defined Average"), this);
    Edit1 = new QLineEdit(this);
    // At most 60 characters can be typed or pasted.
    Edit1->setMaxLength(60);
    // The name is printed on the reports: a pasted line end or tab is a blank.
    KeepOnOneLine(Edit1);
    Label1->setBuddy(Edit1);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    CancelButton = Button(QStringLiteral("Cancel"), this);
    HelpButton = Button(QStringLiteral("&Help"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {OkButton, CancelButton, HelpButton})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(kNameHelpButton); });
    ShowHelpOnF1(*this, kNameHelp);
}

void TGetUserDefForm::OkButtonClick()
{
    // Averages are kept in the program folder.
    if (!DataFolderWriteTest()) {
        // reject closes the dialog, so the caller sees it as cancelled and asks nothing further.
        Inform(QStringLiteral("To create a User-Defined Average, you must install this program to a disk drive.\r\n"
                              "See the \"To Install | Install/Update Duvizazo Raveriv\" option on the main screen of "
                              "the Duvizazo Raveriv."));
        reject();
        return;
    }
    const QString problem = UserDefNameProblem(*MardoData->userAves, Name());
    // A refused name keeps the dialog open with the focus back in the edit box.
    if (!problem.isEmpty()) {
        Inform(problem);
        Edit1->setFocus();
        return;
    }
    accept();
}

QString TGetUserDefForm::Name() const
{
    // The same trimmed text is checked in OkButtonClick and returned to the caller.
    return TypedAverageName(Edit1->text());
}

int EditUserDefinedAverages(TCityDataRec& rec, bool LoadDeleted, const QString& DefaultName)
{
    TUserDefEditForm form;
    form.Open(LoadDeleted, DefaultName);
    const int result = RunModal(form);
    // Short-circuit: SelectedAverage is called only on OK; otherwise, or with no stored average
    // selected, the record's name is emptied.
    if (result != QDialog::Accepted || !form.Editor().SelectedAverage(rec))
        rec.city.Assign(QString());
    // Averages saved before Cancel are changed all the same: every screen
    // shows their new figures, the current one at once.
    RereadAveragesInUse(form.Editor().ChangedNames());
    // The current child screen is redrawn with the record, even when that record's name was
    // emptied.
    if (MainForm && MainForm->child)
        MainForm->child->UpdateScreen(rec);
    return result;
}

int GetUserDefName(QString& Name, bool Restore)
{
    TGetUserDefForm form;
    // Only the title and prompt differ for a restore; the checks are the same.
    if (Restore) {
        form.setWindowTitle(QStringLiteral("Restore User-Defined Average"));
        form.Label1->setText(QStringLiteral("Please Enter a Name For the Restored User-Defined Average"));
    }
    const int result = RunModal(form);
    // Name is written only on OK; after Cancel it keeps the caller's value.
    if (result == QDialog::Accepted)
        Name = form.Name();
    return result;
}
