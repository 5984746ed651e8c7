/*
 * Builds the print dialog the screens share. It shows the program's printer and paper, opens the
 * desktop print dialog to pick another printer, and runs the personal header dialog. On OK it
 * settles the paper and, for PDF output, the target file. ShowCurrentPrinter rebuilds the panel
 * and paper list from Printer() and runs again after every printer change. confirmedFile_ holds
 * the file the user already approved, so ChoosePrintFile does not ask about overwriting it again.
 * TAPrinterSetup adds the option boxes, keeps OK enabled only while a usable box is ticked, and
 * copies box states to and from callers' arrays by position.
 */
#include "printersetupform.h"

#include "customreportform.h"
#include "foundation/datafiles.h"
#include "foundation/filedialogfolders.h"
#include "foundation/messagedialog.h"
#include "foundation/widgets/dialogkeys.h"
#include "foundation/widgets/modalwindow.h"
#include "report/print/reportprinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <stdexcept>

// The printer name wins, so a real printer is named even when an output file is also set.
QString PrinterDisplayName(const QPrinter& printer)
{
    if (!printer.printerName().isEmpty())
        return printer.printerName();
    if (!printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return QStringLiteral("PDF file");
}

namespace {

// The name proposed in the PDF folder when the printer has no output file yet.
const QString kSuggestedPrintFile = QStringLiteral("Zentrimo Report.pdf");

// The paper sizes a printer takes: a real printer's own list; for PDF files
// the common office sizes.
QList<QPageSize> PaperSizes(const QPrinter& printer)
{
    // Only a named printer that is not printing to file is asked for its own list; an empty answer
    // falls back to the common sizes.
    if (!PrintsToFile(printer) && !printer.printerName().isEmpty()) {
        const QList<QPageSize> own = QPrinterInfo(printer).supportedPageSizes();
        if (!own.isEmpty())
            return own;
    }
    QList<QPageSize> common;
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::A4,
                                     QPageSize::A5, QPageSize::B5})
        common << QPageSize(id);
    return common;
}

// The current folder is Folder while the object lives.
class TCurrentFolderDuring {
public:
    // The previous path is saved before switching and restored in the destructor; copying is
    // deleted so the restore runs exactly once.
    explicit TCurrentFolderDuring(const QString& folder) : saved_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~TCurrentFolderDuring() { QDir::setCurrent(saved_); }
    TCurrentFolderDuring(const TCurrentFolderDuring&) = delete;
    TCurrentFolderDuring& operator=(const TCurrentFolderDuring&) = delete;

private:
    QString saved_;
};

} // namespace

TPrinterSetupForm::TPrinterSetupForm(QWidget* parent) : TBaseDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Print Report"));
    PrinterPanel = new QLabel(this);
    PrinterPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PrinterPanel->setMinimumHeight(24);
    PrinterPanel->setMargin(3);
    PaperCombo = new QComboBox(this);
    auto* paperLabel = new QLabel(QStringLiteral("Pape&r:"), this);
    paperLabel->setBuddy(PaperCombo);
    auto* paperRow = new QHBoxLayout;
    paperRow->addWidget(paperLabel);
    paperRow->addWidget(PaperCombo, 1);

    Button1 = new QPushButton(QStringLiteral("Printer &Setup"), this);
    Button2 = new QPushButton(QStringLiteral("&Personalize"), this);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    OkButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button1, Button2, OkButton, BitBtn2})
        buttons->addWidget(button);

    body = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PrinterPanel);
    layout->addLayout(paperRow);
    layout->addLayout(body);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(349, 110);
    // Here OK is the only candidate for first focus; TAPrinterSetup calls this again with its
    // boxes added.
    SetFirstFocus(*this, [this] { return QList<QWidget*>{OkButton}; });

    connect(Button1, &QPushButton::clicked, this, &TPrinterSetupForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPrinterSetupForm::Button2Click);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The list is rebuilt on every call because the sizes depend on the printer. The printer's current
// size is selected by name and appended when the list lacks it, so the combo always shows what the
// printer holds.
void TPrinterSetupForm::ShowCurrentPrinter()
{
    const QPrinter& printer = Printer();
    PrinterPanel->setText(QStringLiteral("Printer:  ") + PrinterDisplayName(printer));
    const QPageSize current = printer.pageLayout().pageSize();
    PaperCombo->clear();
    for (const QPageSize& size : PaperSizes(printer))
        PaperCombo->addItem(size.name(), QVariant::fromValue(size));
    int shown = PaperCombo->findText(current.name());
    if (shown < 0) {
        PaperCombo->addItem(current.name(), QVariant::fromValue(current));
        shown = PaperCombo->count() - 1;
    }
    PaperCombo->setCurrentIndex(shown);
}

