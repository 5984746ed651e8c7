// The Immigration Analysis screen over the sample area data, the sample
// data library and the sample sibling program as the build makes them: its
// pages for one position in one destination, the position picker, "Change
// Area", the clipboard, the print dialog, printing and the PDF pages of an
// export.

#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/useraves.h"
#include "foundation/datafiles.h"
#include "foundation/widgets/barwaitform.h"
#include "foundation/widgets/numedit.h"
#include "platform/pathcase.h"
#include "platform/volumes.h"
#include "report/print/reportprinter.h"
#include "report/reportprocessor.h"
#include "report/widgets/printoptionforms.h"
#include "screens/inputarea.h"
#include "screens/model/prevwagedata.h"
#include "screens/model/prevwagepages.h"
#include "screens/model/surveyfields.h"
#include "screens/prevwageemailform.h"
#include "screens/prevwageform.h"
#include "support/modaldriver.h"
#include "support/inorder.h"
#include "support/qtprinters.h"
#include "support/userfolderenv.h"
#include "comms/mailclient.h"
#include "platform/userfolders.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPdfDocument>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace {

// Runs pdftotext with -layout and "-" as the output, so the text comes back on standard output
// with its columns kept apart on each line; the tests search it with InOrder, never for an exact
// match.
QString PdfText(const QString& file)
{
    return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

int PdfPageCount(const QString& file)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(ToolOutput(QStringLiteral("pdfinfo"), {file}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Copies every file under from into to, keeping its relative path: the part of the file path after
// from's length is added to to, so "from/a/b.rtf" becomes "to/a/b.rtf".
void CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        // Parent folders are made first because QFile::copy does not create them; a target that
        // already exists stays as it was, since QFile::copy does not overwrite and its result is
        // not checked.
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// Each test starts from a fresh test folder holding the data library, the sibling program's files
// and the built documents, with the main window shown; tests reach the immigration screen through
// OpenScreen and read printed or exported files back through PdfText and PdfPageCount.
class PrevWageScreen : public ScreensFixture {
protected:
    PrevWageScreen()
    {
        // Replaces the detected volumes with an empty list for the life of the fixture; the
        // destructor passes std::nullopt to end this.
        SetVolumesForTesting(QList<Volume>{});
        // The data library and the sibling where the build places them:
        // beside the program folder.
        CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), folder.PathOf(QStringLiteral("platform")));
        CopyTree(QStringLiteral(ZENTRIMO_SIBLING_DIR), folder.PathOf(QStringLiteral("zudodida")));
        // The job zone texts and the two methodology PDFs; the tests compare page counts against
        // the latter through DataPath.
        folder.CopyBuiltFiles({QStringLiteral("oes2.rtf"), QStringLiteral("jobzone1.rtf"), QStringLiteral("jobzone2.rtf"),
                               QStringLiteral("jobzone3.rtf"), QStringLiteral("jobzone4.rtf"),
                               QStringLiteral("jobzone5.rtf"), QStringLiteral("ZPCertMethod.pdf"),
                               QStringLiteral("ZDMethodUS.pdf")});
        // Called after the folder's files change, both here and after the removal in the
        // failed-export test.
        ClearPathCaseCache();
        InitializePrevWageUnit();
        // Reset both here and in the destructor, so that boxes ticked in one test's print dialog
        // cannot carry into the next; the print dialog test expects all eight boxes unticked on
        // the first opening.
        ResetRememberedPrintChecks();
        StartAndShow();
    }
    // Runs the constructor's steps in reverse: the form is destroyed and pending events are
    // settled before the unit is finalized and the volumes are restored.
    ~PrevWageScreen() override
    {
        form.reset();
        Settle();
        FinalizePrevWageUnit();
        ResetRememberedPrintChecks();
        SetVolumesForTesting(std::nullopt);
    }

    // Finds the city by name and reports the name if the lookup fails, then overwrites the
    // record's city text with the full area name cut to 60 characters.
    TCityDataRec City(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(MardoData->cities->Find(QString::fromLatin1(name), true, false, index)) << name;
        TCityDataRec city = *MardoData->cities->Rec(index);
        city.city.Assign(MardoData->cities->FullAreaName(index, false).left(60));
        return city;
    }
    // The Immigration Analysis tab for the destination, as another
    // program's tab switch selects it.
    TPrevWageForm* OpenScreen(const char* destination = "Boston, Massachusetts")
    {
        DestCityRec = City(destination);
        // The tests use "QVB 3" to reach the immigration tab and "QVB 0" to return to the two-city
        // tab, as the TabIndex and MaxWidth checks show.
        form->CopyDataReceived(QStringLiteral("QVB 3"));
        Settle();
        return qobject_cast<TPrevWageForm*>(form->child);
    }
    static QString Text(const QTextEdit* view) { return view->toPlainText(); }
    // Answers the city dialog the next action opens.
    static void PickDestination(const QString& typed)
    {
        WhenModal<TInpCityForm>(
            [typed](TInpCityForm* dialog) {
                QTest::keyClicks(dialog->SearchEdit, typed);
                dialog->OkButton->click();
            },
            TModalEnd::MustClose);
    }
    // Prints to a PDF file of this test with the given boxes ticked.
    QString PrintWith(TPrevWageForm* screen, const std::function<void(TCPrinterSetup*)>& tick)
    {
        const QString file = folder.PathOf(QStringLiteral("printed.pdf"));
        QPrinter& printer = Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        WhenModal<TCPrinterSetup>(
            [tick](TCPrinterSetup* dialog) {
                tick(dialog);
                dialog->OkButton->click();
            },
            TModalEnd::MustClose);
        screen->PrintScreen();
        return file;
    }
    // The name of the nth document of a print run: the first keeps the plain name and later ones
    // are numbered, so Printed(3) is "printed (3).pdf".
    QString Printed(int document) const
    {
        return folder.PathOf(document == 1 ? QStringLiteral("printed.pdf")
                                           : QStringLiteral("printed (%1).pdf").arg(document));
    }
};

TEST_F(PrevWageScreen, ShowsEveryPageForThePositionInTheDestination)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->TabIndex(), tabImmigration);
    EXPECT_EQ(screen->helpFileId, 5045);
    // The label text is cut to fit its width; the tooltip keeps the full destination name.
    EXPECT_TRUE(screen->AreaNameLabel->text().startsWith(QStringLiteral("Boston, M"))) << "shortened to fit";
    EXPECT_EQ(screen->AreaNameLabel->toolTip(), QStringLiteral("Boston, Massachusetts"));
    // The position last analysed: none saved, so the accountants.
    EXPECT_EQ(screen->pospaintbox->Title(), QStringLiteral("ACCOUNTANTS AND AUDITORS"));
    EXPECT_EQ(screen->DotLabel->text(), QStringLiteral("Qel: 132-011.051"));
    EXPECT_EQ(screen->OesLabel->text(), QStringLiteral("SOC: 13-2011  NOC: 1201"));

    // InOrder only requires each string to appear after the one before it, so other text may sit
    // between them.
    EXPECT_TRUE(InOrder(Text(screen->FOesDataMemo),
                        {QStringLiteral("ACCOUNTANTS AND AUDITORS"), QStringLiteral("132011 Accountants and Auditors"),
                         QStringLiteral("71650 BOSTON-CAMBRIDGE-NASHUA"), QStringLiteral("51,471"),
                         QStringLiteral("64,348"), QStringLiteral("77,224"), QStringLiteral("90,101"),
                         QStringLiteral("US$ 78,831"), QStringLiteral("US$ 11,270"), QStringLiteral("US$ 33,810")}));
    EXPECT_TRUE(Text(screen->JobzoneMemo).startsWith(QStringLiteral("Job Zone Four: Considerable Preparation Needed")))
        << "SVP 7";
    EXPECT_TRUE(InOrder(Text(screen->FOesDesMemo),
                        {QStringLiteral("Crosswalk to SOC Dictionary of Occupations' Descriptions"),
                         QStringLiteral("132011 Accountants and Auditors"), QStringLiteral("Definition: Examine")}));
    EXPECT_TRUE(Text(screen->FDotMemo).startsWith(QStringLiteral("ACCOUNTANTS AND AUDITORS\n")));
    EXPECT_TRUE(screen->CensusNotice->text().contains(QStringLiteral("not available")));
    EXPECT_TRUE(screen->SurveyNotice->text().contains(QStringLiteral("not available")));
    // With no survey data for this area, the survey input page is hidden rather than shown empty.
    EXPECT_FALSE(screen->PageControl->isTabVisible(TPrevWageForm::pgSurveyInput));
    EXPECT_EQ(screen->SaLocEdit->text(), QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(screen->OesAreaEdit->text(), OesAreaDisplayName()) << "the found area's name, for people";
    EXPECT_FALSE(screen->OESarea.isEmpty());

    // Each page: its help topic, whether the shared copy item copies it,
    // and the methodology document loaded when its page first shows.
    const struct {
        int page;
        int help;
        bool copies;
    } pages[] = {{TPrevWageForm::pgJobZone, 5065, false},         {TPrevWageForm::pgCensus, 5075, false},
                 {TPrevWageForm::pgSocDescription, 5085, true},   {TPrevWageForm::pgSurveyDescription, 5095, true},
                 {TPrevWageForm::pgSurveyComparison, 5275, false}, {TPrevWageForm::pgMethodology, 5105, false},
                 {TPrevWageForm::pgOesData, 5055, true}};
    // Switching pages updates the help topic. The shared copy item stays visible on every page but
    // is enabled only on the pages marked as copying.
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        screen->PageControl->setCurrentIndex(p.page);
        EXPECT_EQ(screen->helpFileId, p.help);
        EXPECT_TRUE(form->CopyToClipboardItem->isVisible());
        EXPECT_EQ(form->CopyToClipboardItem->isEnabled(), p.copies);
    }
    // Compares against the stored file's own page count, so the check holds whatever document the
    // build ships.
    EXPECT_EQ(screen->PrevWagePDFDocument->pageCount(), PdfPageCount(DataPath(QStringLiteral("ZPCertMethod.pdf"))))
        << "the whole immigration methodology";
    EXPECT_EQ(form->MaxWidth, 100000) << "the screen may be widened";
    EXPECT_TRUE(form->DestinationCity->isEnabled());
    EXPECT_FALSE(form->BaseCity->isEnabled());

    // Back to the two-city tab: the main window gets its items back.
    form->CopyDataReceived(QStringLiteral("QVB 0"));
    Settle();
    EXPECT_EQ(form->MaxWidth, 640);
    EXPECT_FALSE(form->CopyToClipboardItem->isVisible());
    EXPECT_TRUE(form->CopyToClipboardMenu->menuAction()->isVisible());
}

