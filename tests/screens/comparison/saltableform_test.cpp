// The comparison-list screen inside the main window, with the sample area
// data: its start, areas entered by typing, the keys and commands, its
// dialogs, the table files through the file dialogs, the clipboard, the
// printed table and the questions when the program closes.

#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "comms/mailclient.h"
#include "foundation/datafiles.h"
#include "platform/userfolders.h"
#include "foundation/textformat.h"
#include "foundation/widgets/numedit.h"
#include "report/print/reportprinter.h"
#include "report/reportprocessor.h"
#include "report/widgets/printoptionforms.h"
#include "screens/pickers/browseareas.h"
#include "screens/comparison/citylistdialogs.h"
#include "screens/pickers/inputarea.h"
#include "screens/comparison/model/citytable.h"
#include "screens/comparison/model/citytablereport.h"
#include "screens/shell/model/settingskeys.h"
#include "screens/comparison/saltableform.h"
#include "screens/comparison/saltablegrid.h"
#include "screens/shell/reportlink.h"
#include "screens/averages/userdefedit.h"
#include "platform/registry.h"
#include "support/unwritablefolder.h"
#include "support/samplecities.h"
#include "support/inorder.h"
#include "support/modaldriver.h"
#include "support/pastedtext.h"
#include "support/postedevents.h"
#include "support/qtprinters.h"
#include "support/userfolderenv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

// Answers the next file dialog with Path (Cancel when empty).
void ChooseFile(const QString& path)
{
    // The handler is registered before the caller triggers the action, because the dialog then
    // runs modally inside that action and returns only after it closes. An empty path cancels the
    // dialog, so callers can exercise the cancelled branch of a load, save or import.
    WhenModal<QFileDialog>([path](QFileDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // The full path is selected, so the folder the dialog starts in does not matter.
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    });
}

// Each test starts with the main window already shown and a settings-save hook registered. The
// member screen points at the comparison screen only while its tab is showing.
class ComparisonList : public ScreensFixture {
protected:
    ComparisonList()
    {
        // The hook is registered before StartAndShow, so it is in place for anything the start
        // saves.
        RegisterSettingsSaveFunc(SaveTableCallback);
        StartAndShow();
    }
    ~ComparisonList() override
    {
        // The form is destroyed first because its screens may still refer to the table model, and
        // FreeCityTable releases that model next.
        form.reset();
        FreeCityTable();
    }
    void ShowList()
    {
        // The tab's centre is clicked as a user would click it. Settle lets the screen be built
        // before child is read, and the cast fails unless the comparison screen is the current
        // child.
        QTest::mouseClick(form->Tabs, Qt::LeftButton, {}, form->Tabs->tabRect(tabComparisonList).center());
        Settle();
        screen = qobject_cast<TSalTableForm*>(form->child);
        ASSERT_NE(screen, nullptr);
    }
    void ShowTwoCity()
    {
        QTest::mouseClick(form->Tabs, Qt::LeftButton, {}, form->Tabs->tabRect(tabTwoCity).center());
        Settle();
        // The other tab hosts no comparison screen, so the pointer is cleared to keep tests from
        // using a destroyed screen.
        screen = nullptr;
    }
    // The city dialog the next key opens: it takes the rest of the name.
    static void PickCity(const QString& rest)
    {
        // Only one of the two role buttons may be enabled. Typing on a row fixes the role, so the
        // user cannot switch a comparison row into a base-city pick.
        WhenModal<TInpCityForm>([rest](TInpCityForm* dialog) {
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(dialog->BaseCityRb->isEnabled() && dialog->DestCityRb->isEnabled()) << "one role only";
            QTest::keyClicks(dialog->SearchEdit, rest);
            dialog->OkButton->click();
        });
    }
    // Types a city's name on the screen: its first letter opens the dialog.
    void TypeCity(const QString& name)
    {
        // The handler must exist before the key press, because the press opens the dialog modally.
        // Example: "Denver, Colorado" presses 'D' and types "enver, Colorado" into the search
        // field.
        PickCity(name.mid(1));
        QChar key = name.at(0);
        form->FOnFormKeyPress(nullptr, key);
    }
    QStringList Names() const
    {
        // Reads rows 0 to LastRow inclusive, so blank rows inside the table appear as empty names.
        // An empty table gives an empty list instead of asking LastRow of nothing.
        QStringList names;
        if (!CityTable->IsEmpty())
            for (int row = 0; row <= CityTable->LastRow(); ++row)
                names << CityTable->CityName(row);
        return names;
    }
    QStringList MenuCaptions(QMenu* menu, int count) const
    {
        QStringList captions;
        // mid(0, count) returns fewer captions when the menu holds fewer actions, and never
        // indexes past its end.
        for (QAction* item : menu->actions().mid(0, count))
            captions << item->text();
        return captions;
    }

    // Set by ShowList and cleared by ShowTwoCity.
    TSalTableForm* screen = nullptr;
};

// Ten distinct names in no sorted order, so a sort visibly reorders them. Longer tables reuse them
// with row % 10.
const QStringList kTenCities = {
    "Boston, Massachusetts", "Chicago, Illinois", "Denver, Colorado", "Houston, Texas", "Miami, Florida",
    "Seattle, Washington",   "Atlanta, Georgia",  "Phoenix, Arizona", "Toronto, Ontario", "Dallas, Texas"};

TEST_F(ComparisonList, OpensWithTheProgramsCitiesAndItsMenus)
{
    ShowList();
    // On a fresh start the list holds one row, the program's current destination city, and its
    // base city is the program's base city.
    EXPECT_EQ(Names(), QStringList{DestCityRec.city.Text()});
    EXPECT_EQ(CityTable->BaseCity.city.Text(), BaseCityRec.city.Text());
    EXPECT_EQ(screen->Label1->text(), QStringLiteral("Salary Comparison Table"));
    EXPECT_EQ(screen->ValueTypeLabel->text(), QStringLiteral("Salary Structure Percentages"));
    EXPECT_EQ(screen->helpFileId, 5035);
    // The grid has 10001 rows: two heading rows and 9,999 table rows. Row() is therefore 2 on the
    // first table row and 10000 on the last one.
    EXPECT_EQ(screen->Grid->RowCount(), 10001);
    EXPECT_EQ(screen->Grid->Row(), 2);
    // No table file has been loaded or saved yet, so the file panel shows only its label.
    EXPECT_EQ(form->StatusPanels[2]->text(), QStringLiteral("File: "));
    EXPECT_EQ(MenuCaptions(form->FileMenu, 3), QStringList({"&Load", "&Save", "&Import"}));
    EXPECT_EQ(form->EditMenu->actions().value(3)->text(), QStringLiteral("&Income Levels"));
    EXPECT_EQ(MenuCaptions(form->ViewMenu, 3), QStringList({"&Sort Rows", "&Value Type", "&Counties"}));
    EXPECT_TRUE(form->ViewMenu->actions().contains(screen->GoToLastRow1));
    EXPECT_TRUE(form->BaseCity->isEnabled());
    EXPECT_FALSE(screen->FindNext1->isEnabled());

    // The columns fill the grid less 6 pixels: ZIP hidden.
    int total = 0;
    // Nine columns: the row number, the name, the ZIP column and six income levels. The hidden ZIP
    // column takes width 0, and the rest fill the viewport less 6 pixels, never less than 583 in
    // total.
    for (int col = 0; col < 9; ++col)
        total += screen->Grid->ColWidth(col);
    EXPECT_EQ(screen->Grid->ColWidth(2), 0);
    EXPECT_EQ(total, std::max(583, screen->Grid->viewport()->width() - 6));

    // The model outlives the screen; its items leave with it.
    ShowTwoCity();
    // Leaving the tab destroys the screen but keeps the model, with its WinParent cleared. The
    // screen's own File menu items, such as Load, leave with it.
    EXPECT_NE(CityTable, nullptr);
    EXPECT_EQ(CityTable->WinParent, nullptr);
    EXPECT_NE(form->FileMenu->actions().value(0)->text(), QStringLiteral("&Load"));
}

