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
#include "foundation/busyguard.h"
#include "foundation/datafiles.h"
#include "foundation/widgets/barwaitform.h"
#include "foundation/widgets/numedit.h"
#include "platform/pathcase.h"
#include "platform/volumes.h"
#include "report/personalheader.h"
#include "report/print/reportprinter.h"
#include "report/reportprocessor.h"
#include "report/widgets/printoptionforms.h"
#include "screens/pickers/inputarea.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "screens/prevwage/model/prevwagepages.h"
#include "screens/prevwage/model/surveyfields.h"
#include "screens/prevwage/prevwageform.h"
#include "screens/twocity/twocityform.h"
#include "support/closedport.h"
#include "support/hostilepages.h"
#include "support/samplecities.h"
#include "support/scriptedfinder.h"
#include "support/loopbackhttpserver.h"
#include "support/modaldriver.h"
#include "support/inorder.h"
#include "support/qtprinters.h"
#include "support/userfolderenv.h"
#include "support/testvolumes.h"
#include "comms/mailclient.h"
#include "comms/settingskeys.h"
#include "areas/states.h"
#include "screens/prevwage/model/invoicerecords.h"
#include "screens/prevwage/model/webpages.h"
#include "screens/prevwage/prevwagewebpages.h"
#include "screens/pickers/browseareas.h"
#include "foundation/widgets/hyperlinklabel.h"
#include "screens/prevwage/wagereportsetup.h"
#include "platform/positionlibrary.h"
#include "platform/userfolders.h"

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QMenu>
#include <QMimeData>
#include <QPdfDocument>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

QString PdfText(const QString& file)
{
    // Runs pdftotext on the whole file with -layout and "-" as the output, so the text comes back
    // from standard output with its columns kept; the InOrder checks then find the pieces of each
    // page in reading order.
    return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// Reads the page count from the "Pages:" line that pdfinfo prints. For example "Pages:          7"
// gives 7.
int PdfPageCount(const QString& file)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(ToolOutput(QStringLiteral("pdfinfo"), {file}));
    // Gives -1 when no "Pages:" line is found, so a comparison with a real count fails instead of
    // quietly matching 0.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Each test gets a fresh program folder holding copies of the data library and the sibling
// program, settings that point the web services at a server on this computer, and the main window
// already shown.
class PrevWageScreen : public ScreensFixture {
protected:
    // Declared as a member so it is built before the constructor body writes its Base() into the
    // settings. It is also destroyed only after the destructor body has freed the window, so no
    // page request outlives the server.
    LoopbackHttpServer webServer;
    PrevWageScreen()
    {
        // Replaces the volume list with an empty one for the test; the destructor passes
        // std::nullopt to hand it back.
        UseTestVolumes(QList<Volume>{});
        // The data library and the sibling where the build places them:
        // beside the program folder.
        folder.CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), QStringLiteral("platform"));
        folder.CopyTree(QStringLiteral(ZENTRIMO_SIBLING_DIR), QStringLiteral("zudodida"));
        // The RTF job-zone texts and the stored PDF documents the pages and prints read. The
        // page-count and StoredText checks below compare against these copies.
        folder.CopyBuiltFiles({QStringLiteral("oes2.rtf"), QStringLiteral("jobzone1.rtf"), QStringLiteral("jobzone2.rtf"),
                               QStringLiteral("jobzone3.rtf"), QStringLiteral("jobzone4.rtf"),
                               QStringLiteral("jobzone5.rtf"), QStringLiteral("ZPCertMethod.pdf"),
                               QStringLiteral("ZDMethodUS.pdf"), QStringLiteral("ZpCertAboutQel.pdf"),
                               QStringLiteral("blank.html")});
        // Clears the cache of path lookups after the folder has changed, as the tests below also
        // do after each change of files, so that later lookups see the copied files.
        ClearPathCaseCache();
        // The maker's web pages come from a server on this computer.
        Setting::CensusServiceURL.Write(webServer.Base());
        // The survey service sits under "/surveys" on the same server, so the survey page's
        // request arrives as "/surveys/index.cfm".
        Setting::SurveyServiceURL.Write(webServer.Base() + QStringLiteral("/surveys"));
        // Invoice files go under the test folder's Documents folder. Invoices() reads the same
        // folder, and one test blocks it by putting a file where a subfolder should be.
        session->InvoiceDocumentsFolder = [this] { return folder.PathOf(QStringLiteral("Documents")); };
        // Comes last, once the folders and settings are in place, because the started program
        // reads them.
        StartAndShow();
    }
    ~PrevWageScreen() override
    {
        // The window is freed first and Settle then runs the deferred deletions and queued events,
        // before the volume list is handed back.
        form.reset();
        Settle();
        UseTestVolumes(std::nullopt);
    }

    // The invoice files the billed report writes, in the test's folder.
    QStringList Invoices() const { return InvoiceFiles(folder.PathOf(QStringLiteral("Documents"))); }

    // The Immigration Analysis tab for the destination, as another
    // program's tab switch selects it.
    TPrevWageForm* OpenScreen(const char* destination = "Boston, Massachusetts")
    {
        DestCityRec = PickedCity(QString::fromLatin1(destination));
        // The request is given to the window as if another program had sent it; Settle lets the
        // tab switch finish. The cast returns null when the child is not the analysis screen, and
        // every test asserts on that.
        form->CopyDataReceived(QStringLiteral("QVB 3"));
        Settle();
        return qobject_cast<TPrevWageForm*>(form->child);
    }
    static QString Text(const QTextEdit* view) { return view->toPlainText(); }
    // Answers the city dialog the next action opens.
    static void PickDestination(const QString& typed)
    {
        // The handler is armed before the action that opens the dialog, because that action blocks
        // inside the modal dialog until it closes.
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
        // The file name is fixed so that Printed() and PrintedPages() read the same file. The
        // shared printer is switched to PDF output before the dialog is answered.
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
        // PrintScreen blocks in the printer dialog, which the handler armed above ticks and
        // accepts.
        screen->PrintScreen();
        return file;
    }
    // The file a print went into: every document of it, in print order.
    QString Printed() const { return folder.PathOf(QStringLiteral("printed.pdf")); }
    // The text of its pages First to Last.
    QString PrintedPages(int first, int last) const
    {
        // -f and -l limit pdftotext to an inclusive 1-based range of pages. For example,
        // PrintedPages(3, 5) returns the text of three pages.
        return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                        QString::number(first), QStringLiteral("-l"),
                                                        QString::number(last), Printed(), QStringLiteral("-")});
    }
    // The text of a stored document of the program folder, read the same way.
    static QString StoredText(const QString& name)
    {
        // Uses the same -layout flag as the printed pages, so a stored document's text and the
        // text of its copy in a print can be compared as equal strings.
        return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), DataPath(name), QStringLiteral("-")});
    }
};

TEST_F(PrevWageScreen, ShowsEveryPageForThePositionInTheDestination)
{
    TPrevWageForm* screen = OpenScreen();
    // The presenter's messages are joined with '|' into the failure text, so a refused open shows
    // why.
    ASSERT_NE(screen, nullptr) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->TabIndex(), tabImmigration);
    // The screen's help topic before any page is chosen; the loop below checks the topic of each
    // page.
    EXPECT_EQ(screen->helpFileId, 5045);
    // The label text is shortened to fit while the tooltip keeps the full name.
    EXPECT_TRUE(screen->AreaNameLabel->text().startsWith(QStringLiteral("Boston, M"))) << "shortened to fit";
    EXPECT_EQ(screen->AreaNameLabel->toolTip(), QStringLiteral("Boston, Massachusetts"));
    // The position last analysed: none saved, so the accountants.
    EXPECT_EQ(screen->pospaintbox->Title(), QStringLiteral("ACCOUNTANTS AND AUDITORS"));
    EXPECT_EQ(screen->DotLabel->text(), QStringLiteral("Qel: 132-011.051"));
    EXPECT_EQ(screen->OesLabel->text(), QStringLiteral("SOC: 13-2011  NOC: 1201"));

    // Each piece must be found after the one before it, so this checks the order of the page's
    // figures as well as their presence.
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
    // Neither web page is fetched before its page is chosen; the census tests below rely on the
    // first switch starting the request.
    EXPECT_FALSE(screen->CensusWebBrowser->HoldsDocument()) << "fetched when its page is chosen";
    EXPECT_FALSE(screen->SRBrowser->HoldsDocument());
    // The survey input page exists but its tab is hidden. Ctrl+PageDown skips it and its print box
    // does not enable OK.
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
    // Choosing a page changes the screen's help topic and the enabled state of the main window's
    // copy item. Only the SOC description, the survey description and the OES data enable copying.
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        screen->PageControl->setCurrentIndex(p.page);
        EXPECT_EQ(screen->helpFileId, p.help);
        EXPECT_TRUE(form->CopyToClipboardItem->isVisible());
        EXPECT_EQ(form->CopyToClipboardItem->isEnabled(), p.copies);
    }
    // Once the methodology page has been shown, its document holds every page of the stored file,
    // counted by pdfinfo.
    EXPECT_EQ(screen->PrevWagePDFDocument->pageCount(), PdfPageCount(DataPath(QStringLiteral("ZPCertMethod.pdf"))))
        << "the whole immigration methodology";
    // The analysis tab lifts the window's width limit; back on the two-city tab it returns to 640.
    EXPECT_EQ(form->MaxWidth, 100000) << "the screen may be widened";
    EXPECT_TRUE(form->DestinationCity->isEnabled());
    // Only the destination can be changed on this tab; the base city item is disabled.
    EXPECT_FALSE(form->BaseCity->isEnabled());

    // Back to the two-city tab: the main window gets its items back.
    form->CopyDataReceived(QStringLiteral("QVB 0"));
    Settle();
    EXPECT_EQ(form->MaxWidth, 640);
    EXPECT_FALSE(form->CopyToClipboardItem->isVisible());
    EXPECT_TRUE(form->CopyToClipboardMenu->menuAction()->isVisible());
}

