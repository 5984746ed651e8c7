/*
 * Helpers for the screen tests. PdfPages runs pdftotext to turn a PDF into pages of words with
 * their boxes, and FooterNearTheBottom, FooterWordsApart and FooterWords judge a page's footer
 * from those words, the last two sharing FooterWordList and OnOneLine.
 * ExpectReportsMatchTheirBoxes checks a report screen's table against the check boxes of its print
 * dialogs. TestScreen logs its life and keys into a static list. The fixture's constructor
 * registers the program screens, then saves the tab screen classes and menu command handlers; the
 * destructor frees the main window and drains posted events before writing them back and clearing
 * every hook it set.
 */
#include "screensfixture.h"

#include "programscreens.h"

#include "areas/settingshub.h"
#include "comms/emailaccounts.h"
#include "comms/proxysettings.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/helpwindow.h"
#include "report/widgets/printersetupform.h"
#include "screens/shell/splashform.h"
#include "support/postedevents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <QTextBrowser>

// Shared by every TestScreen in the order things happened; the fixture's constructor clears it, so
// each test sees only its own screens' events.
QStringList TestScreen::events;

namespace {

// A word of pdftotext's XHTML as printed.
QString XmlText(QString text)
{
    // &amp; must come last: replaced first, an escaped "&amp;lt;" would become "&lt;" and then
    // "<", decoded twice.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        text.replace(QLatin1String(entity), QLatin1String(character));
    return text;
}

} // namespace

QList<PdfPage> PdfPages(const QString& pdf)
{
    // With "-" as the output file, pdftotext -bbox writes XHTML to standard output: a <page>
    // element per page holding a <word> element per word, each word with its box.
    const QString html = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>"));
    QList<PdfPage> pages;
    // Splitting on "<page " drops the marker, so it is put back before the size is matched; the
    // part before the first page has no page size and is skipped by the check below.
    for (const QString& part : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch size = page.match(QStringLiteral("<page ") + part);
        if (!size.hasMatch())
            continue;
        PdfPage p{QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()), {}};
        // Words are searched only within this page's part, so each word lands on the page whose
        // element holds it.
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            // The two corners make the box: xMin/yMin is the top left and xMax/yMax the bottom
            // right, with y growing downward from the page's top.
            const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                             QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
            // Unescaping happens after matching, because the word pattern stops at the first '<'
            // and escaped text holds none.
            p.words << PdfWord{XmlText(w.captured(5)), box};
        }
        pages << p;
    }
    return pages;
}


::testing::AssertionResult FooterNearTheBottom(const PdfPage& page, QRectF* footer)
{
    // Only the first word reading exactly "Page", in pdftotext's order, is taken as the footer.
    const auto found = std::find_if(page.words.cbegin(), page.words.cend(),
                                    [](const PdfWord& w) { return w.text == QLatin1String("Page"); });
    if (found == page.words.cend())
        return ::testing::AssertionFailure() << "no footer on the page";
    if (footer)
        *footer = found->box;
    const double bottom = found->box.bottom();
    // The footer's bottom must lie from 72 up to 9 points above the paper's bottom: on a page 792
    // high, 760 passes, while 785 (below 783) and 700 (above 720) fail.
    if (bottom > page.size.height() - 9 || bottom < page.size.height() - 72)
        return ::testing::AssertionFailure() << "the footer ends at " << bottom << " on a page " << page.size.height()
                                             << " high";
    return ::testing::AssertionSuccess();
}

namespace {

QList<PdfWord> FooterWordList(const PdfPage& page)
{
    const auto found = std::find_if(page.words.cbegin(), page.words.cend(),
                                    [](const PdfWord& w) { return w.text == QLatin1String("Page"); });
    if (found == page.words.cend())
        return {};
    // Words whose top is no more than 1 point above the "Page" word's top count as footer: the
    // rest of its line and everything below it, with a point of slack for words on that line whose
    // boxes start a little higher.
    const double top = found->box.top() - 1;
    QList<PdfWord> words;
    for (const PdfWord& w : page.words)
        if (w.box.top() >= top)
            words << w;
    return words;
}

// Two words stand on one line when their boxes share most of their height.
bool OnOneLine(const QRectF& a, const QRectF& b)
{
    // Boxes 10 high centred at y 100 and 104 differ by 4, less than 5, so they share a line;
    // centres at 100 and 106 do not.
    return std::abs(a.center().y() - b.center().y()) < std::min(a.height(), b.height()) / 2;
}

} // namespace