TEST_F(ComparisonList, TenCitiesTypedSortedSavedLoadedAndPrinted)
{
    // The table's print layout is copied into the data folder before anything is printed.
    folder.CopyBuiltFiles({QStringLiteral("ZdTable.prt")});
    ShowList();
    // The answer is queued before the action, because the delete asks for confirmation while the
    // action runs.
    presenter.Answer(mrYes);
    screen->DeleteEntireTable1->trigger();
    ASSERT_TRUE(CityTable->IsEmpty());
    for (const QString& city : kTenCities)
        TypeCity(city);
    EXPECT_EQ(Names(), kTenCities);
    // Ten entries fill table rows 0 to 9. Each entry moves the selection down one row, so it ends
    // on row 10, the blank row after Dallas.
    EXPECT_EQ(screen->CurrentTableRow(), 10) << "each entry moves on to the blank row below";
    EXPECT_TRUE(CityTable->Modified);
    // Each entry also makes the typed city the program's destination, so the last one, Dallas,
    // remains.
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("Dallas, Texas"));
    // Each entry records a post for the screen. The last recorded post carries flush set.
    ASSERT_FALSE(recorder->posts.isEmpty());
    EXPECT_EQ(recorder->posts.last().screen, QStringLiteral("Comparison List"));
    EXPECT_TRUE(recorder->posts.last().flush);

    // By city name, descending.
    screen->Descending1->setChecked(true);
    // SortItems[0] sorts by city name. With Descending checked, the case-insensitive order runs
    // Toronto, Seattle, Phoenix and so on down to Atlanta.
    screen->SortRowClick(screen->SortItems[0]);
    QStringList sorted = kTenCities;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
    EXPECT_EQ(Names(), sorted);

    // Saved through the save dialog: a new file is created after asking.
    const QString file = folder.PathOf(QStringLiteral("list.tbl"));
    ChooseFile(file);
    // Yes answers the question about creating list.tbl, which is asked because the file does not
    // exist yet.
    presenter.Answer(mrYes);
    screen->Save1->trigger();
    EXPECT_TRUE(presenter.Messages().last().endsWith(QStringLiteral("This file does not exist.\rDo you want to create it?")));
    EXPECT_EQ(presenter.Boxes().last().defaultResult, int(mrYes)) << "Enter after a new name saves";
    const QByteArray bytes = TestFolder::ReadFile(file);
    // The expected size is 168 bytes before the rows plus 61 bytes per row, so ten rows give 778
    // bytes. The bytes at offset 168 hold the first row's name in capitals, Toronto's after the
    // descending sort.
    EXPECT_EQ(bytes.size(), 168 + 10 * 61);
    EXPECT_EQ(bytes.mid(168, 17), QByteArray("\x10TORONTO, ONTARIO"));
    // A successful save clears Modified and shows the file's short name in the status bar.
    EXPECT_FALSE(CityTable->Modified);
    EXPECT_EQ(form->StatusPanels[2]->text(), QStringLiteral("File: list.tbl"));

    // Cleared and loaded again through the open dialog.
    presenter.Answer(mrYes);
    // The table is emptied first, so the rows that follow can only come from the file.
    screen->DeleteEntireTable1->trigger();
    ASSERT_TRUE(CityTable->IsEmpty());
    ChooseFile(file);
    screen->Load1->trigger();
    EXPECT_EQ(Names(), sorted);
    // The model keeps the full path of the file it loaded.
    EXPECT_EQ(CityTable->FTableFileName, file);

    // Printed on a PDF printer through the print dialog.
    const QString pdf = folder.PathOf(QStringLiteral("printed.pdf"));
    // The shared printer writes to a PDF file, so the printed page can be read back as text.
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(pdf);
    // The selection dialog opens with the table checked and the methodology unchecked. Accepting
    // it as it stands prints the table alone.
    WhenModal<TSalTablePrintSetupForm>([](TSalTablePrintSetupForm* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Salary Comparison Table Print Selection"));
        EXPECT_TRUE(dialog->PrintSalTableCB->isChecked());
        EXPECT_FALSE(dialog->Methodcb->isChecked());
        dialog->accept();
    });
    screen->PrintScreen();
    // Settle lets queued events run before the PDF is read.
    Settle();
    // The texts are listed in page order: the headings, the base city, the currency, the six
    // income levels, then each row number with the city part before its comma (e.g. "1 Toronto"),
    // and the footer.
    QStringList expected = {QStringLiteral("Salary Comparison Table"), QStringLiteral("Salary Structure Percentages"),
                            QStringLiteral("Base City: ") + CityTable->BaseCity.city.Text(), QStringLiteral("U.S. Dollars")};
    for (int level = 1; level <= 6; ++level)
        expected << CityTable->IncomeLevelText(level);
    for (int row = 0; row < 10; ++row)
        expected << QString::number(row + 1) + QStringLiteral(" ") + sorted[row].left(sorted[row].indexOf(QLatin1Char(',')));
    expected << QStringLiteral("Table file: list.tbl") << QStringLiteral("Page 1 of 1");
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // simplified() folds the spacing of the -layout output, so InOrder can match words across the
    // columns.
    EXPECT_TRUE(InOrder(text.simplified(), expected));
    EXPECT_TRUE(text.contains(CityTable->TableValue(0, 6))) << "the last row's values";
    EXPECT_FALSE(text.contains(QStringLiteral("Account"))) << "no account number, no label";
}

// Saving over a file that is there asks first, and Enter (the box's
// default) keeps the file: the save dialog comes back for another name.
// Only Yes writes the table over it.
TEST_F(ComparisonList, SavingOverAnExistingFileAsksAndEnterKeepsIt)
{
    ShowList();
    // Clear(true) empties the table, and two rows plus Modified give it unsaved work to write.
    CityTable->Clear(true);
    for (int row = 0; row < 2; ++row)
        CityTable->SetCityRow(row, PickedCity(kTenCities[row]));
    CityTable->Modified = true;
    const QByteArray older("an older table");
    const QString file = folder.WriteFile(QStringLiteral("kept.tbl"), older);
    // Each case answers the replace box differently. Enter is modelled by queuing no answer, so
    // the box returns its default result.
    const struct {
        const char* what;
        std::optional<int> answer; // none: Enter
        bool replaced;
    } cases[] = {
        {"Enter", std::nullopt, false},
        {"No", mrNo, false},
        {"Yes", mrYes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The answers and records of the previous case are dropped, so Boxes() holds only this
        // case's box.
        presenter.Clear();
        if (c.answer)
            presenter.Answer(*c.answer);
        int dialogsShown = 0;
        QPointer<QTimer> shownAgain;
        // The first dialog picks the existing file. Before accepting, it registers a second
        // handler, so a save dialog shown again after a refusal is counted and cancelled.
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            ++dialogsShown;
            shownAgain = WhenModal<QFileDialog>([&](QFileDialog* again) {
                ++dialogsShown;
                again->reject();
            });
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept();
        });
        screen->Save1->trigger();
        // When Yes replaces the file, the second handler never fires. Deleting its timer keeps it
        // from answering a dialog in the next case. The QPointer reads null once the timer is
        // gone, and deleting null does nothing.
        delete shownAgain;

        ASSERT_EQ(presenter.Boxes().size(), 1);
        const MessageBoxRequest& box = presenter.Boxes().constFirst();
        EXPECT_EQ(box.message, file + QStringLiteral(" already exists.\rDo you want to replace it?"));
        EXPECT_EQ(box.buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
        EXPECT_EQ(box.defaultResult, int(mrNo));
        // Replacing takes one dialog. A refusal returns to the save dialog, which makes two.
        EXPECT_EQ(dialogsShown, c.replaced ? 1 : 2);
        if (c.replaced)
            EXPECT_EQ(TestFolder::ReadFile(file).size(), 168 + 2 * 61);
        else
            EXPECT_EQ(TestFolder::ReadFile(file), older);
        // Modified stays set as long as the table has not been written.
        EXPECT_EQ(CityTable->Modified, !c.replaced);
    }
}