TEST_F(PrevWageScreen, NoTabChangesTheWindowsHeight)
{
    // A small screen (1366 by 768) shows the whole window: the status bar
    // too, on every tab, before and after the Immigration Analysis tab.
    ASSERT_TRUE(ShowActive(*form));
    // The height is taken before any tab switch, and every tab is compared with it.
    const int height = form->height();
    const struct {
        const char* request;
        int tab;
    } tabs[] = {{"QVB 3", tabImmigration}, {"QVB 0", tabTwoCity},       {"QVB 1", tabGraphs},
                {"QVB 2", tabComparisonList}, {"QVB 3", tabImmigration}, {"QVB 0", tabTwoCity}};
    // Set once before the loop, because the analysis tab needs a destination to open.
    DestCityRec = PickedCity(QStringLiteral("Boston, Massachusetts"));
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.request);
        form->CopyDataReceived(QString::fromLatin1(t.request));
        Settle();
        // An ASSERT, so a failed switch stops the loop with the messages instead of comparing
        // heights of the wrong tab.
        ASSERT_EQ(form->TabIndex(), t.tab) << presenter.Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(form->height(), height);
        // A minimum height above the window's height would make the window grow and push the
        // status bar off a small screen.
        EXPECT_LE(form->minimumHeight(), height);
        EXPECT_TRUE(form->StatusBar->isVisible());
    }

    // The analysis may be made wider than the other screens and follows the
    // window's size; the other screens take the usual width back.
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    const QSize pages = screen->PageControl->size();
    // The window is made 200 wider and 100 taller; the page control must take both amounts in
    // full.
    form->resize(form->width() + 200, height + 100);
    Settle();
    EXPECT_EQ(screen->PageControl->width(), pages.width() + 200) << "the pages take the room";
    EXPECT_EQ(screen->PageControl->height(), pages.height() + 100);
    // The extra height is given back before leaving, so that the two-city tab starts from the
    // original height.
    form->resize(form->width(), height);
    Settle();
    form->CopyDataReceived(QStringLiteral("QVB 0"));
    Settle();
    // Frame width, which includes the window border, must be back at or under the usual 640.
    EXPECT_LE(form->frameGeometry().width(), 640);
    EXPECT_EQ(form->height(), height);
}

TEST_F(PrevWageScreen, ThePositionPickerRefreshesEveryPage)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    const QString jobZone = Text(screen->JobzoneMemo);
    // Cleared so that only the posts made by the picker's choice are counted.
    recorder->posts.clear();
    // The picker is answered by typing into its first line edit and pressing Return.
    WhenModal<QDialog>(
        [](QDialog* picker) {
            QTest::keyClicks(picker->findChild<QLineEdit*>(), QStringLiteral("cashiers"));
            QTest::keyClick(picker->findChild<QLineEdit*>(), Qt::Key_Return);
        },
        TModalEnd::MustClose);
    QTest::mouseClick(screen->pospaintbox, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(session->CurrentPosition.title, QStringLiteral("CASHIERS"));
    EXPECT_EQ(screen->pospaintbox->Title(), QStringLiteral("CASHIERS"));
    EXPECT_EQ(screen->SurvPosEdit->text(), QStringLiteral("CASHIERS"));
    EXPECT_TRUE(screen->OesLabel->text().startsWith(QStringLiteral("SOC: 41-2011")));
    EXPECT_TRUE(InOrder(Text(screen->FOesDataMemo),
                        {QStringLiteral("CASHIERS"), QStringLiteral("412011 Cashiers"), QStringLiteral("71650 ")}));
    EXPECT_NE(Text(screen->JobzoneMemo), jobZone);
    EXPECT_TRUE(Text(screen->FOesDesMemo).contains(QStringLiteral("412011 Cashiers")));
    EXPECT_TRUE(Text(screen->FDotMemo).startsWith(QStringLiteral("CASHIERS\n")));
    // A choice posts two values: the job id, taken from the position's dotCode, without flushing,
    // then the title with a flush. The flush comes with the last value of the group.
    ASSERT_EQ(recorder->posts.size(), 2);
    EXPECT_EQ(recorder->posts[0].screen, QStringLiteral("Immigration Analysis"));
    EXPECT_EQ(recorder->posts[0].name, QStringLiteral("JobId"));
    EXPECT_EQ(recorder->posts[0].value, QString::number(session->CurrentPosition.dotCode));
    EXPECT_FALSE(recorder->posts[0].flush);
    EXPECT_EQ(recorder->posts[1].name, QStringLiteral("JobTitle"));
    EXPECT_EQ(recorder->posts[1].value, QStringLiteral("CASHIERS"));
    EXPECT_TRUE(recorder->posts[1].flush);

    // Cancel in the picker changes nothing.
    WhenModal<QDialog>([](QDialog* picker) { picker->reject(); }, TModalEnd::MustClose);
    // The click handler is called directly here; a rejected picker leaves the title and the posts
    // as they were.
    screen->PosPanelClick();
    EXPECT_EQ(screen->pospaintbox->Title(), QStringLiteral("CASHIERS"));
    EXPECT_EQ(recorder->posts.size(), 2);
}

// What the test does while the fake library's picker is open (inside its
// own modal loop).
class InsideThePicker : public QObject {
public:
    // Parented to the application and given an object name, so it can be found from outside this
    // file. It lives only for one loop pass in the test below.
    explicit InsideThePicker(std::function<void()> act) : QObject(qApp), act_(std::move(act))
    {
        setObjectName(QStringLiteral("fake position picker"));
    }

protected:
    bool event(QEvent* event) override
    {
        // Only QEvent::User runs the test's action. Every other event goes to QObject as usual.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        act_();
        // Returning true marks the User event as handled.
        return true;
    }

private:
    std::function<void()> act_;
};

// The sibling's picker runs a modal loop of its own, which the program does
// not run. Another program's tab switch and the Platform Location command
// that arrive while it is open wait until it has closed and the screen is
// done with the choice (the later of the two wins): the screen is never
// freed under the picker, and the keyboard comes back to the main window.
TEST_F(PrevWageScreen, RequestsWhileTheLibrarysPickerIsOpenWaitUntilItHasClosed)
{
    const QString library = folder.PathOf(QStringLiteral("zudodida/librovuro.so"));
    // QFile::copy does not overwrite an existing file, so the real library is removed first and
    // the fake picker library is copied in its place.
    ASSERT_TRUE(QFile::remove(library));
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_PICKER_LIBRARY), library));
    // A second library folder for the Platform Location command to move to.
    folder.CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), QStringLiteral("other"));
    ClearPathCaseCache();
    ScriptedFinder finder;
    // Counts location changes so that the pick alternates. With ++moves, the first case gets 1 and
    // picks "other", the second gets 2 and picks "platform", so every case moves the library.
    int moves = 0;
    const struct {
        const char* what;
        QString choice; // empty: none
    } cases[] = {
        {"a position chosen", QStringLiteral("CASHIERS")},
        {"none chosen", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A QPointer, so if the screen were freed under the picker the checks below would see null
        // instead of a dangling pointer.
        const QPointer<TPrevWageForm> screen = OpenScreen();
        ASSERT_FALSE(screen.isNull());
        ASSERT_TRUE(ShowActive(*form));
        const QString titleBefore = screen->pospaintbox->Title();
        // The fake picker reads its answer from this application property; the property is cleared
        // after the loop.
        qApp->setProperty("fakePickerChoice", c.choice);
        int tabInside = -1;
        // While the picker is open, a tab switch to the graphs and a confirmed library move are
        // requested, and the tab is recorded, all inside the picker's own loop.
        InsideThePicker inside([&] {
            form->CopyDataReceived(QStringLiteral("QVB 1"));
            finder.pick = folder.PathOf(++moves % 2 ? QStringLiteral("other") : QStringLiteral("platform"));
            presenter.Answer(mrYes);
            form->PlatformLocation->trigger();
            tabInside = form->TabIndex();
        });

        // The click returns only after the picker has closed, so tabInside has already been set.
        QTest::mouseClick(screen->pospaintbox, Qt::LeftButton);
        EXPECT_EQ(tabInside, tabImmigration) << "nothing changed while the picker was open";
        ASSERT_FALSE(screen.isNull());
        EXPECT_EQ(form->child, screen.data()) << "the screen stays until the choice is done";
        // A choice shows its title. With no choice the title from before stays.
        EXPECT_EQ(screen->pospaintbox->Title(), c.choice.isEmpty() ? titleBefore : c.choice);

        // The deferred requests run here. The library move came later than the tab switch, so it
        // wins and the window ends on its first tab.
        Settle();
        EXPECT_EQ(form->TabIndex(), tabTwoCity) << "the later request, once the picker has closed";
        EXPECT_NE(qobject_cast<TTwoCityForm*>(form->child), nullptr);
        // Waits up to 2000 ms for the main window to become the active window again.
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }, 2000))
            << "the keyboard comes back to the main window";
        EXPECT_FALSE(ProgramBusy());
    }
    qApp->setProperty("fakePickerChoice", QVariant());
}

TEST_F(PrevWageScreen, ChangeAreaTakesOnlyUnitedStatesCitiesWithWageData)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    int boston = -1;
    // The Boston city index, needed to build the user-defined average below.
    ASSERT_TRUE(MardoData->cities->Find(QStringLiteral("Boston, Massachusetts"), true, false, boston));
    TAveAreaLists members;
    // The average has one member, Boston, placed in the list at index 3 of the area lists.
    members[3] = {TAveArea{QStringLiteral("Boston, Massachusetts"), boston}};
    int average = -1;
    // The name starts with "Zz" and is typed below in lower case to pick this average in the city
    // dialog.
    ASSERT_TRUE(MardoData->userAves->AddNewAverage(QStringLiteral("Zz Boston Average"), members, average));
    // The page text before the refused picks, to show that they leave it unchanged.
    const QString oesPage = Text(screen->FOesDataMemo);

    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"toronto", "Data is only available for U.S. cities."},
        {"zz boston average", "Data is not available for user-defined areas.\rPlease select a different area."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        // Cleared each time, so that every refusal must show exactly its one message.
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
    // Filled in to show that a new destination clears the survey fields.
    screen->SourceEdit->setText(QStringLiteral("A survey"));
    recorder->posts.clear();
    // A partial name; the dialog resolves it to "Saint Louis, Missouri".
    PickDestination(QStringLiteral("saint louis, mis"));
    screen->OrgDataButton->click();
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("Saint Louis, Missouri"));
    EXPECT_EQ(screen->AreaNameLabel->text(), QStringLiteral("Saint Louis, Missouri"));
    // The St. Louis figures, including "median: None" and "US$ 0" for values the area lacks.
    EXPECT_TRUE(InOrder(Text(screen->FOesDataMemo),
                        {QStringLiteral("41180 ST. LOUIS"), QStringLiteral("84,020"), QStringLiteral("US$ 85,778"),
                         QStringLiteral("median: None"), QStringLiteral("US$ 0")}));
    EXPECT_TRUE(screen->SourceEdit->text().isEmpty());
    ASSERT_FALSE(recorder->posts.isEmpty());
    // The new destination is posted last, with a flush.
    EXPECT_EQ(recorder->posts.last().name, QStringLiteral("DestinationCityId"));
    EXPECT_TRUE(recorder->posts.last().flush);
}

