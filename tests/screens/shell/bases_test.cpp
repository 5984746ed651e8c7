/*
 * Tests of what all screens share through TBaseForm and the shell's helpers: clipboard text,
 * report variables, printing through a setup dialog, the contact block on reports, e-mail
 * attachments, merging a screen's menu, fitting area names to a width, printing stored PDF
 * documents and reading the data date. Plain TEST cases call free functions with fixed inputs.
 * TEST_F cases use ScreenBases, which starts the program with a quiet test screen on tab 0 and a
 * fixed data date. TestReportScreen overrides the base's report table, print hook and clipboard
 * cells and records what the base hands it. Printed output is written to PDF files and read back
 * with PdfPages or QPdfDocument.
 */
#include "screensfixture.h"

#include "report/personalheader.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "foundation/widgets/barwaitform.h"
#include "platform/userfolders.h"
#include "support/environmentvalue.h"
#include "support/modaldriver.h"
#include "platform/registry.h"
#include "screens/shell/baseform.h"
#include "screens/shell/model/clipboardtext.h"
#include "screens/shell/model/datadate.h"
#include "report/print/printerjob.h"
#include "report/print/reportprinter.h"
#include "report/reportvariable.h"
#include "report/widgets/printoptionforms.h"
#include "screens/shell/pdfprint.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