// The pages and copies chosen in "Printer Setup" reach a PDF file: pages 2
// and 3 of the three-page table and page 2 of the two-page methodology
// (pages count within each document), all twice, collated; the next print
// starts again from every page, once.
TEST_F(ComparisonList, PrintsThePagesAndCopiesChosenIntoAPdfFile)
{
    // The methodology file must really have two pages, because the expected footers rely on that
    // count.
    folder.CopyBuiltFiles({QStringLiteral("ZdTable.prt"), QStringLiteral("ZDMethodUS.pdf")});
    ASSERT_EQ(PdfPages(DataPath(QStringLiteral("ZDMethodUS.pdf"))).size(), 2);
    ShowList();
    // 150 rows spread the table over the three pages that the range 2 to 3 selects from.
    for (int row = 0; row < 150; ++row)
        CityTable->SetCityRow(row, PickedCity(kTenCities[row % kTenCities.size()]));
    const QString pdf = folder.PathOf(QStringLiteral("printed.pdf"));
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Range and copy count are set on the shared printer, where Printer Setup stores the user's
    // choice.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    WhenModal<TSalTablePrintSetupForm>(
        [](TSalTablePrintSetupForm* dialog) {
            // Checking Methodology adds the methodology document after the table.
            dialog->Methodcb->setChecked(true);
            dialog->OkButton->click();
        },
        TModalEnd::MustClose);
    screen->PrintScreen();
    // The choice held for that print only: the next one prints everything once.
    EXPECT_EQ(printer.printRange(), QPrinter::AllPages);
    EXPECT_EQ(printer.copyCount(), 1);

    // Each page by its footer; the methodology's pages are pictures.
    QStringList footers;
    // Each page is named by its "Page n of m" footer, and pages without one count as methodology.
    // Collated copies repeat the set: table page 2, table page 3, methodology, then the same three
    // again.
    for (const PdfPage& page : PdfPages(pdf)) {
        QStringList words;
        for (const PdfWord& w : page.words)
            words << w.text;
        static const QRegularExpression footer(QStringLiteral("Page \\d+ of \\d+"));
        const QRegularExpressionMatch match = footer.match(words.join(QLatin1Char(' ')));
        footers << (match.hasMatch() ? match.captured() : QStringLiteral("methodology"));
    }
    const QStringList once{QStringLiteral("Page 2 of 3"), QStringLiteral("Page 3 of 3"), QStringLiteral("methodology")};
    EXPECT_EQ(footers, once + once);
}

// A long table keeps every row clear of the footer on Letter and on the
// taller A4 paper: the footer stands at the page's real bottom, not where a
// Letter page ends.
TEST_F(ComparisonList, EveryRowKeepsClearOfTheFooterOnLetterAndA4)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdTable.prt")});
    ShowList();
    // 150 rows span several pages on either paper size.
    constexpr int kRows = 150;
    for (int row = 0; row < kRows; ++row)
        CityTable->SetCityRow(row, PickedCity(kTenCities[row % kTenCities.size()]));
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const struct {
        const char* name;
        QPageSize::PageSizeId id;
    } papers[] = {{"Letter", QPageSize::Letter}, {"A4", QPageSize::A4}};
    // One printer serves both papers. Only its output file and page size change per pass.
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.name);
        const QString pdf = folder.PathOf(QLatin1String(paper.name) + QStringLiteral(".pdf"));
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(paper.id));
        WhenModal<TSalTablePrintSetupForm>([](TSalTablePrintSetupForm* dialog) { dialog->OkButton->click(); },
                                           TModalEnd::MustClose);
        screen->PrintScreen();

        // The row numbers stand alone at the left of the page.
        static const QRegularExpression rowNumber(QStringLiteral("^[0-9][0-9,]*$"));
        int rowsFound = 0;
        for (const PdfPage& page : PdfPages(pdf)) {
            QRectF footer;
            // FooterNearTheBottom finds the footer and its box. Every row number must end more
            // than 2 points above the footer's top.
            ASSERT_TRUE(FooterNearTheBottom(page, &footer));
            for (const PdfWord& w : page.words) {
                if (w.box.right() > 90 || !rowNumber.match(w.text).hasMatch())
                    continue;
                ++rowsFound;
                EXPECT_LT(w.box.bottom(), footer.top() - 2) << "row " << w.text.toStdString();
            }
        }
        // Counting over all pages shows that each of the 150 rows printed once, none lost under a
        // footer and none repeated.
        EXPECT_EQ(rowsFound, kRows);
    }
}

// The table file's name, centred in the footer, is shortened where it would
// run into the page number at the right, and stays centred clear of the
// program's name at the left: nothing prints over anything, on paper and
// in a PDF file (their fonts differ).
TEST_F(ComparisonList, ALongTableFileNameInTheFooterKeepsClearOfItsNeighbours)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdTable.prt")});
    ShowList();
    CityTable->SetCityRow(0, PickedCity(kTenCities[0]));
    // The name is far wider than the middle of the footer.
    const QString name = QStringLiteral("Comparison of West Coast, Mountain and Plains Technology Centres for the "
                                        "Annual Salary Review of 2017 by Region and Job Family.tbl");
    CityTable->ChangeTableFileName(folder.PathOf(name));
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // The same table is printed through the printer and written through WriteReportPDF. Both
    // outputs are read back as a single page.
    for (const bool onPaper : {true, false}) {
        SCOPED_TRACE(onPaper ? "on the printer" : "as a PDF file");
        const QString pdf = folder.PathOf(onPaper ? QStringLiteral("printed.pdf") : QStringLiteral("table.pdf"));
        if (onPaper) {
            printer.setOutputFileName(pdf);
            WhenModal<TSalTablePrintSetupForm>([](TSalTablePrintSetupForm* dialog) { dialog->OkButton->click(); },
                                               TModalEnd::MustClose);
            screen->PrintScreen();
        } else {
            WriteReportPDF(screen->ReportProc, QStringLiteral("Table"), QStringLiteral("ZdTable.prt"), pdf);
        }
        const QList<PdfPage> pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), 1);
        // FooterWordsApart checks that no two footer words overlap.
        EXPECT_TRUE(FooterWordsApart(pages[0]));
        const QString footer = FooterWords(pages[0]).join(QLatin1Char(' '));
        EXPECT_TRUE(footer.startsWith(QStringLiteral("Zentrimo Table file: Comparison of West Coast,")))
            << footer.toStdString();
        // The shortened name ends in "..." just before the page number.
        EXPECT_TRUE(footer.contains(QStringLiteral("... Page 1 of 1"))) << footer.toStdString();
    }
}