// Its figures exist for single areas: the browse behind its city dialog
// offers no user-defined averages and no radius, as it does on other screens.
TEST_F(PrevWageScreen, ItsCityDialogBrowsesSingleAreasOnly)
{
    // Returns the captions of whichever of the radius, user-defined list and create buttons are
    // enabled in the browse menu behind a city dialog. The menu handler is armed inside the city
    // dialog's handler before BitBtn3 opens the menu; after the menu is cancelled, BitBtn2 closes
    // the city dialog.
    const auto offered = [](const std::function<void()>& openPicker) {
        QStringList enabled;
        WhenModal<TInpCityForm>(
            [&enabled](TInpCityForm* picker) {
                WhenModal<TBrowseMenu>(
                    [&enabled](TBrowseMenu* menu) {
                        for (QPushButton* button : {menu->RadiusButton, menu->ListUserDefButton, menu->CreateUserButton})
                            if (button->isEnabled())
                                enabled << button->text();
                        menu->CancelButton->click();
                    },
                    TModalEnd::MustClose);
                picker->BitBtn3->click();
                picker->BitBtn2->click();
            },
            TModalEnd::MustClose);
        openPicker();
        return enabled;
    };
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // On the analysis screen none of the three is offered.
    EXPECT_EQ(offered([screen] { screen->OrgDataButtonClick(); }), QStringList());

    form->CopyDataReceived(QStringLiteral("QVB 0"));
    Settle();
    ASSERT_EQ(form->TabIndex(), tabTwoCity);
    // On the two-city tab the radius and user-defined list buttons are enabled; the create button
    // is not.
    EXPECT_EQ(offered([this] { form->DestinationCity->trigger(); }),
              QStringList({QStringLiteral("Cities Within a &Radius of Another"), QStringLiteral("&User-Defined Averages")}));
}

// A new library location frees the wage data the screen shows: the main
// window goes back to its first tab.
TEST_F(PrevWageScreen, ANewLibraryLocationLeavesTheScreenForTheFirstTab)
{
    ASSERT_NE(OpenScreen(), nullptr);
    folder.CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), QStringLiteral("other"));
    ClearPathCaseCache();
    ScriptedFinder finder;
    finder.pick = folder.PathOf(QStringLiteral("other"));
    // Answering No to the question leaves the library and the screen where they were.
    presenter.Answer(mrNo);
    form->PlatformLocation->trigger();
    EXPECT_EQ(form->TabIndex(), tabImmigration) << "the location kept";
    EXPECT_NE(qobject_cast<TPrevWageForm*>(form->child), nullptr);

    presenter.Answer(mrYes);
    form->PlatformLocation->trigger();
    // The folder finder was asked only once: the No answer ended the first attempt before a folder
    // was asked for.
    ASSERT_EQ(finder.requests.size(), 1);
    // The stored library folder ends with a slash.
    EXPECT_EQ(PrevWageSession().LibraryFolder, folder.PathOf(QStringLiteral("other/")));
    EXPECT_EQ(form->TabIndex(), tabTwoCity);
    EXPECT_NE(qobject_cast<TTwoCityForm*>(form->child), nullptr);
}

TEST_F(PrevWageScreen, AnOccupationTheAreaLacksFallsBackToTheNationalAverage)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // An occupation with a description and national wages that the area
    // publishes neither by itself nor as its broad occupation.
    int32_t lacking = 0;
    // Stops at the first national SOC with a description that the destination lacks; 0 means none
    // was found, and the ASSERT below catches that.
    for (int i = 0; i < session->NationalOesRecords->Count() && !lacking; ++i) {
        const int32_t soc = session->NationalOesRecords->Rec(i)->socNumber;
        if (!DestinationHoldsSoc(soc) && FindSocDescription(soc) >= 0)
            lacking = soc;
    }
    ASSERT_NE(lacking, 0);
    // The position's SOC is set directly, and FillScreens rebuilds the pages from it.
    session->CurrentPosition.socNumber = lacking;
    presenter.Clear();
    screen->FillScreens();
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral(
                  "Cannot locate SOC data for this position in this area.  Defaulting to U.S. National Average.")});
    // The fallback replaces the destination itself with the national average, whose area shows as
    // "99 UNITED STATES".
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("United States Average"));
    EXPECT_TRUE(Text(screen->FOesDataMemo).contains(QStringLiteral("99 UNITED STATES"))) << lacking;
    EXPECT_TRUE(Text(screen->FOesDataMemo).contains(QString::number(lacking)));
}

TEST_F(PrevWageScreen, CopiesThePageShownAsRichText)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // Cleared so that the mime data read below can only come from the copy.
    QApplication::clipboard()->clear();
    form->CopyToClipboardItem->trigger();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasHtml());
    EXPECT_TRUE(copied->text().contains(QStringLiteral("Level IV (fully competent)")));
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("Now use the Edit-Paste feature in a spreadsheet or text editor.")});

    // The pop-up menu copies the view it was opened on.
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgSocDescription);
    // Emitting the signal opens the pop-up menu for this view; it is hidden again, and Copy1
    // copies the view the menu was opened for.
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
    ASSERT_TRUE(ShowActive(*form));
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgSurveyDescription);
    screen->FDotMemo->setFocus();
    // The cursor is put at the end, so Return adds one paragraph and the block count rises by
    // exactly one.
    screen->FDotMemo->moveCursor(QTextCursor::End);
    const int paragraphs = screen->FDotMemo->document()->blockCount();
    QTest::keyClick(screen->FDotMemo, Qt::Key_Return);
    EXPECT_EQ(screen->FDotMemo->document()->blockCount(), paragraphs + 1) << "a new paragraph of the user's";

    screen->PageControl->setCurrentIndex(TPrevWageForm::pgOesData);
    screen->FOesDataMemo->setFocus();
    // On the OES data page Return moves the focus on instead of editing.
    QTest::keyClick(screen->FOesDataMemo, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), screen->FOesDataMemo) << "on to the next control";
}

TEST_F(PrevWageScreen, ThePositionTitleIsReachedAndOpenedFromTheKeyboard)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ShowActive(*form));
    screen->OrgDataButton->setFocus();
    // Tab order: the position title comes right after the Change Area button.
    QTest::keyClick(screen->OrgDataButton, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), screen->pospaintbox) << "next after Change Area";

    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } keys[] = {{"Enter", Qt::Key_Return, Qt::NoModifier, true},
                {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier, true},
                {"Space", Qt::Key_Space, Qt::NoModifier, true},
                {"a letter", Qt::Key_A, Qt::NoModifier, false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        int pickers = 0;
        // Each key gets its own handler that counts and rejects any picker. The timer is deleted
        // afterwards, so that a key that opened nothing leaves no handler to catch a later dialog;
        // deleting a null pointer does nothing.
        const QPointer<QTimer> waiting = WhenModal<QDialog>(
            [&pickers](QDialog* picker) {
                ++pickers;
                picker->reject();
            },
            TModalEnd::MustClose);
        // Shown and activated again each time, since a closed picker may leave the activation
        // elsewhere.
        ASSERT_TRUE(ShowActive(*form));
        screen->pospaintbox->setFocus();
        QTest::keyClick(screen->pospaintbox, k.key, k.modifiers);
        Settle();
        delete waiting.data();
        EXPECT_EQ(pickers, k.opens ? 1 : 0);
        // (Back to the window, a window manager gives it the keys again.)
        EXPECT_EQ(form->focusWidget(), screen->pospaintbox) << "the focus stays on the title";
    }
    EXPECT_EQ(screen->pospaintbox->Title(), QStringLiteral("ACCOUNTANTS AND AUDITORS")) << "nothing chosen";
}

TEST_F(PrevWageScreen, CtrlPageDownTurnsThePagesAndCtrlTabChangesTheTab)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ShowActive(*form));
    screen->FOesDataMemo->setFocus();
    // Every page but the survey input, whose tab is never shown, and round
    // to the first again; back the other way.
    using P = TPrevWageForm;
    const struct {
        Qt::Key key;
        QList<int> pages;
    } turns[] = {{Qt::Key_PageDown, {P::pgJobZone, P::pgCensus, P::pgSocDescription, P::pgSurveyDescription,
                                     P::pgSurveyComparison, P::pgMethodology, P::pgOesData}},
                 {Qt::Key_PageUp, {P::pgMethodology, P::pgSurveyComparison}}};
    for (const auto& t : turns) {
        for (int page : t.pages) {
            SCOPED_TRACE(page);
            PressKey(t.key, Qt::ControlModifier);
            ASSERT_EQ(form->TabIndex(), tabImmigration);
            EXPECT_EQ(screen->PageControl->currentIndex(), page);
            // The focus must stay inside the page control, or the next key would act as a tab
            // change of the main window.
            EXPECT_TRUE(screen->PageControl->isAncestorOf(QApplication::focusWidget())) << "still inside the pages";
        }
    }

    // Ctrl+Tab leaves the pages for the next tab (round to the first).
    PressKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->TabIndex(), tabTwoCity);
    // Outside the pages, Ctrl+PageUp changes the tab too.
    screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ShowActive(*form));
    screen->OrgDataButton->setFocus();
    PressKey(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form->TabIndex(), tabComparisonList);
}

// Both print dialogs: the screen's and the billed report's.
TEST_F(PrevWageScreen, EachReportIsChosenByABoxOfItsPrintDialogs)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // Runs the shared check of print boxes against reports for both dialog classes of this screen.
    ExpectReportsMatchTheirBoxes(*screen, {PrinterFormClassOf<TCPrinterSetup>(), PrinterFormClassOf<TWageReportSetup>()});
}

