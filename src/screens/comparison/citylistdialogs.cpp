/*
 * Builds the comparison list's small dialogs and its table file choosers. EditIncomeLevels loads
 * CityTable's bounds and levels into the six edits, marks them unmodified, runs the dialog and
 * writes the levels back only when OK was pressed and something changed. ShowImportNotFound and
 * ShowMissingAreas fill a read-only text box and run it modally; the not-found dialog can also
 * save its text or copy it. The table file functions only set options for ChooseFileName.
 */
#include "citylistdialogs.h"

#include "filedialogs.h"
#include "screens/shell/mainform.h"
#include "model/citylistimport.h"
#include "model/citytable.h"
#include "model/incomelevels.h"

#include "foundation/messagedialog.h"
#include "foundation/outputfile.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/numedit.h"
#include "foundation/widgets/helpkey.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Help topic shared by the Help button and the F1 key of the income-levels dialog.
constexpr int kIncomeLevelsHelpContext = 5225;

} // namespace

// ----------------------------------------------------------- income levels

TIncomeLevelsForm::TIncomeLevelsForm(QWidget* parent) : TBaseDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Modify Income Levels"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    setFont(arial);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(silver);
    setAutoFillBackground(true);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    TitleLabel = new QLabel(panel);
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setStyleSheet(QStringLiteral("color: blue"));
    auto* edits = new QHBoxLayout;
    // Each edit starts as a whole-number field up to 999999; EditIncomeLevels then replaces max,
    // min and decimals, and for hourly tables the mask, with the table's own bounds.
    for (size_t i = 0; i < NumEdits.size(); ++i) {
        TNumEdit* edit = new TNumEdit(panel);
        edit->setObjectName(QStringLiteral("NumEdit%1").arg(i + 1));
        edit->SetNumericType(TNumericType::ntGeneral);
        edit->SetAlignment(TAlignment::taLeftJustify);
        edit->SetAllowZero(true);
        edit->SetValidate(false);
        edit->SetUseRounding(true);
        edit->SetDigits(12);
        edit->SetDecimals(0);
        edit->Masks().SetPositiveMask(QStringLiteral("#,##0"));
        edit->SetMax(999999);
        edit->setMinimumWidth(80);
        NumEdits[i] = edit;
        edits->addWidget(edit);
    }
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(TitleLabel);
    panelLayout->addLayout(edits);

    DefaultBtn = new QPushButton(QStringLiteral("Default"), this);
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("&Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    // With auto-default off, a focused button does not become the target of the Enter key.
    for (QPushButton* button : {DefaultBtn, btnOk, BitBtn2, HelpButton})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {DefaultBtn, btnOk, BitBtn2, HelpButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);

    // Default and OK run through CallGuarded with the dialog; Cancel rejects at once, with no
    // checks.
    connect(DefaultBtn, &QPushButton::clicked, this, [this] { CallGuarded(this, [this] { DefaultBtnClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { CallGuarded(this, [this] { btnOkClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(kIncomeLevelsHelpContext); });
    ShowHelpOnF1(*this, kIncomeLevelsHelpContext);
}

// Records each edit's current value as the baseline Modified compares with; it must run after the
// values are loaded, or the loading itself would count as a change.
void TIncomeLevelsForm::SetUnmodified()
{
    modified_ = false;
    for (size_t i = 0; i < NumEdits.size(); ++i)
        shown_[i] = NumEdits[i]->Value();
}

bool TIncomeLevelsForm::Modified() const
{
    // A level typed and confirmed at once (Alt+O) counts though its field
    // never lost the focus.
    if (modified_)
        return true;
    // Any edit whose value differs from its recorded baseline counts as a change.
    for (size_t i = 0; i < NumEdits.size(); ++i)
        if (NumEdits[i]->Value() != shown_[i])
            return true;
    return false;
}

void TIncomeLevelsForm::DefaultBtnClick()
{
    // Choosing the defaults counts as a change even when they equal the shown levels, so OK still
    // saves them.
    modified_ = true;
    const TIncomeLevelBounds bounds = IncomeLevelBounds(*CityTable);
    // Level numbers count from 1: edit 0 gets level 1's default, computed from the table's bounds.
    for (size_t i = 0; i < NumEdits.size(); ++i)
        NumEdits[i]->SetValue(DefaultIncomeLevel(*CityTable, int(i) + 1, bounds));
}

void TIncomeLevelsForm::btnOkClick()
{
    // Alt+O confirms while a level may still be typed in its field, and a
    // click on OK comes after its field refused what was typed.
    if (!TypedNumbersAccepted(*this))
        return;
    // All edits carry the same bounds from EditIncomeLevels, so the message quotes edit 0's min,
    // max and decimals; the first value out of range stops the check and keeps the dialog open.
    for (TNumEdit* edit : NumEdits) {
        if (edit->Value() < edit->Min() || edit->Value() > edit->Max()) {
            TIncomeLevelBounds bounds;
            bounds.min = NumEdits[0]->Min();
            bounds.max = NumEdits[0]->Max();
            bounds.decimals = NumEdits[0]->Decimals();
            MessageDialog(QString(), IncomeLevelRangeMessage(bounds), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                          mrOk, 0);
            return;
        }
    }
    accept();
}

void TIncomeLevelsForm::keyPressEvent(QKeyEvent* event)
{
    // Enter goes on to the next field, as in a paper form.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is consumed here and never reaches the base class, so it cannot close the dialog;
        // every other key goes on to TBaseDialogForm.
        focusNextChild();
        event->accept();
        return;
    }
    TBaseDialogForm::keyPressEvent(event);
}

int EditIncomeLevels()
{
    // CityTable is dereferenced without a check, so it must be set before this runs.
    TCityTable& table = *CityTable;
    TIncomeLevelsForm form;
    form.TitleLabel->setText(BaseCityLevelsCaption(table));
    const TIncomeLevelBounds bounds = IncomeLevelBounds(table);
    for (size_t i = 0; i < form.NumEdits.size(); ++i) {
        TNumEdit* edit = form.NumEdits[i];
        edit->SetMax(bounds.max);
        edit->SetMin(bounds.min);
        edit->SetDecimals(bounds.decimals);
        // Hourly tables show two decimals; other tables keep the whole-number mask from the
        // constructor.
        if (table.ValueType == vtHourly)
            edit->Masks().SetPositiveMask(QStringLiteral("#,##0.00"));
        // Edit i shows IncomeLevels[i].v, so the six edits and the table's first six levels line
        // up by index.
        edit->SetValue(table.IncomeLevels[i].v);
    }
    // Set after the values so that loading them is not seen as a change.
    form.SetUnmodified();
    int result = RunModal(form) == QDialog::Accepted ? mrOk : mrCancel;
    // OK with nothing changed is reported as mrCancel, so the caller treats it as no edit and the
    // levels are not written.
    if (!form.Modified())
        result = mrCancel;
    if (result == mrOk) {
        for (size_t i = 0; i < form.NumEdits.size(); ++i)
            table.IncomeLevels[i].v = form.NumEdits[i]->Value();
        // Runs only after all six values are stored, so it works on the complete new set.
        table.SetIncomeLevels(true);
    }
    return result;
}

// -------------------------------------------------------------- not found

TfrmImportCitiesNotFound::TfrmImportCitiesNotFound(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zentrimo - Import Cities Not Found"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    resize(480, 360);

    // ShowImportNotFound hands this text, with its @file marker, to NotFoundLabelText together
    // with the imported file's name.
    Label1 = new QLabel(
        QStringLiteral("This is a listing of cities that were not found in the file @file by the import process. You "
                       "may save this listing to a file or copy it to the clipboard."),
        this);
    Label1->setWordWrap(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    // No wrapping and both scroll bars, so each listed line stays on one row however long it is.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnCopy = new QPushButton(QStringLiteral("Copy"), this);
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {btnSave, btnCopy, btnExit})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    // Save runs through CallGuarded; Copy runs directly and Exit simply accepts.
    connect(btnSave, &QPushButton::clicked, this, [this] { CallGuarded(this, [this] { btnSaveClick(); }); });
    connect(btnCopy, &QPushButton::clicked, this, &TfrmImportCitiesNotFound::btnCopyClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmImportCitiesNotFound::btnSaveClick()
{
    TFileDialogOptions options;
    options.kind = TFileKind::CityList;
    options.title = QStringLiteral("Save Not Found Cities To CSV File");
    options.filters = {QStringLiteral("Comma Separated Value (CSV) File (*.csv *.CSV)"), QStringLiteral("Text File (*.txt *.TXT)")};
    options.forSaving = true;
    const QString name = ChooseFileName(options);
    if (name.isEmpty())
        return;
    // UTF-8, each line ended; written whole, so a failed save leaves no half
    // file.
    QString text = Memo1->toPlainText();
    // The last line gets its newline too; an empty list saves an empty file.
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    SaveOutputFile(name, text.toUtf8());
}

void TfrmImportCitiesNotFound::btnCopyClick()
{
    // Selecting all shows the user what was copied; the clipboard receives the whole text either
    // way.
    Memo1->selectAll();
    QApplication::clipboard()->setText(Memo1->toPlainText());
}

void ShowImportNotFound(const QStringList& lines, const QString& fileName, QChar delimiter,
                        const QStringList& zipNotes)
{
    TfrmImportCitiesNotFound form;
    form.Label1->setText(NotFoundLabelText(form.Label1->text(), fileName, delimiter, !zipNotes.isEmpty()));
    QStringList shown;
    // Each unmatched line is reformatted for its delimiter, then the ZIP-code notes follow after
    // all of them, one per line.
    for (const QString& line : lines)
        shown << NotFoundEntryText(line, delimiter);
    shown << zipNotes;
    form.Memo1->setPlainText(shown.join(QLatin1Char('\n')));
    RunModal(form);
}

// ---------------------------------------------------------- missing areas

TMissingAreas::TMissingAreas(QWidget* parent) : TBaseDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Missing Areas"));
    resize(360, 300);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// Centred on the main window rather than the screen.
void TMissingAreas::FormCreate() {}

void ShowMissingAreas(const QStringList& names)
{
    TMissingAreas form;
    // One area name per line.
    form.Memo1->setPlainText(names.join(QLatin1Char('\n')));
    RunModal(form);
}

// ------------------------------------------------------------ table files

QString ChooseTableFileToSave(const QString& proposed)
{
    TFileDialogOptions options;
    options.title = QStringLiteral("Save Comparison List Table to Disk");
    // Only table files are offered; the default suffix adds tbl to a name typed without one, and
    // confirmCreate asks before a new file is made.
    options.filters = {QStringLiteral("Zentrimo Table File (*.tbl *.TBL)")};
    options.defaultSuffix = QStringLiteral("tbl");
    options.proposed = proposed;
    options.forSaving = true;
    options.confirmCreate = true;
    return ChooseFileName(options);
}

QString ChooseTableFileToLoad()
{
    TFileDialogOptions options;
    options.title = QStringLiteral("Load Comparison List Table From Disk");
    // Loading also offers All Files, so a table file with another extension can still be chosen.
    options.filters = {QStringLiteral("Zentrimo Table File (*.tbl *.TBL)"), QStringLiteral("All Files (*)")};
    options.defaultSuffix = QStringLiteral("tbl");
    return ChooseFileName(options);
}