namespace {

// A table of cells by rows; the last cell of each row ends it, the last
// row's last cell ends the table.
TClipboardCell Table(const QList<QStringList>& rows, bool markLastRowEnd = true)
{
    // The reader is called with a column and a row. It sets newRow on each row's last cell, but on
    // the last row only when markLastRowEnd is set, and done on the table's last cell. For
    // {{a,b},{c,d}} without the mark, cell (1,1) gives done but not newRow.
    return [rows, markLastRowEnd](int col, int row, bool& newRow, bool& done) {
        const QStringList& cells = rows.at(row);
        const bool lastCell = col == cells.size() - 1;
        const bool lastRow = row == rows.size() - 1;
        newRow = lastCell && (!lastRow || markLastRowEnd);
        done = lastCell && lastRow;
        return cells.at(col);
    };
}

// Fixed dates, so the header and data lines can be compared exactly.
const QDate Today(2024, 3, 3);
const QDate DataDay(2017, 10, 1);

TEST(ClipboardText, ForSpreadsheetsTheCellsAreSeparatedByTabs)
{
    // Arguments: the separator, the column widths (none for tabs), the cells, today's date, the
    // data date, and no account identity, which prints as NA.
    const QStringList lines = ClipboardLines(QLatin1Char('\t'), {}, Table({{"Salary", "36,000", "41,200"}, {"Level", "Mid"}}),
                                             Today, DataDay, std::nullopt);
    EXPECT_EQ(lines, QStringList({QStringLiteral("Qel's Zentrimo"), QStringLiteral("Today's Date: \tMarch 3, 2024"),
                                  QString(), QStringLiteral("Salary\t36,000\t41,200"), QStringLiteral("Level\tMid"),
                                  QString(), QStringLiteral("Data as of: \tOctober 1, 2017"), QString(),
                                  QStringLiteral("Qel Account Number: \tNA"),
                                  QStringLiteral("Copyright \u00A9 2017 Qel Brenmoor. All rights reserved.")}));
    // Every line, the last one too, ends with CR LF, so an empty last line adds a bare CR LF.
    EXPECT_EQ(ClipboardText({QStringLiteral("a"), QString()}), QStringLiteral("a\r\n\r\n"));
}

TEST(ClipboardText, ForTextFilesEachCellFillsItsColumn)
{
    const QStringList lines = ClipboardLines(QLatin1Char(' '), {5, 0, 3}, Table({{"abc", "x", "toolong"}}), Today,
                                             DataDay, QStringLiteral("12345"));
    // 5 wide and a blank, 25 wide (none given) and a blank, then the last
    // cell padded but not cut and without a separator.
    EXPECT_EQ(lines[3], QStringLiteral("abc  ") + QLatin1Char(' ') + QStringLiteral("x").leftJustified(25) +
                            QLatin1Char(' ') + QStringLiteral("toolong"));
    // A blank separator after the label's own trailing blank gives two spaces before the date.
    EXPECT_EQ(lines[1], QStringLiteral("Today's Date:  March 3, 2024"));
    // With a single table row, the account line falls at index 7; a given identity prints as it
    // is.
    EXPECT_EQ(lines[7], QStringLiteral("Qel Account Number:  12345"));
}

TEST(ClipboardText, TheTablesLastCellEndsItsRow)
{
    const QStringList lines =
        ClipboardLines(QLatin1Char('\t'), {}, Table({{"a", "b"}, {"c", "d"}}, false), Today, DataDay, QString());
    // Without the mark on the last row, the table still ends its last line, and a blank line
    // follows it.
    EXPECT_EQ(lines.mid(3, 3), QStringList({QStringLiteral("a\tb"), QStringLiteral("c\td"), QString()}));
    // With two table rows the account line is at index 8; an empty identity, unlike no identity at
    // all, prints nothing after the label.
    EXPECT_EQ(lines[8], QStringLiteral("Qel Account Number: \t")) << "an identity without a number is no NA";
}

TEST(ReportVariables, TheDateAndTimeReadAsOnReports)
{
    // The day is padded to two digits but the hour is not, two spaces come before the time, and
    // hour 0 reads 12 am while hour 12 reads pm.
    EXPECT_EQ(ReportDateTimeText(QDateTime(QDate(2024, 3, 3), QTime(9, 5))), QStringLiteral("March 03, 2024  9:05 am"));
    EXPECT_EQ(ReportDateTimeText(QDateTime(QDate(2017, 10, 1), QTime(12, 30))),
              QStringLiteral("October 01, 2017  12:30 pm"));
    EXPECT_EQ(ReportDateTimeText(QDateTime(QDate(2017, 12, 31), QTime(0, 0))),
              QStringLiteral("December 31, 2017  12:00 am"));
}

TEST(CopyData, TheTabOfAnotherProgramsText)
{
    // What the cases show: the prefix matches in any case at the very start, any one character may
    // follow it, and the next character must be a digit below the count to name a tab. A non-digit
    // there gives 0, a digit from 1 on that is too high gives -1, and text ending at the prefix or
    // its next character gives -1. Characters after the digit are ignored.
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("QVB?0"), 0},  {QStringLiteral("qvb?2"), 2},  {QStringLiteral("QvB 3"), 3},
        {QStringLiteral("qvb?1xyz"), 1}, {QStringLiteral("qvb?x"), 0}, {QStringLiteral("qvb? "), 0},
        {QStringLiteral("qvb?4"), -1}, {QStringLiteral("qvb?9"), -1}, {QStringLiteral("qvb?"), -1},
        {QStringLiteral("qvb"), -1},   {QString(), -1},              {QStringLiteral("QVC?1"), -1},
        {QStringLiteral(" QVB?1"), -1}, {QStringLiteral("qvb?\u0663"), 0},
    };
    for (const auto& [text, tab] : cases)
        EXPECT_EQ(CopyDataTabIndex(text, 4), tab) << text.toStdString();
    // A digit past the row's end names no tab, whatever the row holds.
    EXPECT_EQ(CopyDataTabIndex(QStringLiteral("QVB?4"), 5), 4);
    // With a count of 2, digit 2 is past the last tab, index 1.
    EXPECT_EQ(CopyDataTabIndex(QStringLiteral("QVB?2"), 2), -1);
}

class ScreenBases : public ScreensFixture {
protected:
    ScreenBases()
    {
        // A quiet screen on tab 0, so that the bases are tried on their own.
        EnableTestScreen(0);
        // The start-up runs in the fixture's constructor, so every test finds the main window
        // shown and events drained.
        StartAndShow();
        // Set after the start, so the screens made by the tests read this day.
        SetDataDate(DataDay);
    }
};

// A report screen whose hooks record what they get. Reports returns the reports member.
// CallReportPrinter records the chosen boxes and whether the main window was disabled, then throws
// when failToPrint is set and otherwise hands over to the base.
class TestReportScreen : public TBaseForm {
public:
    explicit TestReportScreen(QWidget* parent = nullptr) : TBaseForm(parent) {}
    TScreenReports Reports() override { return reports; }
    void CallReportPrinter(const QStringList& chosen) override
    {
        printed = true;
        chosenReports = chosen;
        // Read while the print runs, so a test can tell the window was disabled during the print,
        // apart from its state after.
        mainWindowDisabledMeanwhile = MainForm && !MainForm->isEnabled();
        if (failToPrint)
            throw Exception(QStringLiteral("printer jammed"));
        TBaseForm::CallReportPrinter(chosen);
    }
    void InitPrintForm(QDialog* dialog) override { initialised = dialog; }
    QString ClipboardGetStr(int col, int row, bool& newRow, bool& done) override
    {
        // Two rows of two cells: column 1 ends each row and cell (1,1) ends the table, giving r0c0
        // r0c1, then r1c0 r1c1.
        newRow = col == 1;
        done = row == 1 && col == 1;
        return QStringLiteral("r%1c%2").arg(row).arg(col);
    }
    using TChildForm::AttachCityHandlers;
    TScreenReports reports;
    QStringList chosenReports;
    bool printed = false;
    bool mainWindowDisabledMeanwhile = false;
    bool failToPrint = false;
    QDialog* initialised = nullptr;
};