TEST_F(PrevWageScreen, ThePrintDialogRemembersItsBoxesForTheRun)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    QList<bool> firstTicks;
    QList<bool> okEnabled;
    bool censusEnabled = true;
    WhenModal<TCPrinterSetup>(
        [&](TCPrinterSetup* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print Prevailing Wage Report"));
            for (QCheckBox* box : dialog->Options())
                firstTicks << box->isChecked();
            censusEnabled = dialog->PrintCensusDataCB->isEnabled();
            // OK prints something or cannot be pressed: a box that shows,
            // can be used and is ticked.
            okEnabled << dialog->OkButton->isEnabled();
            dialog->PrintCensusDataCB->setChecked(true); // disabled here
            okEnabled << dialog->OkButton->isEnabled();
            dialog->PrintCensusDataCB->setChecked(false);
            dialog->PrintSurvInpCB->setChecked(true); // never shown
            okEnabled << dialog->OkButton->isEnabled();
            dialog->PrintSurvInpCB->setChecked(false);
            dialog->PrintJobZoneCB->setChecked(true);
            okEnabled << dialog->OkButton->isEnabled();
            // BitBtn2 closes the dialog without printing, as its use as Cancel throughout these
            // tests shows.
            dialog->BitBtn2->click();
        },
        TModalEnd::MustClose);
    screen->PrintScreen();
    EXPECT_EQ(okEnabled, (QList<bool>{false, false, false, true}));
    // The dialog has eight boxes, and none is ticked on the first opening.
    EXPECT_EQ(firstTicks, QList<bool>(8, false)) << "nothing ticked the first time";
    EXPECT_FALSE(censusEnabled) << "no census page to print";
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
    // 150 lines are enough to fill three printed pages, checked below as pages 3 to 5.
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Survey line %1 of the position's description.").arg(i);
    screen->FDotMemo->setPlainText(lines.join(QLatin1Char('\n')));

    PrintWith(screen, [](TCPrinterSetup* dialog) {
        for (QCheckBox* box : {dialog->PrintOESDataCb, dialog->PrintOESDesCb, dialog->PrintDOTCb,
                               dialog->PrintJobZoneCB, dialog->ImmigrationMethodcb, dialog->Methodcb})
            box->setChecked(true);
    });
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(form->isEnabled());

    // One document per page of the screen, then the two methodologies, all
    // in the one file.
    const int immigrationMethod = PdfPageCount(DataPath(QStringLiteral("ZPCertMethod.pdf")));
    const int method = PdfPageCount(DataPath(QStringLiteral("ZDMethodUS.pdf")));
    EXPECT_GT(immigrationMethod, 0);
    // The screen's part is 6 pages: OES 1, SOC description 1, survey description 3, job zone 1.
    // For example, methodologies of 10 and 4 pages would give 20.
    EXPECT_EQ(PdfPageCount(Printed()), 6 + immigrationMethod + method);
    const QString oes = PrintedPages(1, 1);
    EXPECT_TRUE(InOrder(oes, {QStringLiteral("Prevailing Wage Analysis"), QStringLiteral("ACCOUNTANTS AND AUDITORS"),
                              QStringLiteral("Boston, Massachusetts"), QStringLiteral("OES Wage Data"),
                              QStringLiteral("Level I (entry level)"), QStringLiteral("51,471"),
                              QStringLiteral("US$ 33,810"), QStringLiteral("Data as of October 1, 2017"),
                              QStringLiteral("Page 1 of 6")}));
    EXPECT_TRUE(InOrder(PrintedPages(2, 2), {QStringLiteral("Crosswalk to SOC Dictionary"), QStringLiteral("Page 2 of 6")}));
    const QString survey = PrintedPages(3, 5);
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected << QStringLiteral("Survey line %1 of").arg(i);
    EXPECT_TRUE(InOrder(survey, expected)) << "no line lost at a page's end";
    EXPECT_TRUE(InOrder(survey, {QStringLiteral("Page 3 of 6"), QStringLiteral("Page 4 of 6"), QStringLiteral("Page 5 of 6")}));
    EXPECT_TRUE(InOrder(PrintedPages(6, 6), {QStringLiteral("Job Zone Four"), QStringLiteral("Page 6 of 6")}));
    // The stored documents go in as their own PDF pages, their text as text.
    EXPECT_EQ(PrintedPages(7, 6 + immigrationMethod + method).toStdString(),
              (StoredText(QStringLiteral("ZPCertMethod.pdf")) + StoredText(QStringLiteral("ZDMethodUS.pdf"))).toStdString());
    // The temporary print view is released once the print ends.
    EXPECT_EQ(screen->PrintMemo, nullptr);
}

// A company name of 60 characters, the most the personal header holds,
// in the footer of every page: shortened where it would run into the date
// centred beside it, never printed over it, and every word on the page.
TEST_F(PrevWageScreen, ALongCompanyNameInTheFooterKeepsClearOfTheDate)
{
    const QString company = QStringLiteral("Consolidated Compensation Analysts of North America, Limited");
    // Sixty characters, the most the personal header holds.
    ASSERT_EQ(company.size(), 60);
    PersonalHeader[pfCompany] = company;
    PersonalDefaultFile = false;
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    PrintWith(screen, [](TCPrinterSetup* dialog) {
        for (QCheckBox* box : {dialog->PrintOESDataCb, dialog->PrintOESDesCb, dialog->PrintDOTCb, dialog->PrintJobZoneCB})
            box->setChecked(true);
    });
    const QList<PdfPage> pages = PdfPages(Printed());
    // Four ticked pages of one page each.
    ASSERT_EQ(pages.size(), 4);
    for (qsizetype n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        EXPECT_TRUE(FooterWordsApart(pages[n]));
        const QString footer = FooterWords(pages[n]).join(QLatin1Char(' '));
        EXPECT_TRUE(footer.startsWith(QStringLiteral("Consolidated Compensation Analysts"))) << footer.toStdString();
        // The name is cut with "..." just before the date, and the page numbers count the four
        // pages.
        EXPECT_TRUE(footer.contains(QStringLiteral("... Data as of October 1, 2017 Page %1 of 4").arg(n + 1)))
            << footer.toStdString();
    }
    ResetPersonalHeader();
}

TEST_F(PrevWageScreen, TheReportVariables)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    screen->SourceEdit->setText(QStringLiteral("Pay Survey <2017>"));
    screen->PubDateEdit->setDate(QDate(2017, 3, 5));
    screen->NumEmpsEdit->SetValue(12345);
    // Builds a variable with just its id and strips the literal mark, so that the plain text can
    // be compared.
    const auto value = [screen](int id) {
        TVariable v;
        v.id = id;
        return WithoutLiteralMark(screen->ReportProcVariable(v));
    };
    // The survey fields typed above show in the answers: the date is written as "March 05, 2017"
    // and 12345 as "12,345". With no weighted average, 650 is "0", 670 and 671 are 189.00 and
    // 197.00, and 672 is "F". Unknown ids give empty text.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(value(c.id), c.text);
    }
    TVariable source;
    source.id = 651;
    // The source is marked literal, so typed characters such as "<2017>" print as typed.
    EXPECT_TRUE(IsLiteralText(screen->ReportProcVariable(source))) << "typed text prints as typed";

    // 52000.4 shows as "52,000". With a weighted average, 670 and 671 rise by 200 each, to 389.00
    // and 397.00, and 672 becomes "T".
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
    form->CopyDataReceived(QStringLiteral("QVB 0"));
    // Leaving the tab stores the fields in the session, which outlives the screen.
    Settle();
    EXPECT_EQ(session->SurveyFields.texts[0], QStringLiteral("Metro Pay Survey"));

    screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->SourceEdit->text(), QStringLiteral("Metro Pay Survey"));
    EXPECT_EQ(screen->WAveEdit->Value(), 61000);
    EXPECT_EQ(screen->SurvEffectiveDate->date(), QDate(2017, 7, 1));
    form->CopyDataReceived(QStringLiteral("QVB 0"));
    Settle();

    // A different destination starts the fields afresh: empty source, zero average, and today's
    // date.
    screen = OpenScreen("Saint Louis, Missouri");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->SourceEdit->text().isEmpty());
    EXPECT_EQ(screen->WAveEdit->Value(), 0);
    EXPECT_EQ(screen->SurvEffectiveDate->date(), QDate::currentDate());
}

