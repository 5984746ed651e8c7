/*
 * Runs the dialog that edits the global PersonalHeader. Each field has its own edit:
 * StoreDataInInputFields fills the edits from the record, and StoreFieldsInData writes them back.
 * The Load, Save, Default and Clear buttons act on the record and its file as soon as they are
 * pressed. shown_ keeps each edit's text from the last fill or save, so a real edit can be told
 * apart from mask padding, and modified_ records that an edit happened. PersonalizeReport takes a
 * snapshot of the header, its file name and its default flag before the dialog opens, puts them
 * back on Cancel, and offers Save on OK when something changed.
 */
#include "customreportform.h"

#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/widgets/modalwindow.h"
#include "platform/cp1252.h"
#include "platform/userfolders.h"

#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A function-local static, so the chooser set by SetPersonalFileChooser lasts for the whole run;
// while it is empty, ChooseFile uses DesktopFileChooser instead.
TPersonalFileChooser& Chooser()
{
    static TPersonalFileChooser chooser;
    return chooser;
}

// The folder of the file last picked in Load or Save during this run; it stays empty until a file
// is picked.
QString& LastChosenFolder()
{
    static QString folder;
    return folder;
}

// Open mode accepts only an existing file, while save mode accepts any name; the default suffix
// turns a typed "club" into "club.prf". Returns empty when the user cancels.
QString DesktopFileChooser(QWidget* parent, bool forSaving, const QString& folder)
{
    QFileDialog dialog(parent);
    dialog.setDirectory(folder);
    dialog.setNameFilter(QStringLiteral("Personalized Report File (*.prf)"));
    dialog.setDefaultSuffix(QStringLiteral("prf"));
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Both choosers start in PersonalFileFolder(); a non-empty result becomes the remembered folder,
// so the next Load or Save opens where this one ended.
QString ChooseFile(QWidget* parent, bool forSaving)
{
    const QString folder = PersonalFileFolder();
    const QString chosen =
        Chooser() ? Chooser()(parent, forSaving, folder) : DesktopFileChooser(parent, forSaving, folder);
    if (!chosen.isEmpty())
        LastChosenFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

const char* const kLabels[kPersonalFieldCount] = {"First Name:", "Last Name:", "Title:", "Company:",
                                                   "Address:",    "City:",      "State:", "ZIP:",
                                                   "Phone:",      "Fax:",       "E-Mail:"};

bool IsPhone(int index)
{
    return index == pfPhone || index == pfFax;
}

} // namespace

// The remembered folder is checked to still be a directory, and the in-use file's name is compared
// in upper case, so a default file named in any case falls through to the documents folder.
QString PersonalFileFolder()
{
    if (!LastChosenFolder().isEmpty() && QFileInfo(LastChosenFolder()).isDir())
        return LastChosenFolder();
    const QFileInfo inUse(PersonalFileName);
    if (inUse.fileName().toUpper() != DefaultPersonalFileName && inUse.isAbsolute() && inUse.absoluteDir().exists())
        return inUse.absolutePath();
    return UserDocumentsFolder();
}

void SetPersonalFileChooser(TPersonalFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

TCustomReportForm::TCustomReportForm(QWidget* parent) : TBaseDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Personalize Report"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    setFont(arial);

    auto* fields = new QGridLayout;
    for (int i = 0; i < kPersonalFieldCount; ++i) {
        auto* edit = new QLineEdit(this);
        // Tags run from 1, matching Edit(tag), which subtracts one to index edits_.
        edit->setProperty("tag", i + 1);
        if (IsPhone(i)) {
            // Digits go into "(999) 999-9999", up to 13 more characters
            // after them; the literals and the blanks stay in the text,
            // because the stored header file keeps the number in that form
            // and the reports print the field as it is stored.
            edit->setInputMask(QStringLiteral("(000) 000-0000xxxxxxxxxxxxx; "));
        } else {
            edit->setMaxLength(kPersonalFieldLength);
        }
        auto* label = new QLabel(QString::fromLatin1(kLabels[i]), this);
        label->setBuddy(edit);
        fields->addWidget(label, i, 0, Qt::AlignRight);
        fields->addWidget(edit, i, 1);
        // edits_ is indexed by field number from 0, as PersonalHeader.fields and kLabels are.
        edits_[size_t(i)] = edit;
    }
    fields->setColumnMinimumWidth(1, 260);

    LoadButton = new QPushButton(QStringLiteral("&Load"), this);
    SaveButton = new QPushButton(QStringLiteral("&Save"), this);
    DefaultButton = new QPushButton(QStringLiteral("&Default"), this);
    ClearButton = new QPushButton(QStringLiteral("&Clear"), this);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    OkButton->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {LoadButton, SaveButton, DefaultButton, ClearButton})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(LoadButton, &QPushButton::clicked, this, &TCustomReportForm::LoadButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TCustomReportForm::SaveButtonClick);
    connect(DefaultButton, &QPushButton::clicked, this, &TCustomReportForm::DefaultButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &TCustomReportForm::ClearButtonClick);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Enter walks through the fields instead of closing the dialog half
    // filled in, whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Installed on every child, so Return and Enter are caught before the focused edit or button sees
// them; returning true swallows the key, so it never presses the default OK button.
bool TCustomReportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // A click into an empty phone field would leave the cursor behind
        // the mask, where nothing can be typed; start at the first digit.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // The display text equals PhoneMaskText only when nothing has been typed. The filter sees
        // FocusIn before the edit handles it, so the cursor move is posted to run after the edit's
        // own cursor placement.
        if (edit && (edit == edits_[pfPhone] || edit == edits_[pfFax]) && edit->displayText() == PhoneMaskText)
            QTimer::singleShot(0, edit, [edit] { edit->setCursorPosition(0); });
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TBaseDialogForm::eventFilter(watched, event);
}