TEST_F(PrevWageScreen, ThePositionPickerRefreshesEveryPage)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    const QString jobZone = Text(screen->JobzoneMemo);
    // Cleared so that only the posts made by this pick are counted below.
    recorder->posts.clear();
    // findChild returns the picker's first QLineEdit; Return accepts the typed filter and closes
    // the picker.
    WhenModal<QDialog>(
        [](QDialog* picker) {
            QTest::keyClicks(picker->findChild<QLineEdit*>(), QStringLiteral("cashiers"));
            QTest::keyClick(picker->findChild<QLineEdit*>(), Qt::Key_Return);
        },
        TModalEnd::MustClose);
    // A click on the position box opens the picker armed above.
    QTest::mouseClick(screen->pospaintbox, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CurrentPosition.title, QStringLiteral("CASHIERS"));
    EXPECT_EQ(screen->pospaintbox->Title(), QStringLiteral("CASHIERS"));
    EXPECT_EQ(screen->SurvPosEdit->text(), QStringLiteral("CASHIERS"));
    EXPECT_TRUE(screen->OesLabel->text().startsWith(QStringLiteral("SOC: 41-2011")));
    EXPECT_TRUE(InOrder(Text(screen->FOesDataMemo),
                        {QStringLiteral("CASHIERS"), QStringLiteral("412011 Cashiers"), QStringLiteral("71650 ")}));
    EXPECT_NE(Text(screen->JobzoneMemo), jobZone);
    EXPECT_TRUE(Text(screen->FOesDesMemo).contains(QStringLiteral("412011 Cashiers")));
    EXPECT_TRUE(Text(screen->FDotMemo).startsWith(QStringLiteral("CASHIERS\n")));
    // Exactly two posts, in a fixed order: the position's code without a flush, then its title
    // with a flush, so one flush follows the pair.
    ASSERT_EQ(recorder->posts.size(), 2);
    EXPECT_EQ(recorder->posts[0].screen, QStringLiteral("Immigration Analysis"));
    EXPECT_EQ(recorder->posts[0].name, QStringLiteral("JobId"));
    EXPECT_EQ(recorder->posts[0].value, QString::number(CurrentPosition.dotCode));
    EXPECT_FALSE(recorder->posts[0].flush);
    EXPECT_EQ(recorder->posts[1].name, QStringLiteral("JobTitle"));
    EXPECT_EQ(recorder->posts[1].value, QStringLiteral("CASHIERS"));
    EXPECT_TRUE(recorder->posts[1].flush);

    // Cancel in the picker changes nothing.
    WhenModal<QDialog>([](QDialog* picker) { picker->reject(); }, TModalEnd::MustClose);
    // Calling the click handler directly opens the same picker as the mouse click.
    screen->PosPanelClick();
    EXPECT_EQ(screen->pospaintbox->Title(), QStringLiteral("CASHIERS"));
    // A cancelled pick posts nothing.
    EXPECT_EQ(recorder->posts.size(), 2);
}