TEST_F(PrevWageScreen, ExportsItsPagesAndBothMethodologiesThroughItsEmailForm)
{
    UserFolderEnvironment env(folder.Path());
    // The mail client commands are replaced for the test and emptied again at its end.
    SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), QString()});
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(form->ExportToPDF->isEnabled());
    EXPECT_TRUE(form->EMailCurrentScreen->isEnabled());

    QStringList files;
    WhenModal<TfrmPrevWageEmail>(
        [&](TfrmPrevWageEmail* email) {
            EXPECT_EQ(email->windowTitle(), QStringLiteral("Export to PDF"));
            // By the time the e-mail form opens, the progress window has already gone.
            EXPECT_EQ(BarWaitForm(), nullptr) << "the progress window has gone";
            files = email->Attachments;
            ASSERT_EQ(files.size(), 6);
            const QStringList names = {QStringLiteral("ZDOesData.pdf"), QStringLiteral("ZDJobZone.pdf"),
                                       QStringLiteral("ZDSOCDesc.pdf"), QStringLiteral("ZDSurveyDesc.pdf")};
            const QStringList firstLines = {QStringLiteral("OES Wage Data"), QStringLiteral("Job Zone Four"),
                                            QStringLiteral("Crosswalk to SOC"), QStringLiteral("ACCOUNTANTS AND AUDITORS")};
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(names[i].toStdString());
                // The four page files are written to the user's temporary folder under fixed
                // names, in this order.
                EXPECT_EQ(files[i], UserTempFolder() + names[i]);
                EXPECT_TRUE(InOrder(PdfText(files[i]), {QStringLiteral("Prevailing Wage Analysis"), firstLines[i],
                                                        QStringLiteral("Page 1 of 1")}));
                // 612 by 792 points is the US Letter page size.
                EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {files[i]}).contains(QStringLiteral("612 x 792 pts")));
                EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), files[i]})
                                .contains(QStringLiteral("Qel Brenmoor")));
            }
            // The two methodologies are attached from the data folder as they are, not copied.
            EXPECT_EQ(files[4], DataPath(QStringLiteral("ZPCertMethod.pdf")));
            EXPECT_EQ(files[5], DataPath(QStringLiteral("ZDMethodUS.pdf")));
            // The first box is a named member; the others are found by name.
            const QList<QCheckBox*> boxes = {email->cbAttachment1,
                                             AttachmentBox(email, "CensusData"),
                                             AttachmentBox(email, "SOCDesc"),
                                             AttachmentBox(email, "DOTDesc"),
                                             AttachmentBox(email, "ZpCertMethod"),
                                             AttachmentBox(email, "ZDMethodUS")};
            QStringList captions;
            for (QCheckBox* box : boxes)
                captions << box->text();
            EXPECT_EQ(captions, (QStringList{QStringLiteral("OES Data"), QStringLiteral("Job Zone"),
                                             QStringLiteral("SOC Description"), QStringLiteral("Survey Description"),
                                             QStringLiteral("Immigration Analysis Methodology"),
                                             QStringLiteral("Methodology")}));
            EXPECT_TRUE(email->cbAttachment1->isChecked()) << "the OES data alone at first";
            EXPECT_FALSE(AttachmentBox(email, "DOTDesc")->isChecked());
            // The survey description box is ticked before closing, to show below that the form
            // remembers it.
            AttachmentBox(email, "DOTDesc")->click();
            email->btnClose->click();
        },
        TModalEnd::MustClose);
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
            surveyTicked = AttachmentBox(email, "DOTDesc")->isChecked();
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
    // Removing this file from the sibling folder makes writing a page fail partway through the
    // export.
    QFile::remove(folder.PathOf(QStringLiteral("zudodida/ZideZore.Prt")));
    ClearPathCaseCache();
    bool offered = false;
    const QPointer<QTimer> watch = WhenModal<TfrmPrevWageEmail>([&](TfrmPrevWageEmail* email) {
        offered = true;
        email->reject();
    });
    // SendEmail(true) throws; the checks after it show that the progress window, the disabled
    // windows and the print view have all been cleaned up on the way out.
    EXPECT_ANY_THROW(screen->SendEmail(true));
    // Disarmed, so that the unused handler cannot catch a later dialog.
    delete watch.data();
    EXPECT_FALSE(offered);
    EXPECT_EQ(BarWaitForm(), nullptr);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_EQ(screen->PrintMemo, nullptr);
}

// ------------------------------------------------ census and survey pages

// Lets the page's request run until it shows the page or a notice.
template <class Page>
bool WaitUntilShown(Page* page)
{
    // A local event loop runs until the page signals Shown, or until 20 s pass; the result tells
    // which of the two ended it.
    bool shown = false;
    QEventLoop loop;
    // The loop is the connection's context, so the connection is dropped when the loop goes out of
    // scope.
    QObject::connect(page, &Page::Shown, &loop, [&] {
        shown = true;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return shown;
}

ScriptedAnswer HtmlAnswer(const QByteArray& body)
{
    ScriptedAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = body;
    return answer;
}

TEST_F(PrevWageScreen, TheCensusPageShowsTheReportForTheDestinationAndPosition)
{
    std::atomic<bool> release{false};
    // Holds the answer back, checking the flag every 10 ms, until the test releases it, so that
    // the wait label and the progress bar can be seen while the request is outstanding.
    webServer.SetHandler([&](const RecordedRequest&) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return HtmlAnswer("<html><body><h1>Census Report</h1><p>Population of the area: 4,628,910</p>"
                          "<a href=\"/more?x=1\">More figures</a></body></html>");
    });
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgCensus);
    // While the service works: the wait label and the progress bar.
    ASSERT_TRUE(webServer.WaitForRequests(1));
    EXPECT_TRUE(screen->CensusWaitLbl->isVisible());
    EXPECT_EQ(screen->CensusWaitLbl->text(),
              QStringLiteral("Please be patient. Depending on the speed of your Internet connection, this web site may "
                             "take several minutes to load."));
    EXPECT_TRUE(screen->CensusProgressbar->isVisible());
    EXPECT_EQ(screen->CensusProgressbar->value(), 0);
    // Releases the held answer, and the page then goes on to show.
    release = true;
    ASSERT_TRUE(WaitUntilShown(screen->CensusPage));

    EXPECT_TRUE(InOrder(Text(screen->CensusWebBrowser), {QStringLiteral("Census Report"),
                                                         QStringLiteral("Population of the area: 4,628,910")}));
    EXPECT_FALSE(screen->CensusWaitLbl->isVisible());
    EXPECT_TRUE(screen->CensusWaitLbl->text().isEmpty());
    EXPECT_FALSE(screen->CensusProgressbar->isVisible());
    EXPECT_EQ(screen->CensusProgressbar->value(), 100);
    const RecordedRequest request = webServer.Requests().constFirst();
    // The job number comes from the position library's record of the current position. The request
    // carries it with the destination's city code and an empty account id.
    const int jobNumber =
        ParsePositionRec(session->PositionLibrary.PosRecFromPosId(session->CurrentPosition.recordNumber)).jobNumber;
    EXPECT_EQ(request.target, QStringLiteral("/dvdclientservices/report/zdcensus?qelcityid=%1&qelJobId=%2&accountid="
                                             "&subscriptioncode=ZENTRIMO-PW")
                                  .arg(DestCityRec.cityCode)
                                  .arg(jobNumber)
                                  .toLatin1());
    EXPECT_GT(jobNumber, 0);

    // Its links open in the browser, relative to the page.
    opened.clear();
    // A relative link is resolved against the page's server, so "/more?x=1" opens on the loopback
    // server.
    Q_EMIT screen->CensusWebBrowser->anchorClicked(QUrl(QStringLiteral("/more?x=1")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], webServer.Url(QStringLiteral("/more?x=1")));

    // Leaving and choosing the page again asks again.
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgOesData);
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgCensus);
    ASSERT_TRUE(WaitUntilShown(screen->CensusPage));
    EXPECT_EQ(webServer.Requests().size(), 2);
}

TEST_F(PrevWageScreen, TheCensusPageNoticesWhatWentWrong)
{
    // A short timeout, so that the "slow" case ends in its notice within the test.
    session->WebPageTimeout = std::chrono::milliseconds(1500);
    // Which case the server plays is read from ZT_CENSUS_CASE: "slow" never answers a census
    // request, "error" answers with status 500, and any other value gets a plain page.
    webServer.SetHandler([](const RecordedRequest& request) {
        ScriptedAnswer answer = HtmlAnswer("<p>census</p>");
        if (request.target.contains("qelcityid=") && QByteArray(qgetenv("ZT_CENSUS_CASE")) == "slow")
            answer.never = true;
        else if (QByteArray(qgetenv("ZT_CENSUS_CASE")) == "error")
            answer.status = 500;
        return answer;
    });
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // A port with nothing listening on it: the request fails to connect and never reaches the
    // server, so that case counts 0 requests.
    const ClosedPort closed;
    const QString closedBase = QStringLiteral("http://127.0.0.1:%1").arg(closed.Port());
    const auto plain = [](const QString& notice) {
        QTextDocument document;
        document.setHtml(notice);
        return document.toPlainText();
    };
    const int stateIdx = DestCityRec.stateIdx;
    const uint16_t stateCode = MardoData->states->Rec(stateIdx)->code;
    struct Case {
        const char* what;
        QString base;
        uint16_t state;
        QString notice;
        // The counts add up over the cases: 0, then 1 and 2, and Puerto Rico adds none because its
        // notice needs no request.
        int requests; // the server's count afterwards
    } cases[] = {
        {"server down", closedBase, stateCode, CensusNotice::NoConnection, 0},
        {"slow", webServer.Base(), stateCode, CensusNotice::TimedOut, 1},
        {"error", webServer.Base(), stateCode, CensusNotice::NoServer, 2},
        {"Puerto Rico", webServer.Base(), 72, CensusNotice::Territories, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("ZT_CENSUS_CASE", c.what);
        Setting::CensusServiceURL.Write(c.base);
        // The destination's state record is given the case's code directly; it is restored after
        // the loop.
        MardoData->states->Rec(stateIdx)->code = c.state;
        // The state of the area searched last (a candidate "Change Area"
        // turned down, say) decides nothing: the destination's own does.
        session->LastAreaStateCode = c.state == 72 ? stateCode : 72;
        // Switching away and back starts a new fetch for each case.
        screen->PageControl->setCurrentIndex(TPrevWageForm::pgOesData);
        screen->PageControl->setCurrentIndex(TPrevWageForm::pgCensus);
        if (c.state == 72) {
            // Shown at once, without asking the service or waiting.
            EXPECT_FALSE(screen->CensusWaitLbl->isVisible());
            EXPECT_FALSE(screen->CensusProgressbar->isVisible());
            EXPECT_FALSE(screen->CensusPage->Loading());
        } else {
            ASSERT_TRUE(WaitUntilShown(screen->CensusPage));
        }
        EXPECT_EQ(Text(screen->CensusWebBrowser), plain(c.notice));
        EXPECT_FALSE(screen->CensusWaitLbl->isVisible());
        EXPECT_FALSE(screen->CensusProgressbar->isVisible());
        EXPECT_EQ(webServer.Requests().size(), c.requests);
        EXPECT_TRUE(presenter.Boxes().isEmpty()) << "notices stay in the page";
    }

    // A territory's notice while a fetch is under way: the wait ends with it.
    qputenv("ZT_CENSUS_CASE", "slow");
    MardoData->states->Rec(stateIdx)->code = stateCode;
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgOesData);
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgCensus);
    // The third request is the slow one, still unanswered, shown by the busy cursor.
    ASSERT_TRUE(webServer.WaitForRequests(3));
    ASSERT_EQ(screen->CensusPage->cursor().shape(), Qt::BusyCursor);
    MardoData->states->Rec(stateIdx)->code = 72;
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgOesData);
    // The territory's notice replaces the pending fetch at once and puts the arrow cursor back.
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgCensus);
    EXPECT_EQ(Text(screen->CensusWebBrowser), plain(CensusNotice::Territories));
    EXPECT_EQ(screen->CensusPage->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(screen->CensusWaitLbl->isVisible());
    qunsetenv("ZT_CENSUS_CASE");
    MardoData->states->Rec(stateIdx)->code = stateCode;
}