QString TCustomReportForm::EditText(int index) const
{
    const QLineEdit* edit = edits_[size_t(index)];
    // The masked text with its literals and a blank for every missing
    // digit: "(   )    -" and blanks when nothing is typed.
    return IsPhone(index) ? edit->displayText() : edit->text();
}

// Phone edits record the mask-padded display text rather than the stored string, and that text is
// the baseline StoreFieldsInData compares against; modified_ is not reset, so an earlier Clear
// still counts.
void TCustomReportForm::StoreDataInInputFields()
{
    for (int i = 0; i < kPersonalFieldCount; ++i) {
        edits_[size_t(i)]->setText(PersonalHeader.fields[size_t(i)]);
        shown_[size_t(i)] = EditText(i);
    }
}

// After a successful save the current texts become the baseline, so only further typing marks the
// dialog modified again.
void TCustomReportForm::SetUnmodified()
{
    for (int i = 0; i < kPersonalFieldCount; ++i)
        shown_[size_t(i)] = EditText(i);
    modified_ = false;
}

void TCustomReportForm::StoreFieldsInData()
{
    // A change is what the user did to the text shown, not the blanks a
    // phone edit pads its mask with where the record held fewer.
    for (int i = 0; i < kPersonalFieldCount; ++i) {
        const QString text = EditText(i);
        // modified_ only ever turns true here; a text that matches its baseline never clears it.
        if (text != shown_[size_t(i)])
            modified_ = true;
        PersonalHeader.Set(i, text);
    }
}

// Checks the fields in order and stops at the first one holding characters outside Windows-1252,
// so each message concerns a single field.
bool TCustomReportForm::RefuseTextTheFileCannotHold()
{
    for (int i = 0; i < kPersonalFieldCount; ++i) {
        const QStringList refused = CharsNotInCp1252(EditText(i));
        if (refused.isEmpty())
            continue;
        QString name = QString::fromLatin1(kLabels[i]);
        // Drops the label's trailing colon: "City:" becomes "City".
        name.chop(1);
        MessageDialog(QString(),
                      QStringLiteral("The field \"") + name +
                          QStringLiteral("\" holds characters that personal report files cannot hold: ") +
                          refused.join(QLatin1Char(' ')) + QStringLiteral("\r\rPlease replace them."),
                      TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, mrOk, 0);
        edits_[size_t(i)]->setFocus();
        return true;
    }
    return false;
}

// Only OK is checked; Cancel and Escape go through reject and close without the check.
void TCustomReportForm::accept()
{
    if (!RefuseTextTheFileCannotHold())
        TBaseDialogForm::accept();
}

// On a cancelled choice or a failed load, the edits keep their text; a load does not set
// modified_.
void TCustomReportForm::LoadButtonClick()
{
    const QString name = ChooseFile(this, false);
    if (!name.isEmpty() && LoadPersonalFile(name))
        StoreDataInInputFields();
}

// Text is checked before the file dialog, so a refused field costs no dialog. The fields go into
// PersonalHeader only once a name is chosen, and the baseline moves only when the save succeeds.
void TCustomReportForm::SaveButtonClick()
{
    if (RefuseTextTheFileCannotHold())
        return;
    const QString name = ChooseFile(this, true);
    if (name.isEmpty())
        return;
    StoreFieldsInData();
    if (SavePersonalFileAs(name))
        SetUnmodified();
}

void TCustomReportForm::DefaultButtonClick()
{
    if (LoadPersonalFile(DataPath(DefaultPersonalFileName)))
        StoreDataInInputFields();
}

void TCustomReportForm::ClearButtonClick()
{
    // Set first because the cleared texts can equal the baseline that StoreDataInInputFields
    // records next, and then no comparison would ever see the change.
    modified_ = true;
    PersonalHeader = TPersonalHeader::ClearedForEditing();
    StoreDataInInputFields();
}

namespace {

// The header in use with what names it: what Cancel goes back to.
struct TPersonalHeaderInUse {
    // The default initializers read the globals when the object is made, so the snapshot is taken
    // at its declaration in PersonalizeReport.
    TPersonalHeader header = PersonalHeader;
    bool defaultFile = PersonalDefaultFile;
    QString fileName = PersonalFileName;

    void Restore() const
    {
        PersonalHeader = header;
        PersonalDefaultFile = defaultFile;
        PersonalFileName = fileName;
    }
};

} // namespace

void PersonalizeReport(QWidget* parent)
{
    // Normalised before the snapshot, so Cancel restores the normalised phone and fax numbers.
    NormalizePhoneFields(PersonalHeader);
    const TPersonalHeaderInUse opened;
    TCustomReportForm form(parent);
    form.StoreDataInInputFields();
    // Load, Default and Clear have already written the globals during the run, which is why a
    // rejected dialog must restore the snapshot.
    if (RunModal(form) != QDialog::Accepted) {
        opened.Restore();
        return;
    }
    form.StoreFieldsInData();
    if (!form.Modified())
        return;
    // The edited header no longer matches the default file, so the flag is cleared before the
    // question; answering No keeps the edits in memory only.
    PersonalDefaultFile = false;
    if (MessageDialog(QString(), QStringLiteral("Would you like to save changes to a file?"),
                      TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, 0) == mrYes)
        form.SaveButtonClick();
}