TEST_F(PrevWageScreen, ChangeAreaTakesOnlyUnitedStatesCitiesWithWageData)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    int boston = -1;
    ASSERT_TRUE(MardoData->cities->Find(QStringLiteral("Boston, Massachusetts"), true, false, boston));
    // A user-defined average whose only member is Boston, so typing its name resolves to a
    // user-defined area that the screen must refuse.
    TAveAreaLists members;
    members[3] = {TAveArea{QStringLiteral("Boston, Massachusetts"), boston}};
    int average = -1;
    ASSERT_TRUE(MardoData->userAves->AddNewAverage(QStringLiteral("Zz Boston Average"), members, average));
    // A snapshot of the page, used to prove that a refused pick leaves it unchanged.
    const QString oesPage = Text(screen->FOesDataMemo);

    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"toronto", "Data is only available for U.S. cities."},
        {"zz boston average", "Data is not available for user-defined areas.\rPlease select a different area."},
    };
    // Each refused pick shows exactly one message and leaves both the destination and the OES page
    // as they were; the second message contains a carriage return as written.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        presenter.Clear();
        PickDestination(QString::fromLatin1(r.typed));
        screen->OrgDataButtonClick();
        EXPECT_EQ(presenter.Messages(), QStringList{QString::fromLatin1(r.message)});
        EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("Boston, Massachusetts")) << "the destination stays";
        EXPECT_EQ(Text(screen->FOesDataMemo), oesPage);
    }

    // Another U.S. city: its wages on every page, the survey fields cleared,
    // the new destination recorded.
    presenter.Clear();
    // Filled in so the test can show that a new destination clears the survey fields.
    screen->SourceEdit->setText(QStringLiteral("A survey"));
    recorder->posts.clear();
    PickDestination(QStringLiteral("saint louis, mis"));
    screen->OrgDataButton->click();
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("Saint Louis, Missouri"));
    EXPECT_EQ(screen->AreaNameLabel->text(), QStringLiteral("Saint Louis, Missouri"));
    // St. Louis's page shows a wage but "median: None" and "US$ 0" where Boston's had figures.
    EXPECT_TRUE(InOrder(Text(screen->FOesDataMemo),
                        {QStringLiteral("41180 ST. LOUIS"), QStringLiteral("84,020"), QStringLiteral("US$ 85,778"),
                         QStringLiteral("median: None"), QStringLiteral("US$ 0")}));
    EXPECT_TRUE(screen->SourceEdit->text().isEmpty());
    ASSERT_FALSE(recorder->posts.isEmpty());
    // The destination change is the last post, and it is flushed.
    EXPECT_EQ(recorder->posts.last().name, QStringLiteral("DestinationCityId"));
    EXPECT_TRUE(recorder->posts.last().flush);
}