// Whatever the census service sends, the screen keeps answering: every page
// of the hostile corpus (deep nesting of each kind, many siblings, words
// that never end, bytes that are no text, many and huge images, tags of
// very many attributes, letters under thousands of marks, lines, tabs and
// separators by the hundred thousand), tables nested 40 deep and a flat
// table of 3.9 MB (just under the answer bound) show without holding the
// event loop, and the page shown is laid out again at a new width (the
// window resized) without holding it either.
// The bound catches a freeze, not a slow machine: it holds under the
// sanitizers; the speed itself is a benchmark's.
TEST_F(PrevWageScreen, TheCensusPageKeepsTheScreenAnsweringWhateverItsPage)
{
    QByteArray nested = "<html><body>";
    // Forty tables, each opened inside the previous one's first cell, each cell labelled with its
    // level; the closing loop adds a "beside" cell at every level.
    for (int level = 1; level <= 40; ++level)
        nested += "<table border=\"1\"><tr><td>level " + QByteArray::number(level) + " ";
    for (int level = 40; level >= 1; --level)
        nested += "</td><td>beside</td></tr></table>";
    nested += "</body></html>";
    QByteArray large = "<html><body><table border=\"1\">";
    // Rows are added until the page reaches 3,900,000 bytes; the closing tags follow.
    for (int row = 0; large.size() < 3'900'000; ++row)
        large += "<tr><td>Row " + QByteArray::number(row) + "</td><td>population 4,628,910</td></tr>\n";
    large += "</table></body></html>";
    QList<THostilePage> pages = HostilePageCorpus();
    pages.append({"tables nested 40 deep", nested, "level 40"});
    pages.append({"a table of 3.9 MB", large, "Row 2000 population"});
    // An atomic pointer, since the handler reads it while the test changes it between pages.
    std::atomic<const QByteArray*> page{&nested};
    webServer.SetHandler([&](const RecordedRequest&) { return HtmlAnswer(*page.load()); });
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    for (const THostilePage& c : pages) {
        SCOPED_TRACE(c.name);
        page = &c.body;
        // The longest time the event loop went without running a timer.
        QElapsedTimer sinceTick;
        qint64 longestStall = 0;
        QTimer ticks;
        // Every 5 ms tick records the time since the previous tick; the largest gap is how long
        // the event loop went without running timers.
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceTick.restart());
        });
        // Switching to another page first makes the census page start a new fetch; the stall clock
        // starts just before the switch.
        screen->PageControl->setCurrentIndex(TPrevWageForm::pgOesData);
        sinceTick.start();
        ticks.start(5);
        screen->PageControl->setCurrentIndex(TPrevWageForm::pgCensus);
        ASSERT_TRUE(WaitUntilShown(screen->CensusPage));
        // Each wait lets layout run: first at the page's width, then 80 narrower, then back at
        // full width.
        QTest::qWait(50);
        const QSize size = form->size();
        form->resize(size.width() - 80, size.height());
        QTest::qWait(50);
        form->resize(size);
        QTest::qWait(50);
        // Another page tab answers at once.
        screen->PageControl->setCurrentIndex(TPrevWageForm::pgJobZone);
        QTest::qWait(50);
        ticks.stop();
        EXPECT_EQ(screen->PageControl->currentIndex(), TPrevWageForm::pgJobZone);
        EXPECT_TRUE(Text(screen->CensusWebBrowser).contains(QString::fromUtf8(c.shows)));
        EXPECT_LT(longestStall, 3000) << "ms without an event";
        // The stall is recorded under the page's name, with spaces turned into underscores, e.g.
        // "a_table_of_3.9_MB_stall_ms".
        RecordProperty(QByteArray(c.name).replace(' ', '_').toStdString() + "_stall_ms", int(longestStall));
    }
    // The last page shown is the large table, whose text ends with a note that it was shortened.
    EXPECT_TRUE(Text(screen->CensusWebBrowser).endsWith(QStringLiteral("it was shortened.")));
}

// File, Exit while census pages load: the user went back and forth between
// the page and another six times, and each answer is the page that kept
// the parser busiest. The program ends at once all the same; the pages'
// threads are joined, never left running.
// The bound catches a program that waits for its pages (it used to wait
// for minutes), not a slow machine.
TEST_F(PrevWageScreen, FileExitEndsTheProgramWhilePagesLoad)
{
    const QList<THostilePage> corpus = HostilePageCorpus();
    // The corpus page named here is the one chosen to keep the parser busy in every load.
    const auto slowest = std::find_if(corpus.begin(), corpus.end(), [](const THostilePage& page) {
        return QByteArray(page.name) == "many attributes closed far away";
    });
    ASSERT_NE(slowest, corpus.end());
    webServer.SetHandler([&](const RecordedRequest&) { return HtmlAnswer(slowest->body); });
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    for (int load = 1; load <= 6; ++load) {
        screen->PageControl->setCurrentIndex(TPrevWageForm::pgOesData);
        screen->PageControl->setCurrentIndex(TPrevWageForm::pgCensus);
        // The server must have received this load's request before the next switch.
        ASSERT_TRUE(webServer.WaitForRequests(load));
        // The whole answer has come: the page is being read, not fetched.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->CensusProgressbar->value() == 100; }, 10000));
    }
    QElapsedTimer exiting;
    exiting.start();
    form->ExitItem->trigger();
    // As the program's main() ends once the window has closed.
    form.reset();
    EXPECT_LT(exiting.elapsed(), 3000) << "ms from File, Exit to the end";
    RecordProperty("exit_ms", int(exiting.elapsed()));
}

TEST_F(PrevWageScreen, TheSurveyPageLoadsOnceAndOpensInTheBrowser)
{
    webServer.SetHandler([](const RecordedRequest&) {
        // The &amp; in the href makes the link target "survey?id=7&x=a b".
        return HtmlAnswer("<html><body><h2>Salary Surveys</h2><a href=\"survey?id=7&amp;x=a b\">Survey 7</a>"
                          "</body></html>");
    });
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgSurveyComparison);
    ASSERT_TRUE(WaitUntilShown(screen->SurveyPage));
    EXPECT_TRUE(Text(screen->SRBrowser).startsWith(QStringLiteral("Salary Surveys")));
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgOesData);
    screen->PageControl->setCurrentIndex(TPrevWageForm::pgSurveyComparison);
    // Coming back to the page does not fetch again; the single request is checked below.
    Settle();
    ASSERT_EQ(webServer.Requests().size(), 1) << "loaded once";
    EXPECT_EQ(webServer.Requests()[0].target, QByteArray("/surveys/index.cfm"));

    opened.clear();
    // The label opens the index page itself in the browser.
    screen->Label1->Click();
    Q_EMIT screen->SRBrowser->anchorClicked(QUrl(QStringLiteral("survey?id=7&x=a b")));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], webServer.Url(QStringLiteral("/surveys/index.cfm")));
    // The relative link is resolved against "/surveys/", and the space is encoded as %20.
    EXPECT_EQ(opened[1].toString(QUrl::FullyEncoded), webServer.Base() + QStringLiteral("/surveys/survey?id=7&x=a%20b"));
    EXPECT_TRUE(screen->Label1->text().contains(QStringLiteral(">Click here to open this webpage in an external browser.<")));
}

TEST_F(PrevWageScreen, PrintsTheCensusPageWhileItShows)
{
    webServer.SetHandler([](const RecordedRequest&) {
        return HtmlAnswer("<html><body><h1>Census Report</h1><p>Median household income: 79,018</p></body></html>");
    });
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    bool enabledElsewhere = true;
    WhenModal<TCPrinterSetup>(
        [&](TCPrinterSetup* dialog) {
            // The census box is enabled only while the census page is shown.
            enabledElsewhere = dialog->PrintCensusDataCB->isEnabled();
            dialog->BitBtn2->click();
        },
        TModalEnd::MustClose);
    screen->PrintScreen();
    EXPECT_FALSE(enabledElsewhere) << "not on the census page";

    screen->PageControl->setCurrentIndex(TPrevWageForm::pgCensus);
    ASSERT_TRUE(WaitUntilShown(screen->CensusPage));
    PrintWith(screen, [](TCPrinterSetup* dialog) {
        EXPECT_TRUE(dialog->PrintCensusDataCB->isEnabled());
        dialog->PrintOESDataCb->setChecked(true);
        dialog->PrintCensusDataCB->setChecked(true);
        dialog->PrintOESDesCb->setChecked(true);
    });
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    // Three pages, printed in the dialog's order: OES data, census, then SOC description.
    EXPECT_EQ(PdfPageCount(Printed()), 3);
    EXPECT_TRUE(PrintedPages(1, 1).contains(QStringLiteral("OES Wage Data")));
    EXPECT_TRUE(InOrder(PrintedPages(2, 2), {QStringLiteral("Census Report"), QStringLiteral("Median household income: 79,018")}));
    EXPECT_TRUE(PrintedPages(3, 3).contains(QStringLiteral("Crosswalk to SOC Dictionary")));
}

// ------------------------------------------------------ the wage report

// Ctrl+F11 as the main window passes a typed key on to the screen (the
// routing itself is the main window's, tested with its own keys).
void PressCtrlF11(TPrevWageForm* screen)
{
    // The handler is called on the screen directly, with Ctrl held, as the main window does for a
    // typed key.
    int key = Qt::Key_F11;
    screen->FormKeyUp(screen, key, Qt::ControlModifier);
}

// Ctrl+F11 typed on the screen opens the dialog once: the key released,
// handled by the screen and gone on to the main window after the dialog
// has closed, is not taken a second time.
TEST_F(PrevWageScreen, CtrlF11OpensTheWageReportDialogOnce)
{
    ASSERT_NE(OpenScreen(), nullptr);
    ASSERT_TRUE(ShowActive(*form));
    int shown = 0;
    QPointer<QTimer> again;
    WhenModal<TWageReportSetup>(
        [&](TWageReportSetup* dialog) {
            ++shown;
            // A second handler is armed inside the first; if the key were taken a second time, the
            // count would reach 2.
            again = WhenModal<TWageReportSetup>([&shown](TWageReportSetup* second) {
                ++shown;
                second->reject();
            });
            dialog->reject();
        },
        TModalEnd::MustClose);
    // keyClick sends both the press and the release, so the released key reaches the main window
    // after the dialog has closed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11, Qt::ControlModifier);
    Settle();
    delete again.data();
    EXPECT_EQ(shown, 1);
}

