/*
 * Tests for the Print Report dialog (TPrinterSetupForm) and the four print option dialogs built on
 * TAPrinterSetup. ScriptedSetupForm replaces the desktop printer dialog and the print-file
 * question with scripted answers, so OK and Printer Setup can be clicked without a user. The
 * NoPrinter fixture puts the shared program printer from Printer() into PDF output with no file,
 * which is the case where OK must ask for a file. State shared between the tests includes that
 * printer, Setting::PrintFile, HOME and the default locale; tests reset each of them where they
 * change it. The option dialog tests walk a table of the four dialogs, with expected boxes listed
 * in the order Options() returns them.
 */
#include "headerfolder.h"
#include "support/environmentvalue.h"
#include "support/modaldriver.h"

#include "foundation/filedialogfolders.h"
#include "platform/userfolders.h"
#include "report/print/reportprinter.h"
#include "report/settingskeys.h"
#include "foundation/widgets/modalwindow.h"
#include "report/widgets/customreportform.h"
#include "report/widgets/printchecks.h"
#include "report/widgets/printoptionforms.h"
#include "support/qtprinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// The print dialog with the desktop's printer dialog replaced: "choosing"
// sends the program's printer to a PDF file.
class ScriptedSetupForm : public TPrinterSetupForm {
public:
    // Output file the scripted Printer Setup puts on the printer. An empty value leaves the
    // printer with no file after Printer Setup.
    QString chooseFile;
    // What the file dialog for the print file answers, and where it started.
    QString askAnswer;
    // Each suggestion passed to AskForPrintFile, in call order. Tests count questions by its size
    // and read the start folder from its entries.
    QStringList asked;

protected:
    // Clears the printer name and sets chooseFile as the output file. Returning true acts as if
    // the user accepted the desktop dialog.
    bool RunPrintSetupDialog() override
    {
        Printer().setPrinterName(QString());
        Printer().setOutputFileName(chooseFile);
        return true;
    }
    // Records the suggested path and returns askAnswer. An empty askAnswer acts as a cancelled
    // file dialog: the test below shows that OK then leaves the dialog unaccepted.
    QString AskForPrintFile(const QString& suggested) override
    {
        asked << suggested;
        return askAnswer;
    }
};

// The program's printer as a machine without printers has it: PDF, no file.
class NoPrinter : public ::testing::Test {
protected:
    // Runs before each test, so every NoPrinter test starts from a PDF printer with no output
    // file, whatever earlier tests left.
    NoPrinter()
    {
        Printer().setOutputFormat(QPrinter::PdfFormat);
        Printer().setOutputFileName(QString());
    }
    // Clears the file again so a test run after this fixture does not inherit a chosen file.
    ~NoPrinter() override { Printer().setOutputFileName(QString()); }
    // Supplies the test folder (f.folder) and the message-box presenter (f.presenter) that the
    // tests queue answers on and read questions from.
    HeaderFolder f;
    TRunState<TFileDialogFolders> fileDialogs;
};