TEST_F(ComparisonList, CopiesAThreeRowTableInTheClipboardLayout)
{
    ShowList();
    // Rows 0 and 2 are filled and row 1 is left blank, to show how an empty row inside the table
    // is copied.
    CityTable->Clear(true);
    CityTable->SetCityRow(0, PickedCity(QStringLiteral("Boston, Massachusetts")));
    CityTable->SetRowZipCode(0, QStringLiteral("02108"));
    CityTable->SetCityRow(2, PickedCity(QStringLiteral("Toronto, Ontario")));
    // values(row, separator) joins a row's six income-level values the way the copy writes them.
    const auto values = [](int row, QChar separator) {
        QStringList cells;
        for (int level = 1; level <= 6; ++level)
            cells << CityTable->TableValue(row, level);
        return cells.join(separator);
    };
    screen->CopyToClipboard(QLatin1Char('\t'), {});
    QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    QStringList expected = {
        QStringLiteral("Qel's Zentrimo"),
        lines.value(1),
        QString(),
        QStringLiteral("Salary Comparison Table"),
        QStringLiteral("Salary Structure Percentages"),
        QStringLiteral("Base City:  United States Average"),
        QStringLiteral("\t\tBase City Annual Salary Levels in U.S. Dollars"),
        QStringLiteral("\tComparison Cities\t15,080\t36,000\t48,000\t72,000\t108,000\t144,000"),
        QStringLiteral("1\tBoston, Massachusetts\t") + values(0, QLatin1Char('\t')),
        QStringLiteral("2\t\t\t\t\t\t\t"),
        QStringLiteral("3\tToronto, Ontario\t") + values(2, QLatin1Char('\t')),
        QString(),
        QStringLiteral("Data as of: \tOctober 1, 2017"),
        QString(),
        QStringLiteral("Qel Account Number: \tNA"),
    };
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("Today's Date: \t")));
    // The size is asserted before indexing, so a short copy fails instead of reading past its end.
    ASSERT_GE(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;

    // For text files every cell is padded to its column, the ZIP column
    // shown: 5, 30, 10 and six times 10 characters.
    screen->ZipCodeColumn1->setChecked(true);
    screen->CopyToClipboard(QLatin1Char(' '), {});
    lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    const auto pad = [](const QString& text, int width) { return text.leftJustified(width); };
    // The heading pads the columns to 5, 30 and 10 characters (the last one "ZIP Code"), then six
    // levels of 10 each, with one space between columns.
    QString heading = pad(QString(), 5) + QLatin1Char(' ') + pad(QStringLiteral("Comparison Cities"), 30) + QLatin1Char(' ') +
                      pad(QStringLiteral("ZIP Code"), 10);
    QString boston = pad(QStringLiteral("1"), 5) + QLatin1Char(' ') + pad(QStringLiteral("Boston, Massachusetts"), 30) +
                     QLatin1Char(' ') + pad(QStringLiteral("02108"), 10);
    for (int level = 1; level <= 6; ++level) {
        heading += QLatin1Char(' ') + pad(CityTable->IncomeLevelText(level), 10);
        boston += QLatin1Char(' ') + pad(CityTable->TableValue(0, level), 10);
    }
    EXPECT_EQ(lines.value(0), QStringLiteral("Qel's Zentrimo"));
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("Today's Date:  ")));
    // leftJustified never shortens, so the base-city line is copied unpadded.
    EXPECT_EQ(lines.value(5), QStringLiteral("Base City:  United States Average").leftJustified(5));
    // The currency title follows the blank first three columns and is not padded to a level
    // column.
    EXPECT_EQ(lines.value(6), pad(QString(), 5) + QLatin1Char(' ') + pad(QString(), 30) + QLatin1Char(' ') + pad(QString(), 10) +
                                  QLatin1Char(' ') + QStringLiteral("Base City Annual Salary Levels in U.S. Dollars"));
    EXPECT_EQ(lines.value(7), heading);
    EXPECT_EQ(lines.value(8), boston);
    EXPECT_EQ(lines.value(12), QStringLiteral("Data as of:  October 1, 2017"));
}

TEST_F(ComparisonList, EnteringAreasByTypingAndClicking)
{
    ShowList();
    CityTable->Clear(true);
    // A lower-case first key still enters the city with its listed spelling.
    TypeCity(QStringLiteral("boston, Massachusetts"));
    TypeCity(QStringLiteral("Denver, Colorado"));
    EXPECT_EQ(Names(), QStringList({"Boston, Massachusetts", "Denver, Colorado"}));

    // On an occupied row the new area goes before the old one.
    screen->SelectTableRow(0);
    // Chicago is inserted at row 0 and pushes Boston and Denver down one row each.
    TypeCity(QStringLiteral("Chicago, Illinois"));
    EXPECT_EQ(Names(), QStringList({"Chicago, Illinois", "Boston, Massachusetts", "Denver, Colorado"}));
    EXPECT_EQ(screen->CurrentTableRow(), 0) << "the next row holds an area: the selection stays";

    // An area already in the table: No selects it, Yes adds a copy.
    screen->SelectTableRow(5);
    presenter.Answer(mrNo);
    TypeCity(QStringLiteral("Denver, Colorado"));
    EXPECT_EQ(presenter.Messages().last(), QStringLiteral("This area has already been entered at row 3.  Enter another copy?"));
    EXPECT_EQ(screen->CurrentTableRow(), 2);
    EXPECT_EQ(CityTable->LastRow(), 2);
    screen->SelectTableRow(5);
    // Yes adds the copy at row 5 itself, leaving rows 3 and 4 blank.
    presenter.Answer(mrYes);
    TypeCity(QStringLiteral("Denver, Colorado"));
    EXPECT_EQ(CityTable->CityName(5), QStringLiteral("Denver, Colorado"));

    // The row the selection leaves becomes the destination city.
    screen->SelectTableRow(0);
    screen->SelectTableRow(1);
    // Row 0 holds Chicago since the insertion above.
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("Chicago, Illinois"));

    // The base city from the grid's band.
    WhenModal<TInpCityForm>([](TInpCityForm* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->BaseCityRb->isChecked());
        EXPECT_FALSE(dialog->DestCityRb->isEnabled());
        QTest::keyClicks(dialog->SearchEdit, QStringLiteral("Toronto, Ontario"));
        dialog->OkButton->click();
    });
    // Point (200, 5) lies in the heading band. The chosen base city also becomes the program's
    // base city, and its currency replaces U.S. dollars.
    QTest::mouseClick(screen->Grid->viewport(), Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(CityTable->BaseCity.city.Text(), QStringLiteral("Toronto, Ontario"));
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("Toronto, Ontario"));
    EXPECT_EQ(CityTable->CurrencyStr(), QStringLiteral("Canadian Dollars"));

    // A click on the row already selected opens its entry; a click that
    // moves the selection only selects.
    const QPoint row3 = screen->Grid->CellRect(1, 4).center();
    // The selection was on row 1, so this click only moves it.
    QTest::mouseClick(screen->Grid->viewport(), Qt::LeftButton, {}, row3);
    EXPECT_EQ(screen->CurrentTableRow(), 2);
    EXPECT_EQ(CityTable->CityName(2), QStringLiteral("Denver, Colorado"));
    // A second click on the row already selected opens the picker, and the choice replaces the
    // row's city.
    WhenModal<TInpCityForm>([](TInpCityForm* dialog) {
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->SearchEdit, QStringLiteral("Seattle, Washington"));
        dialog->OkButton->click();
    });
    QTest::mouseClick(screen->Grid->viewport(), Qt::LeftButton, {}, row3);
    EXPECT_EQ(CityTable->CityName(2), QStringLiteral("Seattle, Washington"));
}

TEST_F(ComparisonList, ACityNameTypedWholeOnARowAndEnterPicksThatCity)
{
    ShowList();
    CityTable->Clear(true);
    // Typing a whole name and pressing Return takes the picker's first match. The key opens the
    // dialog, and the rest goes into its search field.
    for (const char* typed : {"Chicago", "Washington"}) {
        const QString name = QString::fromLatin1(typed);
        WhenModal<TInpCityForm>([name](TInpCityForm* dialog) {
            ASSERT_NE(dialog, nullptr);
            QTest::keyClicks(dialog->SearchEdit, name.mid(1));
            QTest::keyClick(dialog->SearchEdit, Qt::Key_Return);
        });
        QChar key = name.at(0);
        form->FOnFormKeyPress(nullptr, key);
    }
    // Several cities are called Washington: the first in the list's order.
    QString firstWashington;
    // The city list is walked in its own order, and the first city whose name starts with
    // "Washington, " is the one expected.
    const TCities& cities = *MardoData->cities;
    for (int v = 0; v < cities.VCount() && firstWashington.isEmpty(); ++v)
        if (cities.VFullAreaName(v, false).startsWith(QStringLiteral("Washington, ")))
            firstWashington = cities.VFullAreaName(v, false);
    EXPECT_EQ(Names(), QStringList({QStringLiteral("Chicago, Illinois"), firstWashington}));
}