TEST_F(PrevWageScreen, TheWageReportDialog)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    QStringList captions;
    QList<bool> ticked, enabled;
    QString emptyPhone, typedPhone, state;
    QStringList answers;
    WhenModal<TWageReportSetup>(
        [&](TWageReportSetup* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Wage Report Setup"));
            EXPECT_EQ(dialog->HeadingLabel->text(), QStringLiteral("Print Prevailing Wage Report"));
            EXPECT_EQ(dialog->HeadingLabel->font().pixelSize(), 17);
            for (QCheckBox* box : dialog->Options()) {
                captions << box->text();
                ticked << box->isChecked();
                enabled << box->isEnabled();
            }
            EXPECT_TRUE(dialog->OkButton->isEnabled()) << "the bill always prints";
            emptyPhone = dialog->PhoneEdit->displayText();
            dialog->PhoneEdit->setFocus();
            // The cursor is put at the start of the phone mask, so the typed digits fill it from
            // the left.
            dialog->PhoneEdit->setCursorPosition(0);
            QTest::keyClicks(dialog->PhoneEdit, QStringLiteral("6175551234x12"));
            typedPhone = dialog->PhoneEdit->displayText();
            // Typing "mas" leaves "MA" in the state field.
            QTest::keyClicks(dialog->StateEdit, QStringLiteral("mas"));
            state = dialog->StateEdit->text();
            // Enter moves on instead of printing.
            dialog->CityEdit->setFocus();
            // Return in the city field moves to the state field and keeps the dialog open.
            QTest::keyClick(dialog->CityEdit, Qt::Key_Return);
            EXPECT_EQ(dialog->focusWidget(), dialog->StateEdit);
            EXPECT_TRUE(dialog->isVisible());
            // Ids 620 to 640 give 21 answers, so index = id - 620. For example, index 5 is id 625,
            // the phone, and index 6 is id 626, the fax with its empty mask.
            for (int id = 620; id <= 640; ++id)
                answers << dialog->WageRepRetStr(id);
            dialog->BitBtn2->click();
        },
        TModalEnd::MustClose);
    PressCtrlF11(screen);
    EXPECT_FALSE(screen->PrintingWageReport);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Print OES Data"), QStringLiteral("Print Census Data"),
                                     QStringLiteral("Print SOC Description"), QStringLiteral("Print Survey Description"),
                                     QStringLiteral("Print Survey Input"), QStringLiteral("Print Methodology"),
                                     QStringLiteral("Print Immigration Analysis Methodology"),
                                     QStringLiteral("Print Job Zone"), QStringLiteral("Print OES Job Matching"),
                                     QStringLiteral("Print Frequently Asked Questions"),
                                     QStringLiteral("Print About Qel")}));
    // Only the last box, About, is ticked on the first opening.
    EXPECT_EQ(ticked, (QList<bool>{false, false, false, false, false, false, false, false, false, false, true}));
    // Census: not its page; methodology: no weighted average; the added
    // boxes and the survey description: never.
    EXPECT_EQ(enabled, (QList<bool>{true, false, true, false, true, false, true, true, false, false, false}));
    EXPECT_EQ(emptyPhone, QStringLiteral("(   )    -                 "));
    EXPECT_EQ(typedPhone, QStringLiteral("(617) 555-1234x12          "));
    EXPECT_EQ(state, QStringLiteral("MA"));
    ASSERT_EQ(answers.size(), 21);
    EXPECT_EQ(answers[5], typedPhone);
    EXPECT_EQ(answers[6], emptyPhone);
    EXPECT_EQ(answers[12], QStringLiteral("-0"));
    EXPECT_EQ(answers[13], QStringLiteral("F"));

    // The next billed report: the details are back, the invoice number is
    // not; the variables of the optional address lines.
    WhenModal<TWageReportSetup>(
        [&](TWageReportSetup* dialog) {
            EXPECT_EQ(dialog->PhoneEdit->displayText(), typedPhone);
            EXPECT_EQ(dialog->FaxEdit->displayText(), emptyPhone) << "untouched: the empty mask";
            EXPECT_EQ(dialog->StateEdit->text(), QStringLiteral("MA"));
            // The invoice number typed before is not kept; the other details come back.
            EXPECT_TRUE(dialog->InvNumEdit->text().isEmpty());
            struct Case {
                const char* address2;
                const char* country;
                const char* offset;
            } cases[] = {{"", "", "-0"}, {"Suite 5", "", "--50"}, {"", "Canada", "--50"}, {"Suite 5", "Canada", "--100"}};
            for (const Case& c : cases) {
                dialog->Address2Edit->setText(QString::fromLatin1(c.address2));
                dialog->CountryEdit->setText(QString::fromLatin1(c.country));
                EXPECT_EQ(dialog->WageRepRetStr(632), QString::fromLatin1(c.offset));
                EXPECT_EQ(dialog->WageRepRetStr(633), *c.address2 ? QStringLiteral("T") : QStringLiteral("F"));
                EXPECT_EQ(dialog->WageRepRetStr(635), *c.country ? QStringLiteral("T") : QStringLiteral("F"));
                EXPECT_EQ(dialog->WageRepRetStr(634), QString::fromLatin1(c.address2));
                EXPECT_EQ(dialog->WageRepRetStr(636), QString::fromLatin1(c.country));
            }
            // An invoice number is typed and the dialog cancelled, which must not carry the number
            // over to the next time.
            dialog->InvNumEdit->setText(QStringLiteral("X"));
            dialog->BitBtn2->click();
        },
        TModalEnd::MustClose);
    PressCtrlF11(screen);
    // The ordinary print dialog is back for the next print.
    WhenModal<TCPrinterSetup>(
        [](TCPrinterSetup* dialog) {
            // The next ordinary print opens the plain print dialog, not the billed one.
            EXPECT_EQ(qobject_cast<TWageReportSetup*>(dialog), nullptr);
            dialog->BitBtn2->click();
        },
        TModalEnd::MustClose);
    screen->PrintScreen();
}

TEST_F(PrevWageScreen, TheBilledReportPrintsItsDocumentsAndThenBillsOnce)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // A failed print puts a fresh printer in place: asked for each time.
    const auto bill = [&](const QString& output, bool fails) {
        // Set before each call, since a failed print puts a fresh printer in place.
        Printer().setOutputFormat(QPrinter::PdfFormat);
        Printer().setOutputFileName(output);
        WhenModal<TWageReportSetup>(
            [](TWageReportSetup* dialog) {
                const std::pair<QLineEdit*, QString> fields[] = {
                    {dialog->FNameEdit, QStringLiteral("Renée")},
                    {dialog->LNameEdit, QStringLiteral("O'Brien")},
                    {dialog->TitleEdit, QStringLiteral("HR Director")},
                    {dialog->CompanyEdit, QStringLiteral("Smith, \"Jones\" & Co")},
                    {dialog->AddressEdit, QStringLiteral("100 Main St")},
                    {dialog->CityEdit, QStringLiteral("Boston")},
                    {dialog->StateEdit, QStringLiteral("MA")},
                    {dialog->ZipEdit, QStringLiteral("02108")},
                    {dialog->EmailEdit, QStringLiteral("renee@example.com")},
                    {dialog->InvNumEdit, QStringLiteral("INV-1001")},
                };
                for (const auto& [field, text] : fields)
                    field->setText(text);
                dialog->PrintOESDataCb->setChecked(true);
                dialog->PrintJobZoneCB->setChecked(true);
                dialog->OkButton->click();
            },
            TModalEnd::MustClose);
        // The failure is left to the caller, as the program's handler of
        // exceptions takes it.
        if (fails)
            EXPECT_ANY_THROW(PressCtrlF11(screen));
        else
            PressCtrlF11(screen);
    };
    // The three invoice paths, read before anything is billed.
    const QStringList files = Invoices();

    // A print that fails bills nothing.
    bill(QStringLiteral("/proc/no-such-folder/billed.pdf"), true);
    for (const QString& file : files)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    presenter.Clear();

    bill(folder.PathOf(QStringLiteral("printed.pdf")), false);
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    // The bill, the title page, the OES page, the job zone, the about
    // document and the job zone once more; nothing else.
    const int about = PdfPageCount(DataPath(QStringLiteral("ZpCertAboutQel.pdf")));
    EXPECT_GT(about, 0);
    // The bill, title page, OES page and job zone, then the About pages and the job zone once
    // more. The page numbers count only the screen's documents: three in all.
    EXPECT_EQ(PdfPageCount(Printed()), 5 + about);
    EXPECT_TRUE(InOrder(PrintedPages(1, 1),
                        {QStringLiteral("Invoice"), QStringLiteral("INV-1001"), QStringLiteral("Bill To:"),
                         QStringLiteral("Renée O'Brien"), QStringLiteral("HR Director"),
                         QStringLiteral("Smith, \"Jones\" & Co"), QStringLiteral("100 Main St"),
                         QStringLiteral("Boston, MA 02108"), QStringLiteral("Phone:"),
                         QStringLiteral("renee@example.com"), QStringLiteral("Prevailing wage report"),
                         QStringLiteral("189.00"), QStringLiteral("ACCOUNTANTS AND AUDITORS"),
                         QStringLiteral("Boston, Massachusetts"), QStringLiteral("8.00"), QStringLiteral("Total"),
                         QStringLiteral("197.00")}));
    EXPECT_TRUE(InOrder(PrintedPages(2, 2),
                        {QStringLiteral("Prevailing Wage Report"), QStringLiteral("ACCOUNTANTS AND AUDITORS"),
                         QStringLiteral("Prepared for"), QStringLiteral("Renée O'Brien"),
                         QStringLiteral("Smith, \"Jones\" & Co"), QStringLiteral("Invoice # INV-1001")}));
    EXPECT_TRUE(InOrder(PrintedPages(3, 3), {QStringLiteral("OES Wage Data"), QStringLiteral("Page 1 of 3")}));
    EXPECT_TRUE(InOrder(PrintedPages(4, 4), {QStringLiteral("Job Zone Four"), QStringLiteral("Page 2 of 3")}));
    EXPECT_EQ(PrintedPages(5, 4 + about).toStdString(), StoredText(QStringLiteral("ZpCertAboutQel.pdf")).toStdString())
        << "each page as it is stored";
    EXPECT_TRUE(InOrder(PrintedPages(5 + about, 5 + about), {QStringLiteral("Job Zone Four"), QStringLiteral("Page 3 of 3")}));

    // One record in each of the three files.
    const QByteArray record = TestFolder::ReadFile(files[0]);
    EXPECT_TRUE(record.startsWith("\"INV-1001\",\"Smith, \"\"Jones\"\" & Co\",\"100 Main St\",\"Boston\",\"MA\","
                                  "\"02108\",\"(   )    -\",\"(   )    -\",\"renee@example.com\",\"Ren\xe9" "e\",\"O'Brien\","
                                  "\"HR Director\",\"\",\"\",\"0\",\"\",\"\",\"0\",\"0\",\"0\",\"ACCOUNTANTS AND AUDITORS\","
                                  "\"Boston, Massachusetts\",\"\","))
        << record.constData();
    EXPECT_TRUE(record.endsWith(",\"197.00\",\"" + QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toLatin1() +
                                "\"\r\n"));
    // Exactly one CRLF, so the file holds one record.
    EXPECT_EQ(record.count("\r\n"), 1);
    // The other two files hold the same bytes.
    for (const QString& file : files.mid(1))
        EXPECT_EQ(TestFolder::ReadFile(file), record) << file.toStdString();
}