TEST_F(NoPrinter, OkAsksForThePdfFileInTheDocumentsFolderAndKeepsIt)
{
    // Saved so HOME can be put back at the end of the test.
    const QByteArray home = qgetenv("HOME");
    QDir().mkpath(f.folder.PathOf(QStringLiteral("home/Documents")));
    // Points HOME at the test folder so the documents folder resolves to home/Documents, which was
    // created just above.
    qputenv("HOME", f.folder.PathOf(QStringLiteral("home")).toUtf8());
    ScriptedSetupForm form;
    // With no output file, the panel names the printer "PDF file".
    form.ShowCurrentPrinter();
    EXPECT_EQ(form.PrinterPanel->text(), QStringLiteral("Printer:  PDF file"));

    // Cancelling the file dialog keeps the print dialog open.
    form.OkButton->click();
    ASSERT_EQ(form.asked.size(), 1);
    // Both sides are canonicalised so that symlinks or "." in the test folder path cannot make
    // equal folders compare different.
    EXPECT_EQ(QFileInfo(form.asked[0]).dir().canonicalPath(),
              QDir(f.folder.PathOf(QStringLiteral("home/Documents"))).canonicalPath());
    EXPECT_EQ(QFileInfo(form.asked[0]).suffix(), QStringLiteral("pdf"));
    EXPECT_NE(form.result(), QDialog::Accepted);

    // Given without an extension. The expected file is this path plus ".pdf", for example
    // ".../home/Documents/two city.pdf".
    form.askAnswer = f.folder.PathOf(QStringLiteral("home/Documents/two city"));
    form.OkButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Printer().outputFileName(), form.askAnswer + QStringLiteral(".pdf"));
    EXPECT_EQ(form.PrinterPanel->text(), QStringLiteral("Printer:  ") + form.askAnswer + QStringLiteral(".pdf"));
    // The accepted file is also written to Setting::PrintFile, which SetUpNewPrinter reads in the
    // next test.
    EXPECT_EQ(Setting::PrintFile.Read(), form.askAnswer + QStringLiteral(".pdf"));

    // With a file chosen, OK prints into it without asking again.
    ScriptedSetupForm next;
    // The shared printer still holds the file accepted by the first form, so this form prints into
    // it without a question.
    next.OkButton->click();
    EXPECT_TRUE(next.asked.isEmpty());
    EXPECT_EQ(next.result(), QDialog::Accepted);
    // Restores the HOME saved at the start.
    qputenv("HOME", home);
}

TEST_F(NoPrinter, AFileChosenInPrinterSetupIsKeptForTheNextRun)
{
    ScriptedSetupForm form;
    form.chooseFile = f.folder.PathOf(QStringLiteral("kept.pdf"));
    // Button1 is "Printer Setup". It runs the scripted RunPrintSetupDialog, which puts chooseFile
    // on the printer.
    form.Button1->click();
    EXPECT_EQ(Setting::PrintFile.Read(), form.chooseFile);

    // The next run's printer writes into it; a file whose folder is gone is not used.
    QPrinter next(QPrinter::HighResolution);
    next.setOutputFormat(QPrinter::PdfFormat);
    // Builds a printer as at program start. It takes its output file from Setting::PrintFile when
    // that file's folder exists.
    SetUpNewPrinter(next);
    EXPECT_EQ(next.outputFileName(), form.chooseFile);
    // The "gone" folder is never created, so this stored file must be ignored and the new printer
    // gets no file.
    Setting::PrintFile.Write(f.folder.PathOf(QStringLiteral("gone/kept.pdf")));
    QPrinter another(QPrinter::HighResolution);
    another.setOutputFormat(QPrinter::PdfFormat);
    SetUpNewPrinter(another);
    EXPECT_TRUE(another.outputFileName().isEmpty());
}