TEST_F(ComparisonList, EndHomeGoToRowAndFind)
{
    ShowList();
    CityTable->Clear(true);
    for (int row = 0; row < 5; ++row)
        CityTable->SetCityRow(row, PickedCity(kTenCities[row]));
    // With rows 0 to 4 filled, End first goes to grid row 7, the blank row after the last area.
    // Pressed again there, it goes to the grid's last row, 10000.
    screen->GoToLastRow();
    EXPECT_EQ(screen->Grid->Row(), 7);
    screen->GoToLastRow();
    EXPECT_EQ(screen->Grid->Row(), 10000);
    screen->GoToFirstRow();
    EXPECT_EQ(screen->Grid->Row(), 2);

    // Row numbers are one-based and may carry thousands separators: "9,999" is table row 9998,
    // grid row 10000, and "3" is grid row 4. A refused entry leaves the grid where it was and
    // shows one message.
    const struct {
        QString typed;
        int gridRow;
        QString message;
    } rows[] = {
        {QStringLiteral("9,999"), 10000, {}}, {QStringLiteral("3"), 4, {}},
        {QStringLiteral("10000"), 4, QStringLiteral("Invalid row number")}, {QStringLiteral("0"), 4, QStringLiteral("Invalid row number")},
        // A row number is whole and one number: not row 13, not row 4.
        {QStringLiteral("1e3"), 4, QStringLiteral("Invalid row number")},
        {QStringLiteral("3.7"), 4, QStringLiteral("Invalid row number")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed.toStdString());
        // Each entry clears the presenter, so Messages holds only its own message.
        presenter.Clear();
        WhenModal<QInputDialog>([&r](QInputDialog* dialog) {
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Go to row"));
            EXPECT_EQ(dialog->labelText(), QStringLiteral("Please enter the row number you would like to go to:"));
            dialog->setTextValue(r.typed);
            dialog->accept();
        });
        screen->GoToRow1->trigger();
        EXPECT_EQ(screen->Grid->Row(), r.gridRow);
        EXPECT_EQ(presenter.Messages(), r.message.isEmpty() ? QStringList() : QStringList{r.message});
    }

    // Find: from the row after the current one, then again from the top.
    screen->GoToFirstRow();
    WhenModal<QInputDialog>([](QInputDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Find Text"));
        dialog->setTextValue(QStringLiteral("o"));
        dialog->accept();
    });
    screen->FindText1->trigger();
    EXPECT_EQ(screen->CurrentTableRow(), 1) << "Chicago, Illinois";
    EXPECT_TRUE(screen->FindNext1->isEnabled());
    screen->FindNext1->trigger();
    EXPECT_EQ(screen->CurrentTableRow(), 2) << "Denver, Colorado";
    presenter.Clear();
    presenter.Answer(mrYes);
    // From row 4, Miami, no later row contains "o". Yes to the restart question finds Boston at
    // the top.
    screen->SelectTableRow(4);
    screen->FindNext1->trigger();
    EXPECT_EQ(presenter.Messages(), QStringList({"The text \"o\" was not found.  Restart from the beginning?"}));
    EXPECT_EQ(screen->CurrentTableRow(), 0) << "Boston, Massachusetts";
    // No ends the search: Find Next is disabled and the search text is forgotten.
    presenter.Answer(mrNo);
    screen->SelectTableRow(4);
    screen->FindNext1->trigger();
    EXPECT_FALSE(screen->FindNext1->isEnabled());
    EXPECT_TRUE(CityTable->CurrentFindText.isEmpty());
}

// Where the dark pixels of Image lie inside Area.
QRect InkIn(const QImage& image, const QRect& area)
{
    // Each dark pixel is united into the rectangle, so ink ends as the bounding box of every pixel
    // with lightness below 80, or empty when there are none.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 80)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The texts of a data row stand clear of their cells' lines: centred
// between the row's lines, descenders included, and the row numbers up to
// 9,999 clear of the "#" column's lines on both sides.
TEST_F(ComparisonList, RowTextsKeepClearOfTheCellLines)
{
    ShowList();
    CityTable->SetCityRow(0, PickedCity(QStringLiteral("Seattle, Washington")));
    TSalTableGrid& grid = *screen->Grid;
    struct Gaps {
        int left, top, right, bottom;
    };
    // Between the ink of a cell's text and the cell's lines.
    const auto gaps = [&grid](int col, int row) {
        // The viewport is grabbed on each call, so the picture follows the current scroll
        // position.
        const QImage image = grid.viewport()->grab().toImage();
        // The rectangle is shrunk by one pixel on each side, which leaves the cell's own lines out
        // of the search.
        const QRect inside = grid.CellRect(col, row).adjusted(1, 1, -1, -1);
        const QRect ink = InkIn(image, inside);
        EXPECT_FALSE(ink.isEmpty());
        return Gaps{ink.left() - inside.left(), ink.top() - inside.top(), inside.right() - ink.right(),
                    inside.bottom() - ink.bottom()};
    };
    // Grid row 2, column 1 is the first row's name, "Seattle, Washington", whose g reaches below
    // the baseline.
    const Gaps name = gaps(1, 2);
    EXPECT_GE(name.bottom, 1) << "the descender of the g";
    // Top and bottom gaps within 3 pixels of each other mean the text is centred vertically.
    EXPECT_NEAR(name.top, name.bottom, 3);

    const int last = grid.RowCount() - 1;
    // The last grid row shows the widest row number, 9,999.
    grid.SetRow(last);
    Settle();
    const Gaps number = gaps(0, last);
    EXPECT_GE(number.left, 4) << "9,999";
    EXPECT_GE(number.right, 4);
    EXPECT_GE(number.bottom, 1);
    EXPECT_NEAR(number.top, number.bottom, 3);
}

TEST_F(ComparisonList, TheZipColumnWidensTheWindow)
{
    ShowList();
    // Without the ZIP column the window frame is at most 640 pixels wide.
    const int narrow = form->frameGeometry().width();
    EXPECT_LE(narrow, 640);
    screen->ZipCodeColumn1->setChecked(true);
    Settle();
    // Showing ZIP raises the maximum width to 686, leaving at least 46 pixels for the column.
    EXPECT_EQ(form->MaxWidth, 686);
    EXPECT_EQ(screen->Grid->ColWidth(2) >= 46, true);
    EXPECT_EQ(CityTableClipboardWidths(CityTable->ZipsVisible).size(), 9);
    ShowTwoCity();
    EXPECT_EQ(form->MaxWidth, 640) << "leaving the screen returns the window to 640";
    ShowList();
    EXPECT_EQ(form->MaxWidth, 686) << "the column stays shown on the next visit";
    EXPECT_TRUE(screen->ZipCodeColumn1->isChecked());
}

TEST_F(ComparisonList, TheIncomeLevelsDialog)
{
    ShowList();
    // Modified is cleared, so each step shows whether the dialog changed the table.
    CityTable->Modified = false;
    // Typed and confirmed at once with the keyboard: the level is kept.
    WhenModal<TIncomeLevelsForm>([](TIncomeLevelsForm* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Modify Income Levels"));
        EXPECT_EQ(dialog->TitleLabel->text(), QStringLiteral("Base City Annual Salary Levels in U.S. Dollars"));
        // NumEdits[1] holds the second income level.
        dialog->NumEdits[1]->setFocus();
        dialog->NumEdits[1]->selectAll();
        QTest::keyClicks(dialog->NumEdits[1], QStringLiteral("40000"));
        // OK at once: the field never lost the focus.
        dialog->btnOk->click();
    });
    screen->IncomeLevels1->trigger();
    // Both stored values of the level take the typed 40,000.
    EXPECT_EQ(CityTable->IncomeLevels[1].v, 40000);
    EXPECT_EQ(CityTable->IncomeLevels[1].usv, 40000);
    EXPECT_TRUE(CityTable->Modified);

    // OK without a change counts as Cancel.
    CityTable->Modified = false;
    // OK pressed on unchanged values leaves Modified clear, the same as Cancel.
    WhenModal<TIncomeLevelsForm>([](TIncomeLevelsForm* dialog) { dialog->btnOk->click(); });
    screen->IncomeLevels1->trigger();
    EXPECT_FALSE(CityTable->Modified);

    // A level out of range keeps the dialog open; "Default" brings the
    // defaults back.
    WhenModal<TIncomeLevelsForm>([this](TIncomeLevelsForm* dialog) {
        // 5 lies below the smallest allowed level, 15,080.
        dialog->NumEdits[0]->setText(QStringLiteral("5"));
        dialog->btnOk->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(presenter.Messages().last(), QStringLiteral("All values must be within 15,080 and 999,999"));
        dialog->DefaultBtn->click();
        // Default restores 36,000 in the second field. OK then keeps the defaults, which counts as
        // a change, since the first step had left 40,000.
        EXPECT_EQ(dialog->NumEdits[1]->Value(), 36000);
        dialog->btnOk->click();
    });
    screen->IncomeLevels1->trigger();
    EXPECT_EQ(CityTable->IncomeLevels[0].v, 15080);
    EXPECT_EQ(CityTable->IncomeLevels[1].v, 36000);
    EXPECT_TRUE(CityTable->Modified);

    // The levels check no range on leaving, but a text that is no level (a
    // "," that separates no thousands, a "." before three digits in these
    // whole-number fields, words pasted in) is refused, whether the level is
    // confirmed at once or its field is left. Leaving a field needs the
    // keyboard in the dialog.
    WhenModal<TIncomeLevelsForm>([this](TIncomeLevelsForm* dialog) {
        // Moving the focus between fields needs the dialog to be the active window first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        const struct {
            QString typed;
            QString pasted;
            QString message;
        } texts[] = {
            {QStringLiteral("45000,5"), {}, QStringLiteral("Please type numbers as 45,000.50.")},
            {QStringLiteral("85.000"), {}, QStringLiteral("Please type numbers as 45,000.50.")},
            {{}, QStringLiteral("abc"), QStringLiteral("This is not a valid numeric value.  Pleas try again.")},
        };
        // Each bad text is tried twice, with OK and by tabbing to the next field. Either way one
        // message is shown, the dialog stays open, the field returns to 36,000 and keeps the
        // focus.
        for (const auto& t : texts)
            for (const bool confirmedAtOnce : {true, false}) {
                SCOPED_TRACE((t.typed + t.pasted).toStdString() + (confirmedAtOnce ? ", OK" : ", left"));
                presenter.Clear();
                dialog->NumEdits[1]->setFocus();
                dialog->NumEdits[1]->selectAll();
                QTest::keyClicks(dialog->NumEdits[1], t.typed);
                if (!t.pasted.isEmpty()) {
                    QApplication::clipboard()->setText(t.pasted);
                    dialog->NumEdits[1]->paste();
                }
                if (confirmedAtOnce)
                    dialog->btnOk->click();
                else
                    dialog->NumEdits[2]->setFocus(Qt::TabFocusReason);
                // Posted events are delivered, so a refusal handled after the focus change has run
                // before the checks.
                DeliverPostedEvents();
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(presenter.Messages(), QStringList{t.message});
                EXPECT_EQ(dialog->NumEdits[1]->Value(), 36000);
                EXPECT_TRUE(dialog->NumEdits[1]->hasFocus());
            }
        // After the refusals the field holds 36,000 again, and OK closes the dialog with it.
        dialog->btnOk->click();
    }, TModalEnd::MustClose);
    screen->IncomeLevels1->trigger();
    EXPECT_EQ(CityTable->IncomeLevels[1].v, 36000);
}