TEST_F(ScreenBases, AnswersTheReportVariablesAllScreensShare)
{
    TestReportScreen screen;
    EXPECT_EQ(screen.ReportVariableText(200, QString()), QStringLiteral("Zentrimo"));
    EXPECT_EQ(screen.ReportVariableText(996, QString()), QStringLiteral("2017"));
    EXPECT_EQ(screen.ReportVariableText(999, QString()), QStringLiteral("October 01, 2017"));
    // Before any account is stored, 997 answers with empty text.
    EXPECT_EQ(screen.ReportVariableText(997, QString()), QString()) << "no account identity";
    EXPECT_TRUE(screen.ReportVariableText(998, QString()).contains(QStringLiteral("  ")));

    // Once the account number is written under the platform key, the same screen answers 997 with
    // it, so the value is looked up on each call.
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\QEL\\Platform"), true));
    registry.WriteString(QStringLiteral("ProgramCode"), QStringLiteral("ZD"));
    registry.WriteString(QStringLiteral("CustomerCode"), QStringLiteral("C1"));
    registry.WriteString(QStringLiteral("AccountNumber"), QStringLiteral("40017"));
    EXPECT_EQ(screen.ReportVariableText(997, QString()), QStringLiteral("40017"));
}

TEST_F(ScreenBases, CopiesTheScreensTableBetweenHeaderAndFooter)
{
    TestReportScreen screen;
    // Clearing first makes a copy that never happened fail, instead of passing on older text.
    QApplication::clipboard()->clear();
    screen.CopyToClipboard(QLatin1Char('\t'), {});
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Qel's Zentrimo\r\nToday's Date: \t"))) << text.toStdString();
    // The table stands between blank lines, followed by the data-date line.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\nr0c0\tr0c1\r\nr1c0\tr1c1\r\n\r\nData as of: \tOctober 1, 2017\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Qel Account Number: \tNA\r\nCopyright \u00A9 2017 Qel Brenmoor. All "
                                             "rights reserved.\r\n")));
}