// OK with an existing print file asks before it is replaced: Yes prints
// into it, No asks for another file (the next free name suggested),
// Cancel prints nothing. A file just confirmed in a file dialog of this
// print is not asked about again.
TEST_F(NoPrinter, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString existing = f.folder.WriteFile(QStringLiteral("out/report.pdf"), "an older report");
    // Taking report2.pdf makes report3.pdf the next free name: report.pdf and report2.pdf exist,
    // so No suggests report3.pdf.
    f.folder.WriteFile(QStringLiteral("out/report2.pdf"), "another older report");
    const QString other = f.folder.PathOf(QStringLiteral("out/other.pdf"));
    // The file path comes first, and the two sentences are separated by a carriage return.
    const QString question = existing + QStringLiteral(" already exists.\rDo you want to replace it?");
    enum class Start { Kept, ChosenInPrinterSetup, ChosenAtOk };
    // One row per way into OK. In the row typed without an extension, "out/report" becomes
    // report.pdf again, so the question comes twice and the second Yes keeps it. In the last row
    // the file dialog starts in the out folder used by the rows before, with a default file name.
    const struct {
        const char* what;
        Start start;
        QList<int> answers;  // to the question, in turn
        QString askAnswer;   // the file dialog's
        int questions;
        QStringList asked;   // where the file dialog started
        bool accepted;
        bool stillOpen;
        QString file;        // the printer's file afterwards
    } cases[] = {
        {"Yes", Start::Kept, {mrYes}, {}, 1, {}, true, false, existing},
        {"Cancel", Start::Kept, {mrCancel}, {}, 1, {}, false, false, existing},
        {"No, then another file", Start::Kept, {mrNo}, other, 1,
         {f.folder.PathOf(QStringLiteral("out/report3.pdf"))}, true, false, other},
        {"No, then the file dialog cancelled", Start::Kept, {mrNo}, {}, 1,
         {f.folder.PathOf(QStringLiteral("out/report3.pdf"))}, false, true, existing},
        {"No, then the same file typed without its extension", Start::Kept, {mrNo, mrYes},
         f.folder.PathOf(QStringLiteral("out/report")), 2, {f.folder.PathOf(QStringLiteral("out/report3.pdf"))},
         true, false, existing},
        {"confirmed in Printer Setup", Start::ChosenInPrinterSetup, {}, {}, 0, {}, true, false, existing},
        // The file dialog starts where the rows before chose their files.
        {"confirmed in the file dialog at OK", Start::ChosenAtOk, {}, existing, 0,
         {f.folder.PathOf(QStringLiteral("out/Zentrimo Report.pdf"))}, true, false, existing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's questions and answers so each row counts only its own boxes.
        f.presenter.Clear();
        // "Kept" rows start with the existing file already on the printer; the other rows start
        // without a file.
        Printer().setOutputFileName(c.start == Start::Kept ? existing : QString());
        ScriptedSetupForm form;
        form.askAnswer = c.askAnswer;
        // Answers are queued before any click, and each question takes the next one in turn.
        for (const int answer : c.answers)
            f.presenter.Answer(answer);
        if (c.start == Start::ChosenInPrinterSetup) {
            form.chooseFile = existing;
            form.Button1->click();
        }
        // Shown first so that isVisible reports whether OK left the dialog open. A cancelled file
        // dialog after No keeps it open.
        form.show();
        form.OkButton->click();

        EXPECT_EQ(f.presenter.Boxes().size(), c.questions);
        for (const MessageBoxRequest& box : f.presenter.Boxes()) {
            EXPECT_EQ(box.message, question);
            // No is the default button, so pressing Enter on the question does not replace the
            // file.
            EXPECT_EQ(box.buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}));
            EXPECT_EQ(box.defaultResult, mrNo);
        }
        EXPECT_EQ(form.asked, c.asked);
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(form.isVisible(), c.stillOpen);
        EXPECT_EQ(Printer().outputFileName(), c.file);
    }
    // Checked after all rows: none of the answers, not even Yes, made the dialog itself write to
    // the file.
    EXPECT_EQ(TestFolder::ReadFile(existing), QByteArray("an older report")) << "the dialog writes nothing";
}

// "Printer Setup" offers the pages and the copies to print, and the pages
// chosen come to the program, into a PDF file too: the print system never
// gets them.
TEST_F(NoPrinter, PrinterSetupHandsThePagesAndCopiesChosenToTheProgram)
{
    const QString file = f.folder.PathOf(QStringLiteral("out.pdf"));
    // A file on the printer means Printer Setup opens the real QPrintDialog below rather than a
    // question.
    Printer().setOutputFileName(file);
    TPrinterSetupForm form;
    bool offered = false;
    // The handler runs when a QPrintDialog opens modally. It finds the dialog's widgets by their
    // object names, so it depends on those names inside the dialog.
    WhenModal<QPrintDialog>(
        [&](QPrintDialog* dialog) {
            auto* pages = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
            auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
            auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
            auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
            ASSERT_TRUE(pages && from && to && copies);
            // Both conditions must hold: the dialog allows page ranges, and its "Pages" radio
            // button can be used.
            offered = dialog->testOption(QAbstractPrintDialog::PrintPageRange) && pages->isEnabled();
            pages->setChecked(true);
            from->setValue(2);
            to->setValue(3);
            copies->setValue(2);
            dialog->accept();
        },
        TModalEnd::MustClose);
    form.Button1->click();
    EXPECT_TRUE(offered);
    QPrinter& printer = Printer();
    EXPECT_EQ(printer.outputFileName(), file);
    EXPECT_EQ(printer.printRange(), QPrinter::PageRange);
    EXPECT_EQ(printer.fromPage(), 2);
    EXPECT_EQ(printer.toPage(), 3);
    EXPECT_EQ(printer.copyCount(), 2);
    // A PDF printer cannot produce copies itself, so a copy count of 2 must be honoured by the
    // program printing twice.
    EXPECT_FALSE(printer.supportsMultipleCopies()) << "the program makes the copies of a PDF file";
    // Resets the shared printer so later tests print all pages once.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setCopyCount(1);
}