// OK clicked with the mouse while a level holds a text that is no number:
// the click takes the focus from the level first, which refuses the text;
// the dialog stays open on that level rather than keeping the level from
// before as if OK had taken the typed one. Then the user types the level
// again, or confirms with the keyboard the level the field shows again.
TEST_F(ComparisonList, OKClickedOverARefusedLevelKeepsTheDialogOpen)
{
    ShowList();
    // Both cases start alike: a pasted text that is no number, then a mouse click on OK. They
    // differ in how the user goes on.
    const struct {
        const char* what;
        std::function<void(TIncomeLevelsForm*)> then;
        double level;
    } cases[] = {
        {"typed again",
         [](TIncomeLevelsForm* dialog) {
             // A number pasted with thousands separators is accepted, and OK by mouse closes with
             // 52,000.
             ClickAndPaste(dialog->NumEdits[1], QStringLiteral("52,000"));
             QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
         },
         52000},
        {"the level shown confirmed with Alt+O",
         [](TIncomeLevelsForm* dialog) {
             // In the second case the field shows the level from before, which is 52,000 after the
             // first case. Alt+O confirms it.
             QTest::keyClick(dialog->NumEdits[1], Qt::Key_O, Qt::AltModifier);
             // A mnemonic clicks its button a moment later.
             EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }));
         },
         52000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // before is read per case, so the second case expects the 52,000 kept by the first.
        const double before = CityTable->IncomeLevels[1].v;
        WhenModal<TIncomeLevelsForm>(
            [this, &c, before](TIncomeLevelsForm* dialog) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                presenter.Clear();
                ClickAndPaste(dialog->NumEdits[1], QStringLiteral("Level 3: 52000"));
                QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
                DeliverPostedEvents();
                EXPECT_TRUE(dialog->isVisible()) << "closed with the level from before";
                EXPECT_EQ(presenter.Messages(),
                          QStringList{QStringLiteral("This is not a valid numeric value.  Pleas try again.")});
                EXPECT_TRUE(dialog->NumEdits[1]->hasFocus());
                EXPECT_EQ(dialog->NumEdits[1]->Value(), before);
                c.then(dialog);
            },
            TModalEnd::MustClose);
        screen->IncomeLevels1->trigger();
        EXPECT_EQ(CityTable->IncomeLevels[1].v, c.level);
    }
}

TEST_F(ComparisonList, ClosingOffersToSaveAndStaysOpenUnlessSaved)
{
    ShowList();
    // One area is enough to be offered.
    CityTable->Modified = true;
    ASSERT_EQ(CityTable->LastRow(), 0);
    ASSERT_FALSE(CityTable->IsEmpty());

    // Yes to saving, then a cancelled file dialog: close() returns false and the window stays.
    presenter.Answer(mrYes);
    ChooseFile(QString());
    EXPECT_FALSE(form->close()) << "a cancelled save keeps the program";
    EXPECT_EQ(presenter.Messages(), QStringList({"The Comparison List table has been modified.  Save changes?"}));

    // A save that fails asks before the work is lost.
    const QString notAFolder = folder.WriteFile(QStringLiteral("afile"), "x");
    QString chosen = notAFolder + QStringLiteral("/list.tbl");
    // The host's first function returns chosen for any argument, so these saves take their path
    // from chosen. It is captured by reference, which lets later steps redirect the save.
    SetCityTableHost({[&chosen](const QString&) { return chosen; }, {}, {}, {}});
    presenter.Clear();
    // Three answers are queued in order: Yes to saving, OK to the error, and No to closing anyway,
    // which keeps the window open.
    presenter.Answer(mrYes);
    presenter.Answer(mrOk);
    presenter.Answer(mrNo);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(presenter.Messages().size(), 3);
    EXPECT_TRUE(presenter.Messages()[1].startsWith(QStringLiteral("Error creating file: ") + chosen))
        << presenter.Messages()[1].toStdString();
    EXPECT_EQ(presenter.Messages()[2], QStringLiteral("Your changes have not been saved.  Close Zentrimo anyway?"));

    // Saved: the program closes and the name is kept for the next run.
    chosen = folder.PathOf(QStringLiteral("kept.tbl"));
    presenter.Clear();
    presenter.Answer(mrYes);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(QFile::exists(chosen));
    // The saved file's path is written to the TableFileName setting.
    EXPECT_EQ(Setting::TableFileName.Read(), chosen);
}

// Where neither the table nor the settings can be written, the settings'
// failure does not stand in for the table's: the program still asks
// before the rows that were not saved are lost.
TEST_F(ComparisonList, ClosingWhereNothingCanBeWrittenStillAsksBeforeTheRowsAreLost)
{
    ShowList();
    CityTable->Modified = true;
    // The settings folder serves as the table's folder too, so locking it blocks the table and the
    // settings alike.
    const QString locked = Registry::Folder();
    const QString chosen = locked + QStringLiteral("/list.tbl");
    SetCityTableHost({[&chosen](const QString&) { return chosen; }, {}, {}, {}});
    presenter.Answer(mrYes);
    presenter.Answer(mrOk);
    presenter.Answer(mrNo);
    {
        UnwritableFolder unwritable(locked);
        EXPECT_FALSE(form->close());
    }
    ASSERT_EQ(presenter.Messages().size(), 3) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(presenter.Messages()[1], QStringLiteral("Error creating file: ") + chosen + QStringLiteral(".  Permission denied"));
    EXPECT_EQ(presenter.Messages()[2], QStringLiteral("Your changes have not been saved.  Close Zentrimo anyway?"));
    EXPECT_TRUE(form->isVisible());
    // The host is reset, so later tests use the ordinary dialogs.
    SetCityTableHost({});
}