TEST_F(PrevWageScreen, AnOccupationTheAreaLacksFallsBackToTheNationalAverage)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // An occupation with a description and national wages that the area
    // publishes neither by itself nor as its broad occupation.
    int32_t lacking = 0;
    // Picks the first national record whose SOC code the destination lacks but which has a
    // description. The loop stops once lacking is non-zero, so a record whose code is zero would
    // be passed over.
    for (int i = 0; i < NationalOesRecords->Count() && !lacking; ++i) {
        const int32_t soc = NationalOesRecords->Rec(i)->socNumber;
        if (!DestinationHoldsSoc(soc) && FindSocDescription(soc) >= 0)
            lacking = soc;
    }
    ASSERT_NE(lacking, 0);
    // The position is changed directly and the pages are rebuilt through FillScreens, without
    // going through the picker.
    CurrentPosition.socNumber = lacking;
    presenter.Clear();
    screen->FillScreens();
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral(
                  "Cannot locate SOC data for this position in this area.  Defaulting to U.S. National Average.")});
    // The fallback replaces the destination itself, not just the figures shown.
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("United States Average"));
    EXPECT_TRUE(Text(screen->FOesDataMemo).contains(QStringLiteral("99 UNITED STATES"))) << lacking;
    EXPECT_TRUE(Text(screen->FOesDataMemo).contains(QString::number(lacking)));
}