// Every dialog for a PDF file (the file to print into, the printer's
// output file, an export) starts where the user last chose one in this
// run, else in the documents folder.
TEST_F(NoPrinter, PdfFileDialogsStartInTheFolderLastUsedForPdfFiles)
{
    // The user's folders are those of a home in the test's folder.
    QDir().mkpath(f.folder.PathOf(QStringLiteral("Documents")));
    // HOME points at the test folder for the rest of this test, so the user's folders resolve
    // inside it.
    EnvironmentValue home("HOME", QFile::encodeName(f.folder.Path()));
    const QString documents = UserDocumentsFolder();
    // UserDocumentsFolder returns the folder with a trailing slash, which the comparisons below
    // keep.
    ASSERT_EQ(documents, f.folder.PathOf(QStringLiteral("Documents/")));
    const QString chosenAtOk = f.folder.PathOf(QStringLiteral("at ok"));
    const QString chosenInSetup = f.folder.PathOf(QStringLiteral("in setup"));
    QDir().mkpath(chosenAtOk);
    QDir().mkpath(chosenInSetup);
    // Clears the printer's file so OK must ask. Returns the folder the file dialog started in,
    // with a trailing slash, or an empty string if no question came.
    const auto startOfPrintToFile = [] {
        Printer().setOutputFileName(QString());
        ScriptedSetupForm form;
        form.OkButton->click();
        return form.asked.isEmpty() ? QString() : QFileInfo(form.asked[0]).absolutePath() + QLatin1Char('/');
    };
    EXPECT_EQ(startOfPrintToFile(), documents);

    ScriptedSetupForm atOk;
    atOk.askAnswer = chosenAtOk + QStringLiteral("/report.pdf");
    // A file chosen at OK makes its folder the start for the next PDF file dialog.
    atOk.OkButton->click();
    EXPECT_EQ(startOfPrintToFile(), chosenAtOk + QLatin1Char('/'));

    ScriptedSetupForm inSetup;
    inSetup.chooseFile = chosenInSetup + QStringLiteral("/report.pdf");
    // A file chosen in Printer Setup also updates the folder, replacing the one chosen at OK.
    inSetup.Button1->click();
    EXPECT_EQ(startOfPrintToFile(), chosenInSetup + QLatin1Char('/'));

    // The desktop's printer dialog proposes its output file there too (it
    // takes the current folder for that), and the current folder is the
    // program's again afterwards.
    const QString current = QDir::currentPath();
    Printer().setOutputFileName(QString());
    TPrinterSetupForm form;
    QString proposed;
    WhenModal<QPrintDialog>(
        [&](QPrintDialog* dialog) {
            // The desktop dialog's output file field, found by its object name.
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(file, nullptr);
            proposed = file->text();
            dialog->reject();
        },
        TModalEnd::MustClose);
    form.Button1->click();
    // The proposed name lies in the folder last used for a PDF file, the Printer Setup one.
    EXPECT_TRUE(proposed.startsWith(chosenInSetup + QLatin1Char('/'))) << proposed.toStdString();
    EXPECT_EQ(QDir::currentPath(), current);
}