TEST_F(ScreenBases, PrintsAfterTheDialogsOkOnly)
{
    TestReportScreen screen;
    QPointer<QDialog> made;
    // The QPointer clears itself when the dialog is deleted, which the checks below use to see
    // that the dialog was freed.
    screen.PrintFormClass = [&made](QWidget* owner) {
        auto* dialog = new TPrinterSetupForm(owner);
        made = dialog;
        return dialog;
    };
    // Cancel, then OK. The report printer is called only on OK, while InitPrintForm, freeing the
    // dialog and enabling the window happen both times.
    for (bool ok : {false, true}) {
        screen.printed = false;
        WhenModal([ok](QWidget* modal) {
            // The handler runs while the dialog is modal, which is when the main window must be
            // disabled.
            EXPECT_NE(MainForm->isEnabled(), true) << "the main window waits";
            static_cast<QDialog*>(modal)->done(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        screen.PrintScreen();
        EXPECT_EQ(screen.printed, ok);
        EXPECT_EQ(screen.initialised != nullptr, true);
        EXPECT_TRUE(made.isNull()) << "the dialog is freed";
        // PrintForm is cleared once the dialog is freed, so it never points at a deleted dialog.
        EXPECT_EQ(screen.PrintForm, nullptr);
        EXPECT_TRUE(form->isEnabled());
    }
    // Set during the OK turn, the only turn that reached CallReportPrinter.
    EXPECT_TRUE(screen.mainWindowDisabledMeanwhile);
}

// The dialog says which reports were chosen; the table says what they are
// and in which order they print.
TEST_F(ScreenBases, PrintsTheReportsItsDialogChoseInTheTablesOrder)
{
    TestReportScreen screen;
    QStringList printed;
    // Each report adds its title to printed when it prints.
    const auto report = [&printed](const char* title, const char* box, bool available) -> TScreenReport {
        return {.print = [&printed](const QString& name) { printed << name; },
                .printTitle = QString::fromLatin1(title),
                .printBox = QString::fromLatin1(box),
                .available = available};
    };
    // An empty caption and five reports, two of them sharing Graphcb, one without a box, and one
    // that is not available.
    screen.reports = {QString(),
                      {report("Methodology", "Methodcb", true), report("Every print", "", true),
                       report("Graph", "Graphcb", true), report("Graph of nothing", "Graphcb", false),
                       report("Never chosen", "PrintTableCB", true)}};
    screen.PrintFormClass = PrinterFormClassOf<TGraphPrintSetupForm>();
    // A printer with its file chosen: OK asks nothing more.
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(folder.PathOf(QStringLiteral("out.pdf")));
    WhenModal<TGraphPrintSetupForm>(
        [](TGraphPrintSetupForm* dialog) {
            dialog->Methodcb->setChecked(true);
            dialog->OkButton->click();
        },
        TModalEnd::MustClose);
    screen.PrintScreen();
    // The dialog hands back its ticked boxes in its own order, Graphcb before Methodcb; Graphcb is
    // already ticked when the dialog opens, since the handler ticks only Methodcb.
    EXPECT_EQ(screen.chosenReports, (QStringList{QStringLiteral("Graphcb"), QStringLiteral("Methodcb")}));
    // Printing follows the table: the report without a box prints as well, the unavailable report
    // whose box was chosen does not, and neither does the report whose box stays clear.
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Methodology"), QStringLiteral("Every print"), QStringLiteral("Graph")}));
}

TEST_F(ScreenBases, AFailedPrintFreesTheDialogAndEnablesTheWindow)
{
    TestReportScreen screen;
    QPointer<QDialog> made;
    // Made without an owner, so the dialog is freed by the print path rather than by a parent.
    screen.PrintFormClass = [&made](QWidget*) {
        auto* dialog = new TPrinterSetupForm;
        made = dialog;
        return dialog;
    };
    screen.failToPrint = true;
    // A printer with its file chosen: OK asks nothing more.
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(folder.PathOf(QStringLiteral("out.pdf")));
    WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    // The exception leaves PrintScreen, yet the dialog is freed and the main window is enabled
    // again.
    EXPECT_THROW(screen.PrintScreen(), Exception);
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(ScreenBases, TheContactBlockPrintsAsTyped)
{
    TestReportScreen screen;
    ASSERT_NE(screen.ReportProc, nullptr);
    // Braces and angle brackets in the field look like report markup; the answer comes back marked
    // as literal text and keeps them as typed.
    PersonalHeader[pfFirstName] = QStringLiteral("Ann {FONT(B)} <201>");
    PersonalDefaultFile = false;
    TVariable firstName;
    firstName.id = 201;
    const QString typed = screen.ReportProcVariable(firstName);
    EXPECT_TRUE(IsLiteralText(typed));
    EXPECT_EQ(WithoutLiteralMark(typed), QStringLiteral("Ann {FONT(B)} <201>"));
    TVariable filled = firstName;
    filled.name = "NB";
    // Giving the variable a name changes the answer to a plain "T", with no literal mark.
    EXPECT_EQ(screen.ReportProcVariable(filled), QStringLiteral("T")) << "the program's own answer stays plain";
    ResetPersonalHeader();
}

// The contact block wraps within the page on every report that prints it,
// on paper (Times New Roman) and in a PDF file of its own (Arial Narrow):
// fields of 60 characters, the most a field holds, each print whole, on
// the report's one page, and no word reaches the paper's edge.
TEST_F(ScreenBases, TheContactBlockWrapsWithinThePage)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("ZdGraph.prt")});
    // 60 characters without a blank, each field its own.
    const auto field = [](const QString& start) {
        QString text = start;
        while (text.size() < 60)
            text += QStringLiteral("Montgomery");
        return text.left(60);
    };
    const QList<QPair<TPersonalField, QString>> fields = {
        {pfFirstName, field(QStringLiteral("Alexandra"))}, {pfLastName, field(QStringLiteral("Richardson"))},
        {pfTitle, field(QStringLiteral("Analyst"))},       {pfCompany, field(QStringLiteral("Company"))},
        {pfAddress, field(QStringLiteral("Street"))},      {pfCity, field(QStringLiteral("City"))},
        {pfState, field(QStringLiteral("State"))},         {pfZip, field(QStringLiteral("Zip"))},
        {pfEMail, field(QStringLiteral("alexandra."))},
    };
    for (const auto& [index, text] : fields)
        PersonalHeader[index] = text;
    // Phone and fax are short, and their text is checked below as printed.
    PersonalHeader[pfPhone] = QStringLiteral("(415) 555-0142");
    PersonalHeader[pfFax] = QStringLiteral("(415) 555-0199");
    PersonalDefaultFile = false;

    TestReportScreen screen;
    screen.ReportProc->Encrypted = true;
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setPageSize(QPageSize(QPageSize::Letter));
    for (const QString& report : {QStringLiteral("ZdTwoCity.prt"), QStringLiteral("ZdGraph.prt")}) {
        // Each report goes both ways: through the printer into a PDF file, and through
        // WriteReportPDF into a file of its own.
        for (const bool onPaper : {true, false}) {
            SCOPED_TRACE((report + (onPaper ? QStringLiteral(" on the printer") : QStringLiteral(" as a PDF file")))
                             .toStdString());
            const QString pdf = folder.PathOf(report + (onPaper ? QStringLiteral(".printed.pdf") : QStringLiteral(".pdf")));
            if (onPaper) {
                Printer().setOutputFileName(pdf);
                screen.ReportProc->Orientation = TPrinterOrientation::poPortrait;
                screen.CallPrintInit(QStringLiteral("Contact"), report, true, false);
            } else {
                WriteReportPDF(screen.ReportProc, QStringLiteral("Contact"), report, pdf);
            }
            const QList<PdfPage> pages = PdfPages(pdf);
            // The long fields must still fit on the report's one page.
            ASSERT_EQ(pages.size(), 1);
            QStringList words;
            for (const PdfWord& w : pages[0].words) {
                words << w.text;
                // 36 points, half an inch, must stay clear at the right edge.
                EXPECT_LE(w.box.right(), pages[0].size.width() - 36) << w.text.toStdString() << " reaches the edge at " << w.box.right();
            }
            EXPECT_TRUE(words.contains(QStringLiteral("Contact:")));
            for (const auto& [index, text] : fields) {
                SCOPED_TRACE(text.toStdString());
                // A field may print with a comma after it, and either form counts as whole.
                EXPECT_TRUE(words.contains(text) || words.contains(text + QLatin1Char(','))) << "printed whole";
            }
            // The fax number follows its label, with the comma after it.
            EXPECT_TRUE(words.join(QLatin1Char(' ')).contains(QStringLiteral("FAX: (415) 555-0199,")));
        }
    }
    ResetPersonalHeader();
}

TEST_F(ScreenBases, AScreenPointsTheCityItemsAtItsHandlers)
{
    QStringList clicked;
    {
        // The screen lives only in this block, so it is destroyed before the final check on what
        // was recorded.
        TestReportScreen screen(form->ScreenArea);
        EXPECT_FALSE(form->BaseCity->isEnabled());
        screen.AttachCityHandlers([&] { clicked << QStringLiteral("base"); },
                                  [&] { clicked << QStringLiteral("destination"); });
        // Attaching the handlers enables the city items.
        EXPECT_TRUE(form->BaseCity->isEnabled());
        form->BaseCity->trigger();
        form->DestinationCity->trigger();
        screen.FormClose();
        EXPECT_FALSE(form->DestinationCity->isEnabled());
        // After FormClose, triggering the item reaches no handler, so clicked holds only the two
        // triggers made before the close.
        form->BaseCity->trigger();
    }
    EXPECT_EQ(clicked, QStringList({QStringLiteral("base"), QStringLiteral("destination")}));
}

TEST_F(ScreenBases, ANewScreenEnablesTheMenuExceptWhatTheProgramLacks)
{
    for (QAction* item : {form->ExitItem, form->Contents, form->FilterItems[2]})
        item->setEnabled(false);
    TestReportScreen screen(form->ScreenArea);
    for (QAction* item : {form->ExitItem, form->Contents, form->FilterItems[2]})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    // A screen with a table gets the copy menu as well.
    EXPECT_TRUE(form->CopyToClipboardMenu->menuAction()->isEnabled()) << "a screen with a table";
    EXPECT_TRUE(form->ExportToPDF->isEnabled());
    EXPECT_TRUE(form->EMailCurrentScreen->isEnabled());
    EXPECT_TRUE(form->InstallationInformation->isEnabled());
    EXPECT_EQ(screen.helpFileId, 5005);
}

TEST_F(ScreenBases, EmailNeedsAPrivateTemporaryFolderNotAWritableProgramFolder)
{
    // The reports of a message go to the user's temporary folder: a program
    // installed where the user cannot write (here: no folder at all) still
    // sends e-mail.
    SetDataPathFolder(folder.PathOf(QStringLiteral("no such folder")));
    {
        TestReportScreen screen(form->ScreenArea);
        EXPECT_TRUE(form->EMailCurrentScreen->isEnabled());
        EXPECT_TRUE(form->ExportToPDF->isEnabled());
    }
    // The real folder is restored before the next part of the test.
    SetDataPathFolder(folder.ProgramFolder());

    // A temporary folder that others may read is not used.
    const QString shared = folder.PathOf(QStringLiteral("shared runtime"));
    QDir().mkpath(shared + QStringLiteral("/QEL"));
    // The subfolder lets others read and enter it, and with that the base turns e-mail off.
    QFile::setPermissions(shared + QStringLiteral("/QEL"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                              QFileDevice::ExeOther);
    EnvironmentValue runtime("XDG_RUNTIME_DIR", QFile::encodeName(shared));
    TestReportScreen screen(form->ScreenArea);
    EXPECT_FALSE(form->EMailCurrentScreen->isEnabled());
}

TEST_F(ScreenBases, AReportThatFailsHalfWayLeavesNoReportFilesBehind)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("ZDMethodUS.pdf")});
    TestReportScreen screen(form->ScreenArea);
    const QStringList names{QStringLiteral("ZDTwoCity.pdf"), QStringLiteral("ZDSecond.pdf")};
    bool firstWritten = false;
    // The caption and three reports. The first writes its attachment file. The second, in prepare,
    // checks that the first file exists and then throws. The third is the stored methodology
    // document.
    screen.reports = {
        QStringLiteral("E-Mail Test Screen"),
        {{.txtFileName = QStringLiteral("ZdTwoCity.prt"),
          .attachment = {0, QStringLiteral("cbAttachment1"), QStringLiteral("Table"), names[0]}},
         {.txtFileName = QStringLiteral("ZdTwoCity.prt"),
          .prepare =
              [&] {
                  // Taken halfway through the message: the first attachment has been written to
                  // the temporary folder by now.
                  firstWritten = QFileInfo::exists(UserTempFolder() + names[0]);
                  throw Exception(QStringLiteral("the disk is full"));
              },
          .attachment = {1, QStringLiteral("Second"), QStringLiteral("Second"), names[1]}},
         MethodologyReport(2)},
    };
    EXPECT_THROW(screen.SendEmail(false), Exception);
    EXPECT_TRUE(firstWritten);
    // After the failure, both attachment files are gone from the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(UserTempFolder() + names[0]));
    EXPECT_FALSE(QFileInfo::exists(UserTempFolder() + names[1]));
    // The stored methodology PDF is not a written report file, so it stays in the data folder.
    EXPECT_TRUE(QFileInfo::exists(DataPath(QStringLiteral("ZDMethodUS.pdf")))) << "a stored document stays";
    // No wait form is left behind after the failure.
    EXPECT_EQ(BarWaitForm(), nullptr);
}