// The paper goes to the printer first, so it stays set even when the file question below keeps the
// dialog open or rejects it.
void TPrinterSetupForm::accept()
{
    QPrinter& printer = Printer();
    const QVariant paper = PaperCombo->currentData();
    // An empty combo yields an invalid variant, which cannot convert, so the printer's size is
    // left unchanged.
    if (paper.canConvert<QPageSize>())
        printer.setPageSize(paper.value<QPageSize>());
    if (PrintsToFile(printer)) {
        switch (ChoosePrintFile()) {
        case TFileChoice::Print: break;
        case TFileChoice::StayOpen: return;
        // Closing as rejected tells the caller to print nothing.
        case TFileChoice::PrintNothing: reject(); return;
        }
    }
    QDialog::accept();
}

// Starts from the printer's file, or asks for one. While that file exists and is not the confirmed
// one, it asks whether to replace it. Yes keeps the file; No makes a free name in the same folder
// with UniqueFileName and opens the file dialog on it; any other answer gives up.
TPrinterSetupForm::TFileChoice TPrinterSetupForm::ChoosePrintFile()
{
    QPrinter& printer = Printer();
    QString file = printer.outputFileName();
    if (file.isEmpty())
        file = AskForPrintFileNamed(FileDialogStartFolder(TFileKind::PdfFile) + kSuggestedPrintFile);
    if (file.isEmpty())
        return TFileChoice::StayOpen;
    // confirmedFile_ holds the name as the file dialog returned it, before ".pdf" is added, so a
    // name typed without an extension whose ".pdf" file exists is still asked about.
    while (file != confirmedFile_ && QFileInfo::exists(file)) {
        const int answer = MessageDialog(QString(), ReplaceFileQuestion(file),
                                         TMsgDlgType::mtConfirmation,
                                         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, mrNo, 0);
        if (answer == mrYes)
            break;
        if (answer != mrNo)
            return TFileChoice::PrintNothing;
        const QFileInfo kept(file);
        QString next = kept.fileName();
        // UniqueFileName changes next in place, checked against the file's folder.
        UniqueFileName(next, kept.absolutePath());
        file = AskForPrintFileNamed(kept.absoluteDir().filePath(next));
        if (file.isEmpty())
            return TFileChoice::StayOpen;
    }
    // Only a new file is stored, remembered and shown on the panel.
    if (file != printer.outputFileName()) {
        printer.setOutputFileName(file);
        RememberPrintFile();
        ShowCurrentPrinter();
    }
    return TFileChoice::Print;
}

QString TPrinterSetupForm::AskForPrintFileNamed(const QString& suggested)
{
    QString file = AskForPrintFile(suggested);
    if (file.isEmpty())
        return file;
    // The folder and the confirmation use the dialog's own path, before the suffix is appended.
    RememberFileDialogFolder(TFileKind::PdfFile, file);
    confirmedFile_ = file;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return file;
}

bool TPrinterSetupForm::RunPrintSetupDialog()
{
    // A printer with no output file yet has the dialog propose one in the
    // current folder (when it lies in the home folder), read once as the
    // dialog is made: the folder of PDF files, only while it is made, so
    // that nothing the dialog's own loop lets through runs in another
    // folder. Set a file name instead, and the printer would print into a
    // file.
    std::optional<TCurrentFolderDuring> pdfFolder;
    // With an output file already set, the dialog proposes that file and the current folder is
    // left alone.
    if (Printer().outputFileName().isEmpty())
        pdfFolder.emplace(FileDialogStartFolder(TFileKind::PdfFile));
    QPrintDialog dialog(&Printer(), this);
    // Reset right after construction, so the folder change lasts only while the dialog is being
    // made.
    pdfFolder.reset();
    // The program prints the pages chosen itself, document by document, so
    // that a PDF file gets them too; the print system then never sees them.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    return RunModal(dialog) == QDialog::Accepted;
}