TEST_F(NoPrinter, ThePaperFollowsTheLocaleAndTheDialogsChoice)
{
    // Letter for the US and Canada in every language listed; A4 elsewhere, including the "C"
    // locale.
    const struct {
        const char* locale;
        QPageSize::PageSizeId paper;
    } locales[] = {
        {"en_US", QPageSize::Letter}, {"en_CA", QPageSize::Letter}, {"fr_CA", QPageSize::Letter},
        {"es_US", QPageSize::Letter}, {"de_DE", QPageSize::A4},     {"en_GB", QPageSize::A4},
        {"fr_FR", QPageSize::A4},     {"C", QPageSize::A4},
    };
    for (const auto& l : locales)
        EXPECT_EQ(LocalePaper(QLocale(QString::fromLatin1(l.locale))), l.paper) << l.locale;

    // Without a printer a new printer takes the locale's paper.
    const QLocale saved;
    // One Letter locale (en_US) and one A4 locale (de_DE) are enough to see the new printer follow
    // the locale.
    for (const auto& l : {locales[0], locales[4]}) {
        // Changes the default locale for the whole process, so it is restored right after the
        // loop.
        QLocale::setDefault(QLocale(QString::fromLatin1(l.locale)));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        SetUpNewPrinter(printer);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), l.paper) << l.locale;
    }
    QLocale::setDefault(saved);

    // The paper list shows the printer's paper; OK gives it the one chosen.
    Printer().setOutputFileName(f.folder.PathOf(QStringLiteral("out.pdf")));
    // The printer starts on Letter so the combo box must show Letter before A4 is chosen.
    Printer().setPageSize(QPageSize(QPageSize::Letter));
    ScriptedSetupForm form;
    form.ShowCurrentPrinter();
    EXPECT_EQ(form.PaperCombo->currentText(), QPageSize(QPageSize::Letter).name());
    // findText returns -1 when the name is missing; the ASSERT stops the test before that index is
    // used.
    const int a4 = form.PaperCombo->findText(QPageSize(QPageSize::A4).name());
    ASSERT_GE(a4, 0);
    form.PaperCombo->setCurrentIndex(a4);
    form.OkButton->click();
    // The paper chosen in the combo box reaches the shared printer only through OK.
    EXPECT_EQ(Printer().pageLayout().pageSize().id(), QPageSize::A4);
}

// Checks the dialog's title, button texts and default button, that OK has focus when it opens, and
// what the printer panel shows.
TEST(PrintReportDialog, NamesThePrinterAndOffersSetupAndPersonalize)
{
    TPrinterSetupForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Print Report"));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("Printer &Setup"));
    EXPECT_EQ(form.Button2->text(), QStringLiteral("&Personalize"));
    EXPECT_EQ(form.OkButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(form.OkButton->isDefault());
    // OK is the active control as the dialog opens.
    QWidget* first = nullptr;
    // first is set only when ShowActive succeeds. Otherwise it stays null and the focus check
    // below fails.
    WhenModal<TPrinterSetupForm>(
        [&first](TPrinterSetupForm* shown) {
            if (ShowActive(*shown))
                first = QApplication::focusWidget();
            shown->reject();
        },
        TModalEnd::MustClose);
    // Runs the form modally; the handler above rejects it, which ends the modal run.
    RunModal(form);
    EXPECT_EQ(first, form.OkButton);
    form.ShowCurrentPrinter();
    EXPECT_EQ(form.PrinterPanel->text(), QStringLiteral("Printer:  ") + PrinterDisplayName(Printer()));
}

TEST(PrintReportDialog, ThePanelNamesANewlyChosenPrinterAtOnce)
{
    TestFolder folder;
    TRunState<TFileDialogFolders> fileDialogs;
    ScriptedSetupForm form;
    form.chooseFile = folder.PathOf(QStringLiteral("report.pdf"));
    form.ShowCurrentPrinter();
    // The panel shows the chosen file straight after Printer Setup, with no separate refresh call.
    form.Button1->click();
    EXPECT_EQ(form.PrinterPanel->text(), QStringLiteral("Printer:  ") + form.chooseFile);
}

TEST(PrintReportDialog, APdfPrinterIsNamedByItsFile)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A PDF printer without a file is named "PDF file"; once it has a file, it is named by that
    // path.
    EXPECT_EQ(PrinterDisplayName(printer), QStringLiteral("PDF file"));
    printer.setOutputFileName(QStringLiteral("/tmp/out.pdf"));
    EXPECT_EQ(PrinterDisplayName(printer), QStringLiteral("/tmp/out.pdf"));
}