TEST_F(PrevWageScreen, CopiesThePageShownAsRichText)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // Cleared so that text left over from earlier cannot satisfy the checks.
    QApplication::clipboard()->clear();
    // The OES data page is still the current page after opening, and its copy puts both HTML and
    // plain text on the clipboard.
    form->CopyToClipboardItem->trigger();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasHtml());
    EXPECT_TRUE(copied->text().contains(QStringLiteral("Level IV (fully competent)")));
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("Now use the Edit-Paste feature in a spreadsheet or text editor.")});

    // The pop-up menu copies the view it was opened on.
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgSocDescription);
    // Emitting the signal opens the pop-up menu for this view; hiding the menu and then triggering
    // Copy1 copies the view the menu was opened on.
    Q_EMIT screen->FOesDesMemo->customContextMenuRequested(QPoint(5, 5));
    screen->OESPopupMenu->hide();
    screen->Copy1->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Crosswalk to SOC")));

    // Pages that are not rich text copy nothing.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgJobZone);
    screen->CopyToClipboardClick();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(PrevWageScreen, EnterMovesOnExceptInTheSurveyDescription)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // The window must be active before the views can take focus and receive key clicks.
    ASSERT_TRUE(ShowActive(*form));
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgSurveyDescription);
    screen->FDotMemo->setFocus();
    // Moved to the end so that Return adds a new last paragraph, which the block count shows.
    screen->FDotMemo->moveCursor(QTextCursor::End);
    const int paragraphs = screen->FDotMemo->document()->blockCount();
    QTest::keyClick(screen->FDotMemo, Qt::Key_Return);
    EXPECT_EQ(screen->FDotMemo->document()->blockCount(), paragraphs + 1) << "a new paragraph of the user's";

    screen->PageControl->setCurrentIndex(TPrevWageForm::pgOesData);
    screen->FOesDataMemo->setFocus();
    QTest::keyClick(screen->FOesDataMemo, Qt::Key_Return);
    // On the OES data page, Return moves focus on instead of inserting text.
    EXPECT_NE(QApplication::focusWidget(), screen->FOesDataMemo) << "on to the next control";
}

TEST_F(PrevWageScreen, ThePrintDialogRemembersItsBoxesForTheRun)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    QList<bool> firstTicks;
    bool censusEnabled = true;
    WhenModal<TCPrinterSetup>(
        [&](TCPrinterSetup* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print Prevailing Wage Report"));
            // Options gives the dialog's eight boxes; their state at the first opening is
            // recorded.
            for (QCheckBox* box : dialog->Options())
                firstTicks << box->isChecked();
            censusEnabled = dialog->PrintCensusDataCB->isEnabled();
            dialog->PrintJobZoneCB->setChecked(true);
            // BitBtn2 cancels the dialog, yet the ticked job zone box is remembered.
            dialog->BitBtn2->click();
        },
        TModalEnd::MustClose);
    screen->PrintScreen();
    EXPECT_EQ(firstTicks, QList<bool>(8, false)) << "nothing ticked the first time";
    EXPECT_FALSE(censusEnabled) << "no census page to print";
    // The main window is usable again after a cancelled print.
    EXPECT_TRUE(form->isEnabled());

    // Whether "Print Job Zone" is ticked when the dialog opens (Cancel).
    const auto jobZoneTicked = [](TPrevWageForm* shown) {
        bool ticked = false;
        WhenModal<TCPrinterSetup>(
            [&](TCPrinterSetup* dialog) {
                ticked = dialog->PrintJobZoneCB->isChecked();
                dialog->BitBtn2->click();
            },
            TModalEnd::MustClose);
        shown->PrintScreen();
        return ticked;
    };
    EXPECT_TRUE(jobZoneTicked(screen)) << "ticked and cancelled: still ticked";

    // The screen built anew on a later visit finds them too.
    form->CopyDataReceived(QStringLiteral("QVB 0"));
    screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(jobZoneTicked(screen));
}

