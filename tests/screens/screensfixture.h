#pragma once
// A program folder with the sample area data and the help pages, the
// program's units started, message boxes scripted, web pages and usage
// records recorded, help topics in the program's help window, and the main
// window when a test starts the program.

#include "programscreens.h"

#include "foundation/activityrecorder.h"
#include "report/widgets/printchecks.h"
#include "screens/shell/baseform.h"
#include "screens/shell/childform.h"
#include "screens/shell/mainform.h"
#include "foundation/filedialogfolders.h"
#include "screens/graphs/model/graphvalues.h"
#include "screens/pickers/model/pickermemory.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "screens/shell/model/reportmailmemory.h"
#include "screens/twocity/model/twocitysettings.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/tooloutput.h"

#include <QCheckBox>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

struct PostedRecord {
    QString screen, name, value;
    bool flush = false;
};

class RecordingRecorder : public TActivityRecorder {
public:
    void Post(const QString& screen, const QString& name, const QString& value, bool flush) override
    {
        posts << PostedRecord{screen, name, value, flush};
    }
    void FlushBuffer() override { ++flushes; }
    QList<PostedRecord> posts;
    int flushes = 0;
};

// A tab screen for tests: it says when it is made and freed, and records
// the keys it is given.
class TestScreen : public TChildForm {
    Q_OBJECT
public:
    TestScreen(const QString& name, QWidget* parent);
    ~TestScreen() override;
    void FormClose() override;
    void FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers) override;
    void FormKeyUp(QObject*, int& key, Qt::KeyboardModifiers) override;
    QString name;
    QList<int> keysDown, keysUp;
    QList<Qt::KeyboardModifiers> modifiersUp;
    bool swallowKeys = false;
    static QStringList events;
};

// One SMTP account, so that the e-mail form opens without asking.
void StoreOneEmailAccount();
// The attachment box of that object name in a screen's e-mail form.
QCheckBox* AttachmentBox(const QWidget* emailForm, const char* name);
// A report screen's table of reports against the boxes that choose them:
// every print box of the table is a box of one of the print dialogs, every
// box that shows in them chooses a report of the table, and the e-mail
// form's boxes are numbered from 0 (cbAttachment1) without a gap.
void ExpectReportsMatchTheirBoxes(TBaseForm& screen, const QList<TPrinterFormClass>& printDialogs);
// A word of a PDF page as printed and where it stands, in points from the
// top left.
struct PdfWord {
    QString text;
    QRectF box;
};
struct PdfPage {
    QSizeF size;
    QList<PdfWord> words;
};
// The pages of a PDF file as pdftotext -bbox reads them.
QList<PdfPage> PdfPages(const QString& pdf);
// Whether the page's footer (its word "Page") stands near the page's real
// bottom and on the page; Footer gets its box.
::testing::AssertionResult FooterNearTheBottom(const PdfPage& page, QRectF* footer = nullptr);
// Whether the footer's words (those from its word "Page" down) lie on the
// page, each clear of the others on its line: none prints over another.
::testing::AssertionResult FooterWordsApart(const PdfPage& page);
// The footer's words from left to right, line by line.
QStringList FooterWords(const PdfPage& page);

class ScreensFixture : public ::testing::Test {
protected:
    ScreensFixture();
    ~ScreensFixture() override;

    // A screen class for Tab that records its screens; Checks (when given)
    // must pass before it is built.
    void EnableTestScreen(int tab, std::function<bool()> checks = {});
    // Creates the main window and runs its start-up; the result of it.
    bool Start(const QStringList& arguments = {QStringLiteral("zentrimo")});
    // Start, expecting success; then the splash's timer ticks and the
    // window shows its first screen.
    void StartAndShow();
    void TickSplashTimer();
    // Lets posted events (deferred deletions among them) run.
    static void Settle();
    // The key goes to the control with the focus, as the keyboard's do;
    // then Settle.
    static void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The page the help window shows; empty when there is none.
    static QString HelpPageShown();

    TestFolder folder;
    ScriptedPresenter presenter;
    QList<QUrl> opened;
    RecordingRecorder* recorder = nullptr;
    // What the screens keep for the run, fresh for each test.
    TRunState<TTwoCityState> twoCityState;
    TRunState<TGraphState> graphState;
    TRunState<TPrevWageSession> session;
    TRunState<TAreaPickerMemory> pickerMemory;
    TRunState<TRememberedPrintChecks> printChecks;
    TRunState<TReportMailMemories> reportMail;
    TRunState<TFileDialogFolders> fileDialogs;
    std::unique_ptr<TMainForm> form;

private:
    std::vector<TTabScreenClass> savedClasses_;
    std::array<TMenuCommandHandler, size_t(TMenuCommand::Count)> savedCommands_;
};