TEST(PrintReportDialog, PersonalizeOpensThePersonalHeader)
{
    HeaderFolder f;
    TPrinterSetupForm form;
    bool opened = false;
    // Clicking Cancel in the Personalize dialog closes it, so the Button2 click below returns.
    WhenModal<TCustomReportForm>([&opened](TCustomReportForm* personalize) {
        opened = personalize->windowTitle() == QStringLiteral("Personalize Report");
        personalize->CancelButton->click();
    });
    form.Button2->click();
    EXPECT_TRUE(opened);
}

// One row per option dialog: the class name for traces, a factory, the expected caption, and the
// expected boxes. Names, captions and start ticks line up by position in Options() order; hidden
// lists the boxes expected not to show.
struct OptionDialog {
    const char* className;
    std::function<TAPrinterSetup*()> make;
    const char* caption;
    QStringList names;
    QStringList captions;
    QList<bool> startTicked;
    QStringList hidden;
};

// The four option dialogs. In TCPrinterSetup, PrintSurvInpCB is the only box expected to be
// hidden.
QList<OptionDialog> OptionDialogs()
{
    return {
        {"TCPrinterSetup",
         [] { return new TCPrinterSetup; },
         "Print Prevailing Wage Report",
         {"PrintOESDataCb", "PrintCensusDataCB", "PrintOESDesCb", "PrintDOTCb", "PrintSurvInpCB", "Methodcb",
          "ImmigrationMethodcb", "PrintJobZoneCB"},
         {"Print OES Data", "Print Census Data", "Print SOC Description", "Print Survey Description",
          "Print Survey Input", "Print Methodology", "Print Immigration Analysis Methodology", "Print Job Zone"},
         {false, false, false, false, false, false, false, false},
         {"PrintSurvInpCB"}},
        {"TTwoCityPrintSetupForm",
         [] { return new TTwoCityPrintSetupForm; },
         "Two City Comparison Print Selection",
         {"PrintTableCB", "PrintGraphCompCB", "PrintUserCB", "Methodcb"},
         {"Print Table", "Print Graph Comparison", "Print User Defined City List", "Print Methodology"},
         {true, true, false, false},
         {}},
        {"TGraphPrintSetupForm",
         [] { return new TGraphPrintSetupForm; },
         "Graph Print",
         {"Graphcb", "Methodcb"},
         {"Print Graph", "Print Methodology"},
         {true, false},
         {}},
        {"TSalTablePrintSetupForm",
         [] { return new TSalTablePrintSetupForm; },
         "Salary Comparison Table Print Selection",
         {"Methodcb", "PrintSalTableCB"},
         {"Print Methodology", "Print Salary Comparison Table"},
         {false, true},
         {}},
    };
}

TEST(PrintOptionDialogs, StartWithTheirBoxesInOrder)
{
    // A fresh TRunState, so each dialog starts from its own default ticks rather than ticks
    // remembered by earlier tests.
    TRunState<TRememberedPrintChecks> printChecks;
    for (const OptionDialog& d : OptionDialogs()) {
        SCOPED_TRACE(d.className);
        // The unique_ptr deletes each form at the end of its loop pass.
        std::unique_ptr<TAPrinterSetup> form(d.make());
        // Shown so that isVisible tells a hidden box from one that shows; no widget reports
        // visible while its form is hidden.
        form->show();
        EXPECT_EQ(form->windowTitle(), QString::fromLatin1(d.caption));
        EXPECT_EQ(form->OptionsGB->title(), QStringLiteral("Options:"));
        QStringList names, captions, hidden;
        QList<bool> ticked;
        for (const QCheckBox* box : form->Options()) {
            EXPECT_EQ(box->parentWidget(), form->OptionsGB);
            names << box->objectName();
            captions << box->text();
            ticked << box->isChecked();
            if (!box->isVisible())
                hidden << box->objectName();
        }
        EXPECT_EQ(names, d.names);
        EXPECT_EQ(captions, d.captions);
        EXPECT_EQ(ticked, d.startTicked);
        EXPECT_EQ(hidden, d.hidden);
        form->reject();
    }
}