TEST_F(ScreenBases, MovesAScreensMenuItemsIntoTheMainMenu)
{
    const QList<QAction*> before = form->EditMenu->actions();
    {
        QWidget screen;
        QMenu own;
        auto* first = new QAction(QStringLiteral("Currency"), &screen);
        auto* second = new QAction(QStringLiteral("Exchange Rate"), &screen);
        own.addAction(first);
        own.addAction(second);
        // The screen's actions move out of its own menu into Edit at position 3, after the entry
        // at index 2.
        InsInMainMenu(&own, form->EditMenu, 3);
        EXPECT_TRUE(own.actions().isEmpty());
        const QList<QAction*> after = form->EditMenu->actions();
        ASSERT_EQ(after.size(), before.size() + 2);
        EXPECT_EQ(after[2], form->UserDefinedAverage);
        EXPECT_EQ(after[3], first);
        EXPECT_EQ(after[4], second);
    }
    // The actions belong to the screen widget; Qt takes a deleted action out of every menu, so
    // freeing the screen at the end of the block removes them from Edit.
    EXPECT_EQ(form->EditMenu->actions(), before) << "they go with their screen";
}

TEST_F(ScreenBases, FitsAreaNamesIntoAWidth)
{
    const TCities& cities = *MardoData->cities;
    int boston = -1;
    // The loop stops at the first city with that name and that parent area.
    for (int i = 0; i < cities.Count() && boston < 0; ++i)
        if (cities.Rec(i)->city.Text() == QLatin1String("Boston") &&
            cities.ParentAreaStr(cities.Rec(i), false) == QLatin1String("Massachusetts"))
            boston = i;
    ASSERT_GE(boston, 0);
    const TCityDataRec place = *cities.Rec(boston);
    const auto named = [&](const QString& name) {
        // A copy of the record with another city name and the same parent area.
        TCityDataRec rec = place;
        rec.city.Assign(name);
        return rec;
    };
    // The length counts characters, so maxLen is in characters here.
    const auto length = [](const QString& text) { return int(text.size()); };
    const struct {
        TCityDataRec rec;
        int maxLen;
        QString fitted;
    } cases[] = {
        {named(QStringLiteral("Boston")), 0, QStringLiteral("Boston, Massachusetts")},
        {named(QStringLiteral("Boston")), 21, QStringLiteral("Boston, Massachusetts")},
        {named(QStringLiteral("Boston")), 12, QStringLiteral("Boston, MA")},
        {named(QStringLiteral("Springfield, Chicopee")), 16, QStringLiteral("Springfield, MA")},
        {named(QStringLiteral("Minneapolis")), 15, QStringLiteral("Minneapolis, MA")},
        {named(QStringLiteral("Minneapolis")), 14, QStringLiteral("Minneap..., MA")},
        {named(QStringLiteral("Minneapolis")), 12, QStringLiteral("Minne..., MA")},
        {named(QStringLiteral("Minneapolis")), 1, QStringLiteral("Min..., MA")},
        {named(QStringLiteral("Ely")), 3, QStringLiteral("Ely, MA")},
        {named(QStringLiteral("Lowe")), 3, QStringLiteral("L..., MA")},
        // Without a comma the last character stays after "...".
        {cities.UsNatCity, 19, QStringLiteral("United States A...e")},
        {cities.UsNatCity, 18, QStringLiteral("United States ...e")},
        {cities.UsNatCity, 21, QStringLiteral("United States Average")},
        {cities.UsNatCity, 5, QStringLiteral("Uni...e")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbbreviateCityName(c.rec, c.maxLen, length), c.fitted)
            << c.rec.city.Text().toStdString() << " in " << c.maxLen;
}

// Draws three pages with QPdfWriter, the last a black square from the top-left corner, and prints
// them through the printer into a PDF file.
TEST(PdfPrint, PrintsEveryPageOfAStoredDocument)
{
    TestFolder folder;
    const QString source = folder.PathOf(QStringLiteral("method.pdf"));
    {
        QPdfWriter writer(source);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("page one"));
        writer.newPage();
        painter.drawText(100, 100, QStringLiteral("page two"));
        writer.newPage();
        painter.fillRect(0, 0, 500, 500, Qt::black);
    }
    const QString printed = folder.PathOf(QStringLiteral("printed.pdf"));
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(printed);
    Printer().setPageSize(QPageSize(QPageSize::Letter));
    PrintPdfDocument(source, QStringLiteral("method.pdf"));

    QPdfDocument result;
    ASSERT_EQ(result.load(printed), QPdfDocument::Error::None);
    EXPECT_EQ(result.pageCount(), 3);
    // Rendered at 85 by 110, a page in the proportions of a Letter page; pixel (2,2) near the top
    // left lies in the square, and (80,100) near the far corner lies outside it.
    QImage third(85, 110, QImage::Format_RGB32);
    third.fill(Qt::white);
    // Drawing the render over a white image keeps any transparent parts white.
    QPainter(&third).drawImage(0, 0, result.render(2, third.size()));
    EXPECT_LT(QColor(third.pixel(2, 2)).lightness(), 30) << "the drawing came through";
    EXPECT_GT(QColor(third.pixel(80, 100)).lightness(), 200);
}