::testing::AssertionResult FooterWordsApart(const PdfPage& page)
{
    const QList<PdfWord> words = FooterWordList(page);
    if (words.isEmpty())
        return ::testing::AssertionFailure() << "no footer on the page";
    // The paper in the same frame as the word boxes, points from the top left, so a box sticking
    // past any edge fails.
    const QRectF paper(QPointF(0, 0), page.size);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const PdfWord& w = words[i];
        if (!paper.contains(w.box))
            return ::testing::AssertionFailure() << "\"" << w.text.toStdString() << "\" leaves the page";
        // Each pair is tried once. Two words overprint only when they share a line and their
        // horizontal spans overlap; boxes that merely touch, or stand on separate lines, pass.
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            const PdfWord& other = words[j];
            if (OnOneLine(w.box, other.box) && w.box.left() < other.box.right() && other.box.left() < w.box.right())
                return ::testing::AssertionFailure() << "\"" << w.text.toStdString() << "\" and \""
                                                     << other.text.toStdString() << "\" overprint each other";
        }
    }
    return ::testing::AssertionSuccess();
}

QStringList FooterWords(const PdfPage& page)
{
    QList<PdfWord> words = FooterWordList(page);
    // Sorting by centre height lets each line be gathered as one run: a line starts at its highest
    // word and takes the following words that share a line with it.
    std::sort(words.begin(), words.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.box.center().y() < b.box.center().y(); });
    QStringList texts;
    for (qsizetype first = 0; first < words.size();) {
        qsizetype end = first + 1;
        // Each word is compared with the line's first word, not with the word before it, so a run
        // of slightly rising words is not chained into one line.
        while (end < words.size() && OnOneLine(words[first].box, words[end].box))
            ++end;
        QList<PdfWord> line = words.mid(first, end - first);
        // Within a line, the left edge gives the reading order.
        std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        for (const PdfWord& w : line)
            texts << w.text;
        first = end;
    }
    return texts;
}

void StoreOneEmailAccount()
{
    // An account list holding only this entry is written to the account file; the server names
    // port 1 on the local machine.
    TEmailAccounts accounts;
    TEmailAccountRec ann;
    ann.displayName.Assign(QStringLiteral("Ann"));
    ann.email.Assign(QStringLiteral("ann@x.example"));
    ann.server.Assign(QStringLiteral("127.0.0.1:1"));
    accounts.Add(ann);
    WriteAccountFile(accounts);
}

QCheckBox* AttachmentBox(const QWidget* emailForm, const char* name)
{
    // EXPECT_NE, not ASSERT_NE, because gtest's ASSERT macros only work in functions returning
    // void; a missing box is reported and the caller gets null.
    auto* box = emailForm->findChild<QCheckBox*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
}