// What the user chose goes to the screen as the names of the boxes ticked.
TEST(PrintOptionDialogs, ChooseTheTickedBoxesThatShow)
{
    for (const OptionDialog& d : OptionDialogs()) {
        SCOPED_TRACE(d.className);
        TRunState<TRememberedPrintChecks> printChecks;
        std::unique_ptr<TAPrinterSetup> form(d.make());
        // Expected choices are the names minus the hidden boxes. For TCPrinterSetup, that is eight
        // names minus PrintSurvInpCB, giving seven.
        QStringList shown = d.names;
        for (const QString& hidden : d.hidden)
            shown.removeAll(hidden);
        for (QCheckBox* box : form->Options())
            box->setChecked(true);
        // A box the dialog holds ticked and disabled is a fixed part of
        // what it prints.
        form->Options().constFirst()->setEnabled(false);
        EXPECT_EQ(form->ChosenReports(), shown);
        for (QCheckBox* box : form->Options())
            box->setChecked(false);
        // With every box unticked, nothing is chosen and the list is empty.
        EXPECT_EQ(form->ChosenReports(), QStringList());
    }
}

// OK prints something or cannot be pressed, in every dialog with boxes: it
// needs a ticked box that shows and can be used, also after the screen
// disabled a box before the dialog showed.
TEST(PrintOptionDialogs, OkNeedsATickedBoxThatShowsAndCanBeUsed)
{
    for (const OptionDialog& d : OptionDialogs()) {
        SCOPED_TRACE(d.className);
        TRunState<TRememberedPrintChecks> printChecks;
        std::unique_ptr<TAPrinterSetup> form(d.make());
        for (QCheckBox* box : form->Options())
            box->setChecked(false);
        // Shown after every box is unticked, so OK starts with nothing to print.
        form->show();
        EXPECT_FALSE(form->OkButton->isEnabled()) << "no box ticked";
        for (QCheckBox* box : form->Options()) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->setChecked(true);
            // Ticking only a hidden box, such as PrintSurvInpCB, still leaves OK disabled.
            EXPECT_EQ(form->OkButton->isEnabled(), !d.hidden.contains(box->objectName()));
            box->setChecked(false);
        }
        // Ticked, then disabled by the screen before the dialog shows.
        form->hide();
        QCheckBox* first = form->Options().constFirst();
        first->setChecked(true);
        first->setEnabled(false);
        form->show();
        EXPECT_FALSE(form->OkButton->isEnabled()) << "only a disabled box ticked";
        // Enabled again before the form is closed.
        first->setEnabled(true);
        form->reject();
    }
}

TEST(PrintOptionDialogs, PrevailingWageAndTwoCityRememberTheirBoxesAfterCancelToo)
{
    // One remembered state shared by all the forms below, as within a single run.
    TRunState<TRememberedPrintChecks> printChecks;
    {
        TCPrinterSetup form;
        form.PrintJobZoneCB->setChecked(true);
        form.PrintSurvInpCB->setChecked(true);
        // Rejected, yet the ticks below are remembered.
        form.reject();
    }
    {
        TCPrinterSetup form;
        EXPECT_TRUE(form.PrintJobZoneCB->isChecked());
        EXPECT_TRUE(form.PrintSurvInpCB->isChecked()) << "hidden boxes keep their place";
        EXPECT_FALSE(form.Methodcb->isChecked());
    }
    // Stored in Options() order: index 4 is PrintSurvInpCB and index 7 is PrintJobZoneCB.
    EXPECT_EQ(printChecks->PrevailingWage, (std::array<bool, 8>{false, false, false, false, true, false, false, true}));
    {
        // A printer with its file chosen: OK asks nothing more.
        TestFolder folder;
        Printer().setOutputFileName(folder.PathOf(QStringLiteral("out.pdf")));
        TTwoCityPrintSetupForm form;
        form.PrintTableCB->setChecked(false);
        form.Methodcb->setChecked(true);
        form.accept();
    }
    TTwoCityPrintSetupForm again;
    EXPECT_FALSE(again.PrintTableCB->isChecked());
    EXPECT_TRUE(again.PrintGraphCompCB->isChecked());
    EXPECT_TRUE(again.Methodcb->isChecked());
    // In box order: Table unticked, Graph Comparison left at its default tick, User list unticked,
    // Methodology ticked.
    EXPECT_EQ(printChecks->TwoCity, (std::array<bool, 4>{false, true, false, true}));
}