// Only the pages in the print range print, counted within the document;
// a document without one prints nothing, not even an empty page.
TEST(PdfPrint, PrintsThePagesInThePrintRange)
{
    TestFolder folder;
    // Page k is black in the k-th fifth across its top.
    const QString source = folder.PathOf(QStringLiteral("method.pdf"));
    {
        QPdfWriter writer(source);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        // The page width in the writer's device units, split into five equal parts.
        const int fifth = writer.width() / 5;
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                writer.newPage();
            painter.fillRect((page - 1) * fifth, 0, fifth, fifth, Qt::black);
        }
    }
    // The source pages each printed page shows.
    const auto printedPages = [](const QString& printed) {
        QList<int> pages;
        QPdfDocument result;
        if (result.load(printed) != QPdfDocument::Error::None)
            return pages;
        for (int index = 0; index < result.pageCount(); ++index) {
            QImage image(100, 130, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter(&image).drawImage(0, 0, result.render(index, image.size()));
            int shown = 0;
            // Each dark fifth adds its number as a decimal digit: page 2 reads 2, and a page
            // showing fifths 1 and 3 would read 13.
            for (int fifth = 0; fifth < 5; ++fifth)
                if (QColor(image.pixel(fifth * 20 + 10, 10)).lightness() < 60)
                    shown = shown * 10 + fifth + 1;
            pages << shown;
        }
        return pages;
    };
    const struct {
        uint16_t from, to;
        QList<int> pages;
    } cases[] = {
        {1, 65535, {1, 2, 3}},
        {2, 3, {2, 3}},
        {3, 9, {3}},
        {4, 9, {}},
    };
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setPageSize(QPageSize(QPageSize::Letter));
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("pages %1 to %2").arg(c.from).arg(c.to).toStdString());
        const QString printed = folder.PathOf(QStringLiteral("printed %1-%2.pdf").arg(c.from).arg(c.to));
        Printer().setOutputFileName(printed);
        Printer().setPrintRange(QPrinter::PageRange);
        Printer().setFromTo(c.from, c.to);
        {
            // The print command spans the print. Finish throws EMyException when no page was
            // printed, and then no output file is left.
            TPrintCommand command(TPdfDocumentInfo{});
            PrintPdfDocument(source, QStringLiteral("method.pdf"));
            if (c.pages.isEmpty())
                EXPECT_THROW(command.Finish(), EMyException) << "nothing printed";
            else
                command.Finish();
        }
        EXPECT_EQ(printedPages(printed), c.pages);
        EXPECT_EQ(QFile::exists(printed), !c.pages.isEmpty());
    }
}