void ExpectReportsMatchTheirBoxes(TBaseForm& screen, const QList<TPrinterFormClass>& printDialogs)
{
    const TScreenReports reports = screen.Reports();
    QStringList shownBoxes;
    // Every check box a dialog shows, judged as visible relative to the dialog so that it need not
    // be on screen, is gathered once by object name across all the dialogs.
    for (const TPrinterFormClass& make : printDialogs) {
        // Each dialog is made without a parent and freed by the unique_ptr at the end of its turn.
        const std::unique_ptr<TPrinterSetupForm> dialog(make(nullptr));
        auto* options = qobject_cast<TAPrinterSetup*>(dialog.get());
        // Being in a void function, this ASSERT returns at once, so no later check runs when a
        // dialog is not a TAPrinterSetup.
        ASSERT_NE(options, nullptr);
        for (const QCheckBox* box : options->Options())
            if (box->isVisibleTo(options) && !shownBoxes.contains(box->objectName()))
                shownBoxes << box->objectName();
    }
    QStringList printBoxes;
    QList<std::pair<int, QString>> attachments;
    for (const TScreenReport& report : reports.reports) {
        SCOPED_TRACE(report.printTitle.toStdString() + " " + report.storedDocument.toStdString());
        // Reports without a print box take no part in the box check.
        if (!report.printBox.isEmpty()) {
            EXPECT_TRUE(shownBoxes.contains(report.printBox)) << report.printBox.toStdString();
            printBoxes << report.printBox;
        }
        // A negative tag marks a report that is no e-mail attachment.
        if (report.attachment.tag >= 0)
            attachments << std::pair(report.attachment.tag, report.attachment.name);
    }
    for (const QString& box : std::as_const(shownBoxes))
        EXPECT_TRUE(printBoxes.contains(box)) << box.toStdString() << " chooses nothing";
    // Pairs sort by tag and then by name, so the loop below sees the tags in order. Tags 0, 1, 3
    // fail at index 2, and 0, 0, 1 fail at index 1.
    std::sort(attachments.begin(), attachments.end());
    ASSERT_FALSE(attachments.isEmpty());
    // The lowest tag must belong to the box named cbAttachment1.
    EXPECT_EQ(attachments.constFirst().second, QStringLiteral("cbAttachment1"));
    for (qsizetype tag = 0; tag < attachments.size(); ++tag)
        EXPECT_EQ(attachments[tag].first, tag);
    EXPECT_FALSE(reports.emailCaption.isEmpty());
}

TestScreen::TestScreen(const QString& screenName, QWidget* parent) : TChildForm(parent), name(screenName)
{
    // Together with the close and destructor entries, this gives events lines such as "made tab
    // 0", "closed tab 0", "freed tab 0", so tests can check the order in which screens are made,
    // closed and freed.
    events << QStringLiteral("made ") + name;
}

TestScreen::~TestScreen()
{
    events << QStringLiteral("freed ") + name;
}

void TestScreen::FormClose()
{
    events << QStringLiteral("closed ") + name;
    // The entry is recorded before the base close runs, so "closed" comes before anything the base
    // close causes.
    TChildForm::FormClose();
}

void TestScreen::FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers)
{
    keysDown << key;
    // The key is recorded first; with swallowKeys it is then zeroed through the reference, so the
    // caller gets no key back.
    if (swallowKeys)
        key = 0;
}

void TestScreen::FormKeyUp(QObject*, int& key, Qt::KeyboardModifiers modifiers)
{
    keysUp << key;
    modifiersUp << modifiers;
}

ScreensFixture::ScreensFixture()
{
    // The sample data comes first, then the built help pages of both help folders are copied into
    // same-named folders under the program folder.
    folder.CopySampleData();
    for (const QString& pages : {QStringLiteral("help"), QStringLiteral("pl/help")}) {
        const QDir built(QStringLiteral(ZENTRIMO_SAMPLE_DIR "/") + pages);
        QDir().mkpath(folder.ProgramFolder() + QLatin1Char('/') + pages);
        for (const QString& page : built.entryList(QDir::Files))
            QFile::copy(built.filePath(page), folder.ProgramFolder() + QLatin1Char('/') + pages + QLatin1Char('/') + page);
    }
    // The updater's copy and the instance files go to a folder of this test.
    const QString runtime = folder.PathOf(QStringLiteral("runtime"));
    // The runtime folder gets owner-only permissions; ScreenBases shows that a temporary folder
    // others may read turns e-mail off.
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // XDG_RUNTIME_DIR points into the test folder, so the program's runtime files are kept apart
    // for each test.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // The proxy variables are unset before InitializeProxyUnit runs below, so the environment
    // running the tests does not feed the proxy unit.
    for (const char* name : {"http_proxy", "HTTP_PROXY"})
        qunsetenv(name);
    // PathOf gives a file the fixture never creates.
    SetMachineEnvironmentFile(folder.PathOf(QStringLiteral("no-environment")));
    // The opener records each URL in opened and answers true without launching anything.
    SetUrlOpener([this](const QUrl& url) {
        opened << url;
        return true;
    });
    SetHelpPresenter(ShowHelpWindow);
    // The unique_ptr goes to the caller; recorder is a non-owning pointer to the latest recorder
    // made and stays null until one is.
    SetActivityRecorderFactory([this] {
        auto made = std::make_unique<RecordingRecorder>();
        recorder = made.get();
        return made;
    });
    // Screens are registered before their classes and handlers are saved, so the destructor brings
    // back the registered state.
    RegisterProgramScreens();
    savedClasses_ = TabScreenClasses();
    // Every command from 0 up to Count is saved, so the destructor can put back any handler a test
    // replaces.
    for (size_t command = 0; command < savedCommands_.size(); ++command)
        savedCommands_[command] = MenuCommand(TMenuCommand(command));
    TestScreen::events.clear();
    // The units start after every hook above is set, and the destructor finishes them in the
    // reverse order.
    InitializeMardoDataUnit();
    InitializeProxyUnit();
}