// The invoice records are one line each in Windows-1252: lines pasted into
// a field join into one (on the bill too), and characters the code page
// cannot hold are refused at OK, naming the field.
TEST_F(PrevWageScreen, TheBillsFieldsStayOnOneLineInTheInvoiceFilesCodePage)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(folder.PathOf(QStringLiteral("printed.pdf")));
    QString company, companyOnBill;
    bool openAfterRefusal = false;
    QWidget* focusAfterRefusal = nullptr;
    QLineEdit* city = nullptr;
    WhenModal<TWageReportSetup>(
        [&](TWageReportSetup* dialog) {
            city = dialog->CityEdit;
            // The pasted CR, LF, tab and final LF each become one blank, giving "Smith & Co
            // Billing Dept. ". The trailing blank is trimmed in the record.
            QApplication::clipboard()->setText(QStringLiteral("Smith & Co\r\nBilling\tDept.\n"));
            dialog->CompanyEdit->setFocus();
            dialog->CompanyEdit->paste();
            company = dialog->CompanyEdit->text();
            companyOnBill = dialog->WageRepRetStr(620);
            dialog->InvNumEdit->setText(QStringLiteral("INV-7"));
            // Ł, ź and the snowman are outside Windows-1252 while ó is inside. The message lists
            // each refused character once, in order of first appearance: "Łź☃".
            dialog->CityEdit->setText(QStringLiteral("Łódź ☃ Łódź"));
            dialog->OkButton->click();
            // The refusal keeps the dialog open with the focus in the named field; "Lodz" is then
            // accepted.
            openAfterRefusal = dialog->isVisible();
            focusAfterRefusal = dialog->focusWidget();
            dialog->CityEdit->setText(QStringLiteral("Lodz"));
            dialog->OkButton->click();
        },
        TModalEnd::MustClose);
    PressCtrlF11(screen);
    EXPECT_EQ(company, QStringLiteral("Smith & Co  Billing Dept. "));
    EXPECT_EQ(companyOnBill, company);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(focusAfterRefusal, city);
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("The field \"City\" holds characters that the invoice files cannot hold: "
                                         "Łź☃\r\rPlease replace them.")});
    const QByteArray record = TestFolder::ReadFile(Invoices().constFirst());
    EXPECT_EQ(record.count('\n'), 1) << record.constData();
    EXPECT_TRUE(record.startsWith("\"INV-7\",\"Smith & Co  Billing Dept.\",\"\",\"Lodz\",")) << record.constData();
}

// A title pasted with vertical tab, form feed and the file, group and record
// separators: each is a blank in the field, on the bill (whose "Bill To"
// block stays on its page) and in the three invoice files, where every
// reader of lines finds one record. A field of the screen typed with a form
// feed is a blank in the records too.
TEST_F(PrevWageScreen, ControlCharactersTypedForTheBillAreBlanksOnItAndInTheInvoiceFiles)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // A form feed and U+0085 typed in a screen field become blanks in the records: "Metro Pay
    // Survey".
    screen->SourceEdit->setText(QStringLiteral("Metro\fPay\u0085Survey"));
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(Printed());
    QString title;
    WhenModal<TWageReportSetup>(
        [&](TWageReportSetup* dialog) {
            // Vertical tab, form feed and the two separators each become one blank. The two
            // separators side by side give the double blank in "Head of HR  Office".
            QApplication::clipboard()->setText(QStringLiteral("Head\vof\fHR\u001c\u001eOffice"));
            dialog->TitleEdit->setFocus();
            dialog->TitleEdit->paste();
            title = dialog->TitleEdit->text();
            dialog->FNameEdit->setText(QStringLiteral("Ann"));
            dialog->InvNumEdit->setText(QStringLiteral("INV-8"));
            dialog->OkButton->click();
        },
        TModalEnd::MustClose);
    PressCtrlF11(screen);
    EXPECT_EQ(title, QStringLiteral("Head of HR  Office"));
    EXPECT_TRUE(InOrder(PrintedPages(1, 1), {QStringLiteral("Bill To:"), QStringLiteral("Ann"),
                                             QStringLiteral("Head of HR"), QStringLiteral("Office"),
                                             QStringLiteral("Phone:"),
                                             QStringLiteral("E-Mail:"), QStringLiteral("Total")}))
        << PrintedPages(1, 1).toStdString();
    for (const QString& file : Invoices()) {
        SCOPED_TRACE(file.toStdString());
        // Python's splitlines also breaks at vertical tab, form feed, the file, group and record
        // separators and U+0085, and newline='' keeps CR and LF as they are. A count of 1 shows
        // that no such character reached the file.
        const QString lines = ToolOutput(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys\n"
                            "print(len(open(sys.argv[1], encoding='cp1252', newline='').read().splitlines()))"),
             file});
        EXPECT_EQ(lines.trimmed(), QStringLiteral("1"));
        const QByteArray record = TestFolder::ReadFile(file);
        EXPECT_TRUE(record.contains("\"Head of HR  Office\"")) << record.constData();
        EXPECT_TRUE(record.contains("\"Metro Pay Survey\"")) << record.constData();
    }
}

// The pages chosen in "Printer Setup" count by the printed page numbers,
// which run on across the screen's pages: pages 2 and 3 are the job zone's
// two pages; the one-page bill, title page, OES page and About document
// print nothing. Two copies into a PDF file print it all twice, collated,
// and bill once.
TEST_F(PrevWageScreen, TheBilledReportsChosenPagesAndCopiesBillOnce)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // The About document must be one page for the page numbers chosen below to mean what the test
    // says.
    ASSERT_EQ(PdfPageCount(DataPath(QStringLiteral("ZpCertAboutQel.pdf"))), 1);
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Printed());
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    // Printed pages 2 and 3, the job zone's two copies, two copies collated: Page 2, Page 3, Page
    // 2, Page 3.
    printer.setCopyCount(2);
    WhenModal<TWageReportSetup>(
        [](TWageReportSetup* dialog) {
            dialog->InvNumEdit->setText(QStringLiteral("INV-1002"));
            dialog->PrintOESDataCb->setChecked(true);
            dialog->PrintJobZoneCB->setChecked(true);
            dialog->OkButton->click();
        },
        TModalEnd::MustClose);
    PressCtrlF11(screen);
    // The shared printer's range and copy count are put back for later prints.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setCopyCount(1);

    ASSERT_EQ(PdfPageCount(Printed()), 4);
    for (int page = 1; page <= 4; ++page)
        EXPECT_TRUE(InOrder(PrintedPages(page, page), {QStringLiteral("Job Zone Four"),
                                                       page % 2 ? QStringLiteral("Page 2 of 3") : QStringLiteral("Page 3 of 3")}))
            << page;
    for (const QString& file : Invoices())
        EXPECT_EQ(TestFolder::ReadFile(file).count("INV-1002"), 1) << file.toStdString();
}

TEST_F(PrevWageScreen, AnInvoiceFileThatCannotBeWrittenIsNamedAndTheOthersGetTheRecord)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // A file where the folder "prevailing wage" should be.
    folder.WriteFile(QStringLiteral("Documents/prevailing wage"), "not a folder");
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.PathOf(QStringLiteral("printed.pdf")));
    WhenModal<TWageReportSetup>(
        [](TWageReportSetup* dialog) {
            dialog->InvNumEdit->setText(QStringLiteral("INV-2"));
            dialog->OkButton->click();
        },
        TModalEnd::MustClose);
    PressCtrlF11(screen);
    const QStringList files = Invoices();
    ASSERT_EQ(presenter.Messages().size(), 1);
    // The single message names the second file; the first and third still get the same record.
    EXPECT_EQ(presenter.Messages()[0], InvoiceWriteErrorText(files[1]));
    EXPECT_TRUE(TestFolder::ReadFile(files[0]).startsWith("\"INV-2\","));
    EXPECT_EQ(TestFolder::ReadFile(files[2]), TestFolder::ReadFile(files[0]));
}

// On a screen with room for all of it, the setup opens with all of its
// details in sight: it scrolls only where the screen is too small.
TEST_F(PrevWageScreen, WageReportSetupOpensWholeWhereTheScreenHasRoom)
{
    TPrevWageForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    bool checked = false;
    WhenModal<TWageReportSetup>(
        [&checked](TWageReportSetup* dialog) {
            auto* details = dialog->findChild<QScrollArea*>();
            ASSERT_NE(details, nullptr);
            const QRect available = dialog->screen()->availableGeometry();
            // The dialog's preferred height fits the screen's available area, so neither of the
            // scroll area's bars may have any range.
            ASSERT_LT(dialog->sizeHint().height(), available.height()) << "the screen has room";
            EXPECT_EQ(details->verticalScrollBar()->maximum(), 0);
            EXPECT_EQ(details->horizontalScrollBar()->maximum(), 0);
            checked = true;
            dialog->reject();
        },
        TModalEnd::MustClose);
    PressCtrlF11(screen);
    EXPECT_TRUE(checked);
}

} // namespace