TEST_F(PrevWageScreen, PrintsTheTickedPagesInOrderNumberedThroughout)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // A survey description three pages long: every line of it is printed.
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Survey line %1 of the position's description.").arg(i);
    screen->FDotMemo->setPlainText(lines.join(QLatin1Char('\n')));

    // Six boxes are ticked, in an order unlike the printed one; the census box stays unticked.
    PrintWith(screen, [](TCPrinterSetup* dialog) {
        for (QCheckBox* box : {dialog->PrintOESDataCb, dialog->PrintOESDesCb, dialog->PrintDOTCb,
                               dialog->PrintJobZoneCB, dialog->ImmigrationMethodcb, dialog->Methodcb})
            box->setChecked(true);
    });
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(form->isEnabled());

    // One document per page of the screen, then the two methodologies.
    const QString oes = PdfText(Printed(1));
    EXPECT_TRUE(InOrder(oes, {QStringLiteral("Prevailing Wage Analysis"), QStringLiteral("ACCOUNTANTS AND AUDITORS"),
                              QStringLiteral("Boston, Massachusetts"), QStringLiteral("OES Wage Data"),
                              QStringLiteral("Level I (entry level)"), QStringLiteral("51,471"),
                              QStringLiteral("US$ 33,810"), QStringLiteral("Data as of October 1, 2017"),
                              QStringLiteral("Page 1 of 6")}));
    EXPECT_TRUE(InOrder(PdfText(Printed(2)), {QStringLiteral("Crosswalk to SOC Dictionary"), QStringLiteral("Page 2 of 6")}));
    ASSERT_EQ(PdfPageCount(Printed(3)), 3);
    const QString survey = PdfText(Printed(3));
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected << QStringLiteral("Survey line %1 of").arg(i);
    EXPECT_TRUE(InOrder(survey, expected)) << "no line lost at a page's end";
    EXPECT_TRUE(InOrder(survey, {QStringLiteral("Page 3 of 6"), QStringLiteral("Page 4 of 6"), QStringLiteral("Page 5 of 6")}));
    EXPECT_TRUE(InOrder(PdfText(Printed(4)), {QStringLiteral("Job Zone Four"), QStringLiteral("Page 6 of 6")}));
    // The stored documents print as pictures of their pages.
    EXPECT_EQ(PdfPageCount(Printed(5)), PdfPageCount(DataPath(QStringLiteral("ZPCertMethod.pdf"))));
    EXPECT_EQ(PdfPageCount(Printed(6)), PdfPageCount(DataPath(QStringLiteral("ZDMethodUS.pdf"))));
    EXPECT_GT(PdfPageCount(Printed(5)), 0);
    // Only six documents are printed, and the print memo is gone afterwards.
    EXPECT_FALSE(QFile::exists(Printed(7)));
    EXPECT_EQ(screen->PrintMemo, nullptr);
}