ScreensFixture::~ScreensFixture()
{
    // The main window goes first, and Settle runs its deferred deletions while the units and hooks
    // it may use still exist.
    form.reset();
    Settle();
    FinalizeProxyUnit();
    FinalizeMardoDataUnit();
    TabScreenClasses() = savedClasses_;
    // A test's own handlers (capturing its locals) go with the test.
    for (size_t command = 0; command < savedCommands_.size(); ++command)
        MenuCommand(TMenuCommand(command)) = savedCommands_[command];
    // Empty functions clear each hook, so no later test calls into this fixture's lambdas, which
    // capture this.
    SetActivityRecorderFactory({});
    SetUrlOpener({});
    SetHelpPresenter({});
    FreeHelpWindow();
    SetMachineEnvironmentFile(QString());
}

void ScreensFixture::EnableTestScreen(int tab, std::function<bool()> checks)
{
    // Each screen made for the tab is named "tab N", the name that shows in events.
    TabScreenClass(tab).create = [tab](QWidget* parent) -> TChildForm* {
        return new TestScreen(QStringLiteral("tab %1").arg(tab), parent);
    };
    TabScreenClass(tab).buildChecks = std::move(checks);
}

bool ScreensFixture::Start(const QStringList& arguments)
{
    // A new window replaces any earlier one that form held.
    form = std::make_unique<TMainForm>();
    return form->FormCreate(arguments);
}

void ScreensFixture::StartAndShow()
{
    ASSERT_TRUE(Start());
    // The splash's timer is fired by hand instead of waiting for it.
    TickSplashTimer();
    form->show();
    // The start-up ends once the window is first painted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Drains what the first paint posted, so the test starts with an idle queue.
    Settle();
}

void ScreensFixture::TickSplashTimer()
{
    // The timer fires only while a splash is up; Settle runs either way.
    if (TSplashForm* splash = CurrentSplash())
        splash->Timer1Timer();
    Settle();
}

void ScreensFixture::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = QApplication::focusWidget();
    // A test fails here, with a message, when no control has the focus, rather than sending the
    // key nowhere.
    ASSERT_NE(focused, nullptr) << "no control has the focus";
    QTest::keyClick(focused, key, modifiers);
    Settle();
}

void ScreensFixture::Settle()
{
    // Posted events run first, then the deferred deletions of every object (null receiver,
    // DeferredDelete), then posted events again, because freeing objects may post further events.
    DeliverPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeliverPostedEvents();
}

QString ScreensFixture::HelpPageShown()
{
    const THelpWindow* window = CurrentHelpWindow();
    // Empty unless the help window exists and is visible; toLocalFile turns the browser's source
    // URL into a file path.
    return window && window->isVisible() ? window->Browser->source().toLocalFile() : QString();
}