TEST(PdfPrint, ADocumentThatCannotBeReadNamesIt)
{
    TestFolder folder;
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(folder.PathOf(QStringLiteral("out.pdf")));
    // PathOf gives a path where no file is ever created.
    const QString missing = folder.PathOf(QStringLiteral("ZDMethodUS.pdf"));
    try {
        PrintPdfDocument(missing, QStringLiteral("ZDMethodUS.pdf"));
        ADD_FAILURE() << "no exception";
    } catch (const EFOpenError& e) {
        // The message names the full path that was opened, not the display name passed beside it.
        EXPECT_EQ(e.Message(), QStringLiteral("Error opening file: ") + missing);
    }
}

TEST(DataDate, ReadFromTheCountriesFilesHeader)
{
    TestFolder folder;
    folder.CopySampleData();
    EXPECT_EQ(ReadDataFileDate(), QDate(2017, 10, 1));
    // The file whose header holds the data date.
    const QString countries = folder.ProgramFolder() + QStringLiteral("/Veriduri.cry");
    QFile file(countries);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // From byte 1 on, the header gets a date that cannot exist.
    file.seek(1);
    file.write("13/45/2017");
    file.close();
    // A header that holds no date is damage, not another update's data.
    try {
        ReadDataFileDate();
        ADD_FAILURE() << "no exception";
    } catch (const ELoadMardoError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The file ") + countries + QStringLiteral(" is damaged: its header holds no date."));
    }
    // Once the file is removed, the failure is one of opening the file, not a damaged header.
    QFile::remove(countries);
    EXPECT_THROW(ReadDataFileDate(), EFOpenError);
    // The same date in three forms: day padded, day not padded, and all numeric.
    EXPECT_EQ(LongDateText(QDate(2017, 10, 1)), QStringLiteral("October 01, 2017"));
    EXPECT_EQ(LongDateTextNoPad(QDate(2017, 10, 1)), QStringLiteral("October 1, 2017"));
    EXPECT_EQ(NumericDateText(QDate(2017, 10, 1)), QStringLiteral("10/01/2017"));
}

} // namespace