TEST_F(ComparisonList, AOneRowTableIsShownAsItIs)
{
    const QString file = folder.PathOf(QStringLiteral("one.tbl"));
    {
        TCityTable one;
        one.SetCityRow(0, PickedCity(QStringLiteral("Miami, Florida")));
        ASSERT_TRUE(one.SaveToDisk(file));
    }
    Setting::TableFileName.Write(file);
    ShowList();
    EXPECT_EQ(Names(), QStringList({"Miami, Florida"})) << "the file's only row, not the current destination";
    EXPECT_EQ(form->StatusPanels[2]->text(), QStringLiteral("File: one.tbl"));
}

// A new list starts with one area, the destination: it counts, so the
// first import asks before it would replace it, and Append keeps it.
TEST_F(ComparisonList, TheFirstImportIntoANewListAsksAndAppendKeepsItsArea)
{
    ShowList();
    const QString destination = DestCityRec.city.Text();
    ASSERT_EQ(Names(), QStringList{destination});
    const QString list = folder.WriteFile(QStringLiteral("lists/two.csv"), "City,State\nBoston,MA\nDenver,CO\n");
    // In this box No means Append.
    presenter.Answer(mrNo); // Append
    ChooseFile(list);
    screen->Import1->trigger();
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("Data in table already exists.  Overwrite or append imported data?")});
    EXPECT_EQ(Names(), QStringList({destination, "Boston, Massachusetts", "Denver, Colorado"}));
}

// The table files' dialogs and the city lists' dialogs (the import and the
// lines it did not find) each open where a file of their kind was last
// chosen in this run, else in the documents folder; never in the folder
// the program was started from.
TEST_F(ComparisonList, FileDialogsOpenWhereTheirKindOfFileWasLastChosen)
{
    ShowList();
    // The working folder is moved to a new folder, so a dialog that starts in it can be detected.
    const QString started = folder.PathOf(QStringLiteral("program"));
    QDir().mkpath(started);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started));
    const auto folderOf = [](const QString& path) { return QFileInfo(path).absolutePath(); };
    const QString documents = QDir(UserDocumentsFolder()).absolutePath();
    const QString list = folder.WriteFile(QStringLiteral("lists/two.csv"), "City,State\nBoston,MA\n");
    const QString table = folder.PathOf(QStringLiteral("tables/one.tbl"));
    QDir().mkpath(folderOf(table));
    const QString notFound = folder.PathOf(QStringLiteral("left out/lines.csv"));
    QDir().mkpath(folderOf(notFound));
    // The not-found dialog's Save opens a file dialog for the left-out lines. Exit then closes the
    // dialog.
    const auto saveNotFound = [] {
        WhenModal<TfrmImportCitiesNotFound>([](TfrmImportCitiesNotFound* dialog) {
            dialog->btnSave->click();
            dialog->btnExit->click();
        }, TModalEnd::MustClose);
        ShowImportNotFound({QStringLiteral("Atlantis,MA")}, QStringLiteral("two.csv"), QLatin1Char(','));
    };
    // Each step records where its dialog starts. A cancelled step leaves the remembered folder
    // alone. After the left-out lines are saved, the next import starts in their folder, while
    // tables still start in tables.
    const struct {
        const char* what;
        std::function<void()> run;
        QString startsIn;
        QString chosen; // empty: cancelled
    } steps[] = {
        {"the first import", [this] { screen->Import1->trigger(); }, documents, list},
        {"the next import", [this] { screen->Import1->trigger(); }, folderOf(list), {}},
        {"the first table saved", [this] { screen->Save1->trigger(); }, documents, table},
        {"a table loaded", [this] { screen->Load1->trigger(); }, folderOf(table), {}},
        {"the lines not found beside the list", saveNotFound, folderOf(list), notFound},
        {"the next import", [this] { screen->Import1->trigger(); }, folderOf(notFound), {}},
        {"a table loaded again", [this] { screen->Load1->trigger(); }, folderOf(table), {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QString startsIn;
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            ASSERT_NE(dialog, nullptr);
            startsIn = dialog->directory().absolutePath();
            if (step.chosen.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(step.chosen);
            static_cast<QDialog*>(dialog)->accept();
        });
        step.run();
        EXPECT_EQ(startsIn, step.startsIn);
        EXPECT_NE(startsIn, started);
    }
    EXPECT_TRUE(QFileInfo::exists(table));
    EXPECT_TRUE(QFileInfo::exists(notFound));
    // The original working folder is restored.
    QDir::setCurrent(before);
}

// After the averages editor the list is as the user left it: the same rows
// shown and the same row selected, however the editor ends, also when it
// changed an average that rows of the list hold, and also when the user
// went to another tab for it (the screen is built anew on the way back).
TEST_F(ComparisonList, TheListStaysAsItWasLeftAfterTheAveragesEditor)
{
    // The user folders point into the test folder, so the new average is stored there.
    UserFolderEnvironment env(folder.Path());
    const auto cityIndex = [](const QString& name) {
        int index = -1;
        EXPECT_TRUE(MardoData->cities->Find(name, true, false, index)) << name.toStdString();
        return index;
    };
    TAveAreaLists areas;
    for (const QString& city : {kTenCities[0], kTenCities[4]})
        areas[agCities].append({city, cityIndex(city)});
    int idx = -1;
    // The user average "Coast" combines Boston and Miami. Its record is renamed to the average's
    // full name before it goes into rows.
    ASSERT_TRUE(MardoData->userAves->AddNewAverage(QStringLiteral("Coast"), areas, idx));
    TCityDataRec coast = *MardoData->userAves->Rec(idx);
    coast.city.Assign(MardoData->userAves->FullAreaName(idx, false));

    ShowList();
    CityTable->Clear(true);
    {
        // TBatch groups the 300 row changes, and leaving its scope ends the batch before the
        // screen is used.
        TCityTable::TBatch batch(*CityTable);
        for (int row = 0; row < 300; ++row)
            CityTable->SetCityRow(row, row % 50 == 7 ? coast : PickedCity(kTenCities[row % kTenCities.size()]));
    }
    enum Ending { Ok, Cancel, OkAfterAChange, FromAnotherTab };
    for (const Ending ending : {Ok, Cancel, OkAfterAChange, FromAnotherTab}) {
        SCOPED_TRACE(int(ending));
        // Each ending selects its own row, 200 to 203. Scrolling the top up three rows keeps the
        // selection off the top row, so both positions are checked.
        screen->SelectTableRow(200 + int(ending), true);
        screen->Grid->SetTopRow(screen->Grid->TopRow() - 3);
        const int row = screen->Grid->Row();
        const int top = screen->Grid->TopRow();
        ASSERT_GT(top, 100);
        const QString destination = DestCityRec.city.Text();
        if (ending == FromAnotherTab)
            ShowTwoCity();
        WhenModal<TUserDefEditForm>([&](TUserDefEditForm* editor) {
            if (ending == OkAfterAChange)
                editor->Editor().AddAreas(agCities, *MardoData->cities, {{kTenCities[5], cityIndex(kTenCities[5])}});
            (ending == Cancel ? editor->CancelButton : editor->OkButton)->click();
        }, TModalEnd::MustClose);
        // The editor opens from the main window's action, also while the other tab is showing.
        form->UserDefinedAverage->trigger();
        Settle();
        if (ending == FromAnotherTab)
            ShowList();
        EXPECT_EQ(screen->Grid->Row(), row);
        EXPECT_EQ(screen->Grid->TopRow(), top);
        EXPECT_EQ(DestCityRec.city.Text(), destination) << "coming back selects nothing anew";
    }
}