TEST_F(PrevWageScreen, TheReportVariables)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    screen->SourceEdit->setText(QStringLiteral("Pay Survey <2017>"));
    screen->PubDateEdit->setDate(QDate(2017, 3, 5));
    screen->NumEmpsEdit->SetValue(12345);
    // Builds a variable with just its id and strips the literal mark from the result, so the cases
    // compare plain text.
    const auto value = [screen](int id) {
        TVariable v;
        v.id = id;
        return WithoutLiteralMark(screen->ReportProcVariable(v));
    };
    const struct {
        int id;
        QString text;
    } cases[] = {
        {1, QStringLiteral("ACCOUNTANTS AND AUDITORS")},
        {4, QStringLiteral("132-011.051")},
        {6, QStringLiteral("1201")},
        {101, QStringLiteral("Boston, Massachusetts")},
        {150, QStringLiteral("October 1, 2017")},
        {501, QStringLiteral("Qel")},
        {601, OesAreaDisplayName()},
        {603, QStringLiteral("Qel")},
        {650, QStringLiteral("0")},
        {651, QStringLiteral("Pay Survey <2017>")},
        {653, QStringLiteral("March 05, 2017")},
        {655, QStringLiteral("12,345")},
        {659, QStringLiteral("Boston, Massachusetts")},
        {670, QStringLiteral("189.00")},
        {671, QStringLiteral("197.00")},
        {672, QStringLiteral("F")},
        {673, QStringLiteral("Weighted Average:")},
        {620, QString()},
        {999, QString()},
    };
    // Ids 620 and 999 give empty text. Before a weighted average is entered, 650 gives "0" and 672
    // gives "F".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(value(c.id), c.text);
    }
    TVariable source;
    source.id = 651;
    // Typed text keeps its literal mark, so characters such as "<" and ">" are printed as typed.
    EXPECT_TRUE(IsLiteralText(screen->ReportProcVariable(source))) << "typed text prints as typed";

    // Entering 52000.4 shows as "52,000"; 670 and 671 each rise by 200.00, from 189.00 to 389.00
    // and from 197.00 to 397.00, and 672 becomes "T".
    screen->WAveEdit->SetValue(52000.4);
    EXPECT_EQ(value(650), QStringLiteral("52,000"));
    EXPECT_EQ(value(670), QStringLiteral("389.00"));
    EXPECT_EQ(value(671), QStringLiteral("397.00"));
    EXPECT_EQ(value(672), QStringLiteral("T"));
}

TEST_F(PrevWageScreen, TheSurveyFieldsAreKeptUntilTheDestinationChanges)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    screen->SourceEdit->setText(QStringLiteral("Metro Pay Survey"));
    screen->WAveEdit->SetValue(61000);
    screen->SurvEffectiveDate->setDate(QDate(2017, 7, 1));
    // Leaving the tab stores the survey fields, with the source as the first text.
    form->CopyDataReceived(QStringLiteral("QVB 0"));
    Settle();
    EXPECT_EQ(SurveyFields.texts[0], QStringLiteral("Metro Pay Survey"));

    screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // The same destination brings back the source, weighted average and effective date.
    EXPECT_EQ(screen->SourceEdit->text(), QStringLiteral("Metro Pay Survey"));
    EXPECT_EQ(screen->WAveEdit->Value(), 61000);
    EXPECT_EQ(screen->SurvEffectiveDate->date(), QDate(2017, 7, 1));
    form->CopyDataReceived(QStringLiteral("QVB 0"));
    Settle();

    // A different destination clears the fields, and the date falls back to today.
    screen = OpenScreen("Saint Louis, Missouri");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->SourceEdit->text().isEmpty());
    EXPECT_EQ(screen->WAveEdit->Value(), 0);
    EXPECT_EQ(screen->SurvEffectiveDate->date(), QDate::currentDate());
}