TEST(PrintOptionDialogs, ADialogClosedWithoutBeingShownStillRemembers)
{
    TRunState<TRememberedPrintChecks> printChecks;
    // close() acts like the window's close box. exec then returns Rejected, and the tick must
    // still be saved.
    WhenModal<TTwoCityPrintSetupForm>([](TTwoCityPrintSetupForm* form) {
        form->PrintUserCB->setChecked(true);
        form->close();
    });
    TTwoCityPrintSetupForm form;
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    // Index 2 is PrintUserCB, the third of the Two City boxes.
    EXPECT_TRUE(printChecks->TwoCity[2]) << "the close box saves like Cancel";
}

TEST(PrintOptionDialogs, GraphAndTableDialogsStartAsDesignedEachTime)
{
    // A printer with its file chosen: OK asks nothing more.
    TestFolder folder;
    Printer().setOutputFileName(folder.PathOf(QStringLiteral("out.pdf")));
    {
        TGraphPrintSetupForm form;
        form.Graphcb->setChecked(false);
        form.accept();
    }
    // Unticked and accepted, yet a new graph dialog starts with Graphcb ticked again; these
    // dialogs do not remember their ticks.
    TGraphPrintSetupForm graph;
    EXPECT_TRUE(graph.Graphcb->isChecked());
    {
        TSalTablePrintSetupForm form;
        form.PrintSalTableCB->setChecked(false);
        form.accept();
    }
    TSalTablePrintSetupForm table;
    EXPECT_TRUE(table.PrintSalTableCB->isChecked());
}

TEST(PrintOptionDialogs, InitAndSaveWalkTheBoxesByPositionAndNeedAValueForEach)
{
    TGraphPrintSetupForm form;
    const std::array<bool, 2> values = {false, true};
    // Init sets the boxes by position: values[0] goes to Graphcb and values[1] to Methodcb.
    form.Init(values);
    EXPECT_FALSE(form.Graphcb->isChecked());
    EXPECT_TRUE(form.Methodcb->isChecked());
    std::array<bool, 3> saved = {true, false, true};
    // Save writes only the first two places. {true,false,true} becomes {false,true,true}, and the
    // third place keeps its value.
    form.Save(saved);
    EXPECT_EQ(saved, (std::array<bool, 3>{false, true, true})) << "a value past the boxes is left alone";

    std::array<bool, 1> tooFew = {true};
    // A one-value array is too short for two boxes, so both calls throw. Neither changes the boxes
    // nor the array: Graphcb stays unticked and tooFew[0] stays true.
    EXPECT_THROW(form.Init(tooFew), std::logic_error);
    EXPECT_THROW(form.Save(tooFew), std::logic_error);
    EXPECT_FALSE(form.Graphcb->isChecked());
    EXPECT_TRUE(tooFew[0]);
}

TEST(PrintOptionDialogs, AreMadeThroughTheirClass)
{
    TRunState<TRememberedPrintChecks> printChecks;
    // The class value is a factory that takes a parent. With a null parent, the unique_ptr is the
    // form's only owner.
    const TPrinterFormClass formClass = PrinterFormClassOf<TTwoCityPrintSetupForm>();
    std::unique_ptr<TPrinterSetupForm> form(formClass(nullptr));
    // The factory builds the concrete Two City dialog, not just a plain print setup form.
    EXPECT_TRUE(dynamic_cast<TTwoCityPrintSetupForm*>(form.get()));
}

} // namespace