// The dialog has no parent; returns the first selected path, or empty on cancel.
QString TPrinterSetupForm::AskForPrintFile(const QString& suggested)
{
    QFileDialog dialog(nullptr, QStringLiteral("Print to File"), suggested, QStringLiteral("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TPrinterSetupForm::Button1Click()
{
    if (RunPrintSetupDialog()) {
        // The desktop's printer dialog asks before it accepts an existing
        // file to print into.
        confirmedFile_ = Printer().outputFileName();
        RememberPrintFile();
        // Only a printer that prints to file and has a file moves the remembered PDF folder.
        if (PrintsToFile(Printer()) && !confirmedFile_.isEmpty())
            RememberFileDialogFolder(TFileKind::PdfFile, confirmedFile_);
    }
    // Runs on cancel too, so the panel and paper list always match Printer().
    ShowCurrentPrinter();
}

void TPrinterSetupForm::Button2Click()
{
    // The personal header dialog opens over this one; its outcome leaves this dialog's state
    // unchanged.
    PersonalizeReport(this);
}

TAPrinterSetup::TAPrinterSetup(QWidget* parent) : TPrinterSetupForm(parent)
{
    OptionsGB = new QGroupBox(QStringLiteral("Options:"), this);
    optionsLayout_ = new QVBoxLayout(OptionsGB);
    // The group sits in body, between the paper row and the buttons; subclass constructors fill it
    // through AddOption.
    body->addWidget(OptionsGB);
    // OK while it can print something, else the first box to tick.
    SetFirstFocus(*this, [this] {
        QList<QWidget*> candidates{OkButton};
        for (QCheckBox* box : std::as_const(options_))
            candidates << box;
        return candidates;
    });
}

// Each box joins the tab chain after the previous one, and OK is checked again at once. A first
// box added unticked therefore disables OK until something is ticked.
QCheckBox* TAPrinterSetup::AddOption(const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, OptionsGB);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    optionsLayout_->addWidget(box);
    // Tab runs as the dialog is laid out: the paper, the boxes below it,
    // then the row of buttons (the boxes are made after the buttons).
    setTabOrder(options_.isEmpty() ? static_cast<QWidget*>(PaperCombo) : options_.constLast(), box);
    options_.append(box);
    connect(box, &QCheckBox::toggled, this, &TAPrinterSetup::EnableOkWhenSomethingPrints);
    EnableOkWhenSomethingPrints();
    return box;
}

void TAPrinterSetup::LeaveOkEnabled()
{
    // Cleared before enabling, so later toggles and shows leave OK alone.
    okNeedsABox_ = false;
    OkButton->setEnabled(true);
}

void TAPrinterSetup::showEvent(QShowEvent* event)
{
    // Screens change visibility and enabled state after construction, and no toggle reports that,
    // so OK is checked again here, before the base shows the dialog.
    EnableOkWhenSomethingPrints();
    TPrinterSetupForm::showEvent(event);
}

void TAPrinterSetup::EnableOkWhenSomethingPrints()
{
    if (!okNeedsABox_)
        return;
    OkButton->setEnabled(std::any_of(options_.cbegin(), options_.cend(), [this](const QCheckBox* box) {
        // isVisibleTo(this) asks whether the box would show along with the dialog, so it works
        // before the dialog is shown; hidden, disabled or unticked boxes do not count.
        return box->isVisibleTo(this) && box->isEnabled() && box->isChecked();
    }));
}

void TAPrinterSetup::CheckCovers(size_t count) const
{
    // Extra values are allowed and ignored; too few throws before any box is touched.
    if (count < size_t(options_.size()))
        throw std::logic_error("print options: fewer values than check boxes");
}

void TAPrinterSetup::Init(std::span<const bool> chk)
{
    CheckCovers(chk.size());
    // Box i takes chk[i], in the order the boxes were added.
    for (qsizetype i = 0; i < options_.size(); ++i)
        options_[i]->setChecked(chk[size_t(i)]);
}

QStringList TAPrinterSetup::ChosenReports() const
{
    QStringList chosen;
    for (const QCheckBox* box : options_)
        if (box->isChecked() && box->isVisibleTo(this))
            chosen << box->objectName();
    return chosen;
}

void TAPrinterSetup::Save(std::span<bool> chk) const
{
    CheckCovers(chk.size());
    // Only the first options_.size() elements are written; any further ones keep their values.
    for (qsizetype i = 0; i < options_.size(); ++i)
        chk[size_t(i)] = options_[i]->isChecked();
}