TEST_F(PrevWageScreen, ExportsItsPagesAndBothMethodologiesThroughItsEmailForm)
{
    // The user folders point into the test folder, so the temporary PDFs are written there.
    UserFolderEnvironment env(folder.Path());
    SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), QString()});
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(form->ExportToPDF->isEnabled());
    EXPECT_TRUE(form->EMailCurrentScreen->isEnabled());

    QStringList files;
    // The export form receives six attachments: four one-page PDFs of the screen's pages written
    // to the temporary folder, each in letter size (612 x 792 pts) with the expected author text
    // in its metadata, then the two stored methodology files themselves, not copies.
    WhenModal<TfrmPrevWageEmail>(
        [&](TfrmPrevWageEmail* email) {
            EXPECT_EQ(email->windowTitle(), QStringLiteral("Export to PDF"));
            EXPECT_EQ(BarWaitForm(), nullptr) << "the progress window has gone";
            files = email->Attachments;
            ASSERT_EQ(files.size(), 6);
            const QStringList names = {QStringLiteral("ZDOesData.pdf"), QStringLiteral("ZDJobZone.pdf"),
                                       QStringLiteral("ZDSOCDesc.pdf"), QStringLiteral("ZDSurveyDesc.pdf")};
            const QStringList firstLines = {QStringLiteral("OES Wage Data"), QStringLiteral("Job Zone Four"),
                                            QStringLiteral("Crosswalk to SOC"), QStringLiteral("ACCOUNTANTS AND AUDITORS")};
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(names[i].toStdString());
                EXPECT_EQ(files[i], UserTempFolder() + names[i]);
                EXPECT_TRUE(InOrder(PdfText(files[i]), {QStringLiteral("Prevailing Wage Analysis"), firstLines[i],
                                                        QStringLiteral("Page 1 of 1")}));
                EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {files[i]}).contains(QStringLiteral("612 x 792 pts")));
                EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), files[i]})
                                .contains(QStringLiteral("Qel Brenmoor")));
            }
            EXPECT_EQ(files[4], DataPath(QStringLiteral("ZPCertMethod.pdf")));
            EXPECT_EQ(files[5], DataPath(QStringLiteral("ZDMethodUS.pdf")));
            const QList<QCheckBox*> boxes = {email->cbAttachment1, email->CensusData, email->SOCDesc,
                                             email->DOTDesc,       email->ZpCertMethod, email->ZDMethodUS};
            QStringList captions;
            for (QCheckBox* box : boxes)
                captions << box->text();
            EXPECT_EQ(captions, (QStringList{QStringLiteral("OES Data"), QStringLiteral("Job Zone"),
                                             QStringLiteral("SOC Description"), QStringLiteral("Survey Description"),
                                             QStringLiteral("Immigration Analysis Methodology"),
                                             QStringLiteral("Methodology")}));
            // At first only the OES data box is ticked; the survey description box is ticked
            // before closing, so the next form can show it remembered.
            EXPECT_TRUE(email->cbAttachment1->isChecked()) << "the OES data alone at first";
            EXPECT_FALSE(email->DOTDesc->isChecked());
            email->DOTDesc->click();
            email->btnClose->click();
        },
        TModalEnd::MustClose);
    // The handler is armed first, and the export opens the form once the progress window has
    // closed.
    form->ExportToPDF->trigger();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(screen->PrintMemo, nullptr);
    // The pages' files go; the stored documents stay.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(QFileInfo::exists(files.value(i))) << i;
    EXPECT_TRUE(QFileInfo::exists(DataPath(QStringLiteral("ZPCertMethod.pdf"))));
    EXPECT_TRUE(QFileInfo::exists(DataPath(QStringLiteral("ZDMethodUS.pdf"))));

    // The e-mail form of the run remembers its boxes.
    StoreOneEmailAccount();
    bool surveyTicked = false;
    WhenModal<TfrmPrevWageEmail>(
        [&](TfrmPrevWageEmail* email) {
            EXPECT_EQ(email->windowTitle(), QStringLiteral("E-Mail Immigration Analysis"));
            // This form, opened for e-mail, still has the survey description box ticked from the
            // export.
            surveyTicked = email->DOTDesc->isChecked();
            email->reject();
        },
        TModalEnd::MustClose);
    form->EMailCurrentScreen->trigger();
    EXPECT_TRUE(surveyTicked);
    SetMailClientCommands({});
}

// A page that cannot be written ends the export: the progress window goes,
// the windows are usable again and no form offers a half export.
TEST_F(PrevWageScreen, AFailedExportClosesItsProgressWindow)
{
    UserFolderEnvironment env(folder.Path());
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // Removing this file from the sibling folder makes a page impossible to write; the cache is
    // then cleared so the removal is seen.
    QFile::remove(folder.PathOf(QStringLiteral("zudodida/ZideZore.Prt")));
    ClearPathCaseCache();
    bool offered = false;
    // No MustClose is given, and the returned timer is deleted after the call so that the handler
    // cannot fire later. QPointer makes the delete harmless if the timer has already gone.
    const QPointer<QTimer> watch = WhenModal<TfrmPrevWageEmail>([&](TfrmPrevWageEmail* email) {
        offered = true;
        email->reject();
    });
    // The failure reaches the caller as an exception, after the progress window has closed and the
    // windows have been enabled again, as the checks below show.
    EXPECT_ANY_THROW(screen->SendEmail(true));
    delete watch.data();
    EXPECT_FALSE(offered);
    EXPECT_EQ(BarWaitForm(), nullptr);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_EQ(screen->PrintMemo, nullptr);
}

} // namespace