TEST_F(ComparisonList, TheMissingAreasAndNotFoundDialogs)
{
    ShowList();
    // The names appear one per line in the memo.
    WhenModal<TMissingAreas>([](TMissingAreas* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Missing Areas"));
        EXPECT_EQ(dialog->Memo1->toPlainText(), QStringLiteral("ATLANTIS, MASSACHUSETTS\nUNITED STATES AVERAGE"));
        dialog->Button1->click();
    }, TModalEnd::MustClose);
    ShowMissingAreas({QStringLiteral("ATLANTIS, MASSACHUSETTS"), QStringLiteral("UNITED STATES AVERAGE")});

    const QString saved = folder.PathOf(QStringLiteral("notfound.csv"));
    WhenModal<TfrmImportCitiesNotFound>([saved](TfrmImportCitiesNotFound* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zentrimo - Import Cities Not Found"));
        EXPECT_EQ(dialog->Label1->text(),
                  QStringLiteral("This is a listing of cities that were not found in the file \"/data/cities.csv\" by "
                                 "the import process. You may save this listing to a file or copy it to the clipboard."));
        EXPECT_EQ(dialog->Memo1->toPlainText(), QStringLiteral("Paris\nAtlantis,MA"));
        dialog->btnCopy->click();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Paris\nAtlantis,MA"));
        ChooseFile(saved);
        dialog->btnSave->click();
        dialog->btnExit->click();
    }, TModalEnd::MustClose);
    // Lines are trimmed and empty fields dropped: "Paris," becomes "Paris" and " Atlantis,,MA "
    // becomes "Atlantis,MA". The saved file ends each line with a newline.
    ShowImportNotFound({QStringLiteral("Paris,"), QStringLiteral(" Atlantis,,MA ")}, QStringLiteral("/data/cities.csv"),
                       QLatin1Char(','));
    EXPECT_EQ(TestFolder::ReadFile(saved), QByteArray("Paris\nAtlantis,MA\n"));

    // The lines found with a ZIP code read with leading zeros follow, and
    // the text above says what their notes mean.
    WhenModal<TfrmImportCitiesNotFound>([](TfrmImportCitiesNotFound* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Label1->text().endsWith(
            QStringLiteral("\n\nRead with ';' between fields\n\nThe lines ending in \"(ZIP code ... read as ...)\" were "
                           "found: their ZIP codes of three or four digits were read as U.S. ZIP codes with leading "
                           "zeros.")))
            << dialog->Label1->text().toStdString();
        EXPECT_EQ(dialog->Memo1->toPlainText(),
                  QStringLiteral("Nowhere;TX\nBrookline;MA;2134  (ZIP code 2134 read as 02134)"));
        dialog->btnExit->click();
    }, TModalEnd::MustClose);
    // A ';' separator is named in the label, and lines found by reading a ZIP code with leading
    // zeros follow the not-found ones.
    ShowImportNotFound({QStringLiteral("Nowhere;TX;")}, QStringLiteral("/data/cities.csv"), QLatin1Char(';'),
                       {QStringLiteral("Brookline;MA;2134  (ZIP code 2134 read as 02134)")});
}

TEST_F(ComparisonList, AddsTheCitiesOfAStateFromTheBrowseWindow)
{
    ShowList();
    CityTable->Clear(true);
    CityTable->SetCityRow(0, PickedCity(QStringLiteral("Toronto, Ontario")));
    screen->SelectTableRow(1);
    // The handlers are nested so that each is registered before its dialog opens. The picker's
    // BitBtn3 opens the browse menu, its States button the state browser, and the state's OK opens
    // a second menu whose Add to Table adds the state's cities.
    WhenModal<TInpCityForm>([](TInpCityForm* picker) {
        ASSERT_NE(picker, nullptr);
        WhenModal<TBrowseMenu>([](TBrowseMenu* menu) {
            WhenModal<TBrowseAreaForm>([](TBrowseAreaForm* states) {
                QTest::keyClicks(states->SearchEdit, QStringLiteral("massachusetts"));
                WhenModal<TBrowseMenu>([](TBrowseMenu* second) {
                    EXPECT_TRUE(second->AddToTableButton->isEnabled());
                    second->AddToTableButton->click();
                });
                states->OkButton->click();
            });
            menu->StatesButton->click();
        });
        picker->BitBtn3->click();
    });
    // Enter on the screen opens the picker for the selected row, row 1.
    QChar enter(u'\r');
    form->FOnFormKeyPress(nullptr, enter);

    // Every city of the state, in the city list's order, after the last area.
    int massachusetts = -1;
    // The expected cities come from walking the city list in its order and keeping those the state
    // holds.
    ASSERT_TRUE(MardoData->states->Find(QStringLiteral("Massachusetts"), true, false, massachusetts));
    QStringList expected{QStringLiteral("Toronto, Ontario")};
    const TCities& cities = *MardoData->cities;
    for (int city = 0; city < cities.Count(); ++city)
        if (MardoData->states->HasArea(massachusetts, cities, city))
            expected << cities.FullAreaName(city, false);
    // More than ten cities show that the whole state was added, not a single area.
    ASSERT_GT(expected.size(), 10);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(screen->CurrentTableRow(), int(expected.size()) - 1) << "the last row added is selected";
    EXPECT_TRUE(CityTable->Modified);
}

TEST_F(ComparisonList, EachReportIsChosenByABoxOfItsPrintDialog)
{
    ShowList();
    ExpectReportsMatchTheirBoxes(*screen, {screen->PrintFormClass});
}

TEST_F(ComparisonList, ExportsAndEMailsTheTableThroughItsEmailForm)
{
    UserFolderEnvironment env(folder.Path());
    // The mail client command points at a path in the test folder where no file is written.
    SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), QString()});
    folder.CopyBuiltFiles({QStringLiteral("ZdTable.prt"), QStringLiteral("ZDMethodUS.pdf")});
    ShowList();
    CityTable->Clear(true);
    for (int row = 0; row < 3; ++row)
        CityTable->SetCityRow(row, PickedCity(kTenCities[row]));
    EXPECT_TRUE(form->ExportToPDF->isEnabled());
    const QString out = folder.PathOf(QStringLiteral("exports"));
    QDir().mkpath(out);

    QStringList reports;
    WhenModal<TfrmSalTableEmail>(
        [&](TfrmSalTableEmail* email) {
            EXPECT_EQ(email->windowTitle(), QStringLiteral("Export to PDF"));
            // Two attachments are offered: the table's PDF, made in the user temp folder, and the
            // methodology from the data folder, which starts unchecked.
            reports = email->Attachments;
            ASSERT_EQ(reports.size(), 2);
            EXPECT_EQ(QFileInfo(reports[0]).fileName(), QStringLiteral("ZDComparisonList.pdf"));
            EXPECT_EQ(QFileInfo(reports[0]).absolutePath() + QLatin1Char('/'), UserTempFolder());
            EXPECT_EQ(reports[1], DataPath(QStringLiteral("ZDMethodUS.pdf")));
            EXPECT_EQ(email->cbAttachment1->text(), QStringLiteral("Salary Comparison Table"));
            EXPECT_TRUE(email->cbAttachment1->isChecked());
            EXPECT_EQ(AttachmentBox(email, "ZDMethodUS")->text(), QStringLiteral("Methodology"));
            EXPECT_FALSE(AttachmentBox(email, "ZDMethodUS")->isChecked());
            // The file name is typed into the save dialog's line edit, and the export is written
            // to that path.
            WhenModal<QFileDialog>([&](QFileDialog* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(out + QStringLiteral("/list.pdf"));
                static_cast<QDialog*>(dialog)->accept();
            });
            email->btnSendEmail->click();
            email->btnClose->click();
        },
        TModalEnd::MustClose);
    form->ExportToPDF->trigger();

    const QString exported = out + QStringLiteral("/list.pdf");
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {exported});
    // 612 by 792 points is the Letter page size.
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Printing Salary Comparison Table\\n"))))
        << info.toStdString();
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), exported, QStringLiteral("-")});
    EXPECT_TRUE(InOrder(text.simplified(), {QStringLiteral("Salary Comparison Table"), QStringLiteral("Base City: United States Average"),
                                            QStringLiteral("1 Boston, Massachusetts"), QStringLiteral("2 Chicago, Illinois"),
                                            QStringLiteral("3 Denver, Colorado"), QStringLiteral("Page 1 of 1")}));
    // The temporary report made for the export is deleted afterwards.
    EXPECT_FALSE(QFileInfo::exists(reports.value(0))) << "the report made for the export is gone";

    // E-mail: the form's own caption.
    WhenModal<TfrmSalTableEmail>(
        [](TfrmSalTableEmail* email) {
            EXPECT_EQ(email->windowTitle(), QStringLiteral("E-Mail Comparison List"));
            email->reject();
        },
        TModalEnd::MustClose);
    // An e-mail account is stored so the E-Mail command opens its form.
    StoreOneEmailAccount();
    form->EMailCurrentScreen->trigger();
    // The mail client commands are reset for later tests.
    SetMailClientCommands({});
}

} // namespace
