/*
 * Google Test cases for the report e-mail and export form, driven through modal hooks.
 * TestEmailForm gives the form three attachment boxes and a static tick memory that outlives each
 * form instance. The EmailForm fixture points the URL opener, the mail program commands and the
 * SMTP sender factory at test doubles, writes PDF reports into the user temporary folder, and
 * opens forms with WithForm. Because each form or dialog runs modally and blocks the call that
 * opens it, every test registers its WhenModal handler before that call. The cases cover export
 * previews, size captions, remembered ticks, saving copies, report clean-up, hand-over to a mail
 * program, and SMTP sends to a loopback server.
 */
#include "comms/emailaccounts.h"
#include "comms/emailbase.h"
#include "comms/extmapiemail.h"
#include "comms/mailclient.h"
#include "comms/settingskeys.h"
#include "comms/smtpemail.h"
#include "comms/widgets/emailform.h"
#include "comms/widgets/reportemailform.h"
#include "fakesmtpserver.h"
#include "mailprogramstandin.h"
#include "mimedecode.h"
#include "foundation/filedialogfolders.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/barwaitform.h"
#include "platform/userfolders.h"
#include "support/environmentvalue.h"
#include "support/focusshown.h"
#include "support/modaldriver.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/userfolderenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A screen's form of three boxes: captions, its own check memory, the
// caption of the window.
class TestEmailForm : public TReportEmailForm {
    Q_OBJECT
public:
    // Each pair's second string is the tab caption the tests expect ("Table", "Graph/Chart",
    // "Methodology"). Passing the address of the static memory lets every new form read the ticks
    // the previous one left.
    explicit TestEmailForm(QWidget* parent)
        : TReportEmailForm({QStringLiteral("E-Mail Test Screen"),
                            {{QStringLiteral("cbAttachment1"), QStringLiteral("Table")},
                             {QStringLiteral("Graph"), QStringLiteral("Graph/Chart")},
                             {QStringLiteral("Method"), QStringLiteral("Methodology")}},
                            &memory},
                           parent)
    {
    }
    // Static, so it persists across forms and across tests; the fixture constructor resets it
    // before each test.
    static QList<bool> memory;
};
QList<bool> TestEmailForm::memory;

class EmailForm : public ::testing::Test {
protected:
    // No session bus: the desktop's file manager is never asked.
    EmailForm() : env(folder.Path()), noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus")
    {
        // Only the first box starts ticked; a test that needs other ticks sets this before opening
        // the form.
        TestEmailForm::memory = {true, false, false};
        // URLs are recorded instead of launched and reported as opened, so the export test can
        // count the folder openings.
        SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // No mail program unless a test puts its stand-in there.
        SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), folder.PathOf(QStringLiteral("none/xdg-mime"))});
    }
    // The URL opener captures this fixture, so every hook is emptied here before the fixture dies.
    ~EmailForm() override
    {
        SetUrlOpener({});
        SetMailClientCommands({});
        SetSmtpSenderFactory({});
    }

    // A PDF of Pages pages in the temporary folder, as the screens write them.
    QString Pdf(const QString& name, int pages = 1) const
    {
        // The report lives in the user temporary folder, which is where the tests later expect
        // sent or exported reports to be deleted from.
        const QString path = UserTempFolder() + name;
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        // newPage is called only between pages, so pages=2 yields exactly two pages, the count the
        // preview test checks.
        for (int page = 0; page < pages; ++page) {
            if (page)
                writer.newPage();
            painter.drawText(100, 100, name + QStringLiteral(" page ") + QString::number(page + 1));
        }
        return path;
    }
    // Copies a one-page PDF to program/ZDMethodUS.pdf, a name IsStoredDocument accepts, so this
    // file survives a send while reports are deleted.
    QString Methodology() const { return folder.WriteFile(QStringLiteral("program/ZDMethodUS.pdf"), TestFolder::ReadFile(Pdf(QStringLiteral("m.pdf")))); }

    // Opens the form of the names for the transport, runs Act on it, and
    // closes it unless Act did.
    void WithForm(TEmailBaseObject* email, const QStringList& names, const std::function<void(TestEmailForm*)>& act)
    {
        // Registered before ShowEmailForm because that call blocks until the form closes. If act
        // leaves the form open, it is rejected so that ShowEmailForm returns.
        WhenModal<TestEmailForm>(
            [&act](TestEmailForm* form) {
                act(form);
                if (form->isVisible())
                    form->reject();
            },
            TModalEnd::AsActLeavesIt);
        // names holds one path per box, in box order; an empty string means no file, and that box
        // is shown disabled and unticked.
        ShowEmailForm(email, EmailFormClassOf<TestEmailForm>(), names);
    }
    // As the user typing a full file name into the save dialog.
    static void SaveAs(QFileDialog* dialog, const QString& path)
    {
        // The assertion stops the helper if the dialog has no line edit of this name, as with a
        // native dialog.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    }
    // Tabs exist only for ticked files, so this lists the ticked captions in tab order.
    static QStringList TabCaptions(const TfrmBaseEmail* form)
    {
        QStringList captions;
        for (int i = 0; i < form->TabControl1->count(); ++i)
            captions << form->TabControl1->tabText(i);
        return captions;
    }

    // Declared first, so it is built before env, whose initializer reads folder.Path().
    TestFolder folder;
    UserFolderEnvironment env;
    EnvironmentValue noBus;
    // Records every message box with its type and returns the answers queued by Answer; Clear
    // empties both.
    ScriptedPresenter presenter;
    QList<QUrl> opened;
    // Declared last, so it is built after and destroyed before every other member.
    TRunState<TFileDialogFolders> fileDialogs;
};

// A null transport puts the form in export mode: the title, button text and layout below are
// checked for that mode.
TEST_F(EmailForm, ExportShowsThePreviewOfEachTickedFile)
{
    // Two pages here, so switching tabs can be seen in the preview's page count (2 against 1).
    const QString table = Pdf(QStringLiteral("table.pdf"), 2);
    const QString graph = Pdf(QStringLiteral("graph.pdf"));
    WithForm(nullptr, {table, graph, QString()}, [&](TestEmailForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Export to PDF"));
        EXPECT_EQ(form->btnSendEmail->text(), QStringLiteral("Export"));
        EXPECT_TRUE(form->btnClose->isVisible());
        EXPECT_FALSE(form->PageControl1->isVisible());
        EXPECT_TRUE(form->PreviewPDF->isVisible()) << "the preview fills the form";
        // The missing file's box is unticked and disabled.
        EXPECT_FALSE(form->AttachmentCheckBox(2)->isEnabled());
        // Memory ticks only the first box, so only its tab exists.
        EXPECT_EQ(TabCaptions(form), QStringList{QStringLiteral("Table")});
        EXPECT_EQ(form->PreviewedFile(), table);
        EXPECT_EQ(form->PreviewPDF->document()->pageCount(), 2);
        // Whole kilobytes by integer division: a 1,500-byte file shows as 1 kb.
        const qint64 kb = (QFileInfo(table).size()) / 1024;
        EXPECT_EQ(form->gbAttachments->title(), QStringLiteral("Exports (%1 kb)").arg(kb));

        // Ticking adds a tab for the file, selects it and previews it.
        form->AttachmentCheckBox(1)->click();
        EXPECT_EQ(TabCaptions(form), QStringList({QStringLiteral("Table"), QStringLiteral("Graph/Chart")}));
        EXPECT_EQ(form->PreviewedFile(), graph);
        EXPECT_EQ(form->PreviewPDF->document()->pageCount(), 1);
        // Selecting the first tab again reloads the two-page table.
        form->TabControl1->setCurrentIndex(0);
        EXPECT_EQ(form->PreviewPDF->document()->pageCount(), 2);

        // Unticking the selected last tab selects the new last one.
        form->TabControl1->setCurrentIndex(1);
        form->AttachmentCheckBox(1)->click();
        EXPECT_EQ(TabCaptions(form), QStringList{QStringLiteral("Table")});
        EXPECT_EQ(form->TabControl1->currentIndex(), 0);
        // cbAttachment1 is the first box; unticking it leaves no tabs, an empty preview and a 0 kb
        // caption.
        form->cbAttachment1->click();
        EXPECT_TRUE(TabCaptions(form).isEmpty());
        EXPECT_EQ(form->gbAttachments->title(), QStringLiteral("Exports (0 kb)"));
        EXPECT_EQ(form->PreviewedFile(), QString());
        EXPECT_EQ(form->PreviewPDF->document()->pageCount(), 0);
    });
}

TEST_F(EmailForm, TheExportButtonShowsTheFocus)
{
    // It is the default button, drawn as one with the focus or without.
    WithForm(nullptr, {Pdf(QStringLiteral("table.pdf")), QString(), QString()}, [](TestEmailForm* form) {
        // An ASSERT here returns only from the lambda; WithForm still closes the form.
        ASSERT_TRUE(ShowActive(*form));
        EXPECT_TRUE(ShowsItsFocus(*form->btnSendEmail, *form->AttachmentCheckBox(0)));
    });
}

// Only ticked files count, summed before the division. Traces: 1023 alone gives 0; 1023+1 = 1024
// gives 1; 2,097,152+10 = 2,097,162 bytes, /1024 = 2048 with the remainder dropped, shown with a
// thousands separator.
TEST_F(EmailForm, SizeCaptionCountsWholeKilobytesOfTheTickedFiles)
{
    const struct {
        qint64 first, second;
        bool secondTicked;
        const char* caption;
    } cases[] = {
        {1023, 1, false, "Exports (0 kb)"},
        {1023, 1, true, "Exports (1 kb)"},
        {1024, 0, false, "Exports (1 kb)"},
        {2048 * 1024, 10, true, "Exports (2,048 kb)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The same two names are rewritten each case with the new sizes.
        const QString a = folder.WriteFile(QStringLiteral("a.pdf"), QByteArray(c.first, 'a'));
        const QString b = folder.WriteFile(QStringLiteral("b.pdf"), QByteArray(c.second, 'b'));
        // Set before each opening, since the form reads its ticks from memory.
        TestEmailForm::memory = {true, c.secondTicked, false};
        WithForm(nullptr, {a, b, QString()},
                 [&](TestEmailForm* form) { EXPECT_EQ(form->gbAttachments->title(), QString::fromUtf8(c.caption)); });
    }
}

// Memory ticks the third box, but its path is empty, so that box is disabled; after the form
// closes its tick is stored as false.
TEST_F(EmailForm, RemembersTheTicksForTheRunAndADisabledBoxAsUnticked)
{
    const QString table = Pdf(QStringLiteral("table.pdf"));
    const QString graph = Pdf(QStringLiteral("graph.pdf"));
    const QString method = Pdf(QStringLiteral("method.pdf"));
    TestEmailForm::memory = {true, false, true};
    // Clicking the second box ticks it, and closing the form writes the ticks back.
    WithForm(nullptr, {table, graph, QString()}, [](TestEmailForm* form) { form->AttachmentCheckBox(1)->click(); });
    EXPECT_EQ(TestEmailForm::memory, QList<bool>({true, true, false}));
    // Now the third file exists, yet it stays unticked because memory says false.
    WithForm(nullptr, {table, graph, method}, [&](TestEmailForm* form) {
        EXPECT_TRUE(form->AttachmentCheckBox(1)->isChecked());
        EXPECT_FALSE(form->AttachmentCheckBox(2)->isChecked());
        EXPECT_EQ(TabCaptions(form), QStringList({QStringLiteral("Table"), QStringLiteral("Graph/Chart")}));
    });
}

// Each ticked tab gets its own save dialog in tab order; the dialog proposes the caption as the
// file name.
TEST_F(EmailForm, ExportCopiesEachTabWhereTheUserSaysAndOffersTheFolder)
{
    const QString table = Pdf(QStringLiteral("table.pdf"));
    const QString graph = Pdf(QStringLiteral("graph.pdf"));
    const QString out = folder.PathOf(QStringLiteral("out"));
    QDir().mkpath(out);
    TestEmailForm::memory = {true, true, false};

    // save false means the dialog is cancelled; name is typed as given.
    struct Step {
        bool save;
        QString name;
    };
    const struct {
        const char* name;
        QList<Step> dialogs;
        // "Graph/Chart" is offered as "Graph-Chart.pdf": the slash becomes a dash and ".pdf" is
        // appended.
        QStringList offered;    // the names the dialog proposed
        QStringList written;    // in the out folder afterwards
        QStringList messages;
        int answer;             // to the question
        // How many times the out folder is handed to the URL opener: 0 or 1.
        int folderOpened;
    } cases[] = {
        {"both saved, the folder opened", {{true, "one.pdf"}, {true, "two.pdf"}}, {"Table.pdf", "Graph-Chart.pdf"},
         {"one.pdf", "two.pdf"},
         {"Export complete.\r\rWould you like to open file location in your file manager?"}, mrYes, 1},
        {"the first cancelled", {{false, ""}, {true, "three"}}, {"Table.pdf", "Graph-Chart.pdf"}, {"three.pdf"},
         {"Export complete.\r\rWould you like to open file location in your file manager?"}, mrNo, 0},
        {"the last cancelled: no question", {{true, "four.pdf"}, {false, ""}}, {"Table.pdf", "Graph-Chart.pdf"}, {"four.pdf"},
         {}, mrYes, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh out folder per case, so entryList shows only this case's files.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        presenter.Clear();
        opened.clear();
        presenter.Answer(c.answer);
        QStringList offered;
        QStringList folders;
        WithForm(nullptr, {table, graph, QString()}, [&](TestEmailForm* form) {
            // Each save dialog in turn.
            auto steps = std::make_shared<QList<Step>>(c.dialogs);
            // next captures itself by reference; each handler arms the following dialog's handler
            // before closing its own dialog.
            std::function<void()> next = [&, steps, form] {
                if (steps->isEmpty())
                    return;
                WhenModal<QFileDialog>([&, steps](QFileDialog* dialog) {
                    const Step step = steps->takeFirst();
                    offered << QFileInfo(dialog->selectedFiles().value(0)).fileName();
                    folders << dialog->directory().absolutePath();
                    // Called before the dialog closes, because the form opens the next dialog as
                    // soon as this one returns and the handler must already be waiting.
                    next();
                    if (step.save) {
                        SaveAs(dialog, out + QLatin1Char('/') + step.name);
                    } else {
                        dialog->reject();
                    }
                });
            };
            // Arms the first dialog's handler before the click that opens it.
            next();
            form->btnSendEmail->click();
        });
        EXPECT_EQ(offered, c.offered);
        // After a save the next file is offered in the same folder.
        if (c.dialogs[0].save) {
            // Only when the first dialog was saved is the second offered in out.
            EXPECT_EQ(folders.value(1), out);
        }
        EXPECT_EQ(QDir(out).entryList(QDir::Files), c.written);
        EXPECT_EQ(presenter.Messages(), c.messages);
        if (c.folderOpened) {
            // The folder is opened asynchronously, so wait up to 10 seconds for the URL opener to
            // be called.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
        }
        EXPECT_EQ(opened.size(), c.folderOpened);
        if (c.folderOpened) {
            EXPECT_EQ(opened[0], QUrl::fromLocalFile(out));
        }
        // Each written file is a real PDF copy: it starts with the "%PDF-" header.
        for (const QString& name : c.written)
            EXPECT_EQ(TestFolder::ReadFile(out + QLatin1Char('/') + name).left(5), QByteArray("%PDF-"));
    }
}

TEST_F(EmailForm, ExportSaysWhatWentWrong)
{
    const QString table = Pdf(QStringLiteral("table.pdf"));
    // Nothing ticked, so the first click only reports that an export must be selected.
    TestEmailForm::memory = {false, false, false};
    WithForm(nullptr, {table, QString(), QString()}, [&](TestEmailForm* form) {
        form->btnSendEmail->click();
        EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Please select an export first.")});
        presenter.Clear();
        form->cbAttachment1->click();
        // The report vanished from the temporary folder meanwhile.
        QFile::remove(table);
        // Inside the test folder; the space in the name checks it reaches the message unchanged.
        const QString blocked = folder.PathOf(QStringLiteral("table copy.pdf"));
        WhenModal<QFileDialog>([&](QFileDialog* dialog) { SaveAs(dialog, blocked); });
        form->btnSendEmail->click();
        // A failed copy leaves no destination file behind.
        EXPECT_FALSE(QFileInfo::exists(blocked));
        // The message names the destination first, then the source that could not be opened,
        // joined by \r\r.
        EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("An error occurred exporting ") + blocked +
                                                    QStringLiteral("\r\rError opening file: ") + table});
    });
}

// The save dialog starts where the user last chose a PDF file in this run
// (printed into one, exported one), and an export is such a choice.
TEST_F(EmailForm, ExportStartsInTheFolderLastUsedForPdfFiles)
{
    const QString table = Pdf(QStringLiteral("table.pdf"));
    const QString printedInto = folder.PathOf(QStringLiteral("printed"));
    const QString exportedTo = folder.PathOf(QStringLiteral("exported"));
    QDir().mkpath(printedInto);
    QDir().mkpath(exportedTo);
    // Seeds the last PDF folder as if a print had just written there.
    FileDialogFolders().lastFolder[size_t(TFileKind::PdfFile)] = printedInto;
    QString startedIn;
    // Declines the offer to open the folder after export.
    presenter.Answer(mrNo);
    WithForm(nullptr, {table, QString(), QString()}, [&](TestEmailForm* form) {
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            SaveAs(dialog, exportedTo + QStringLiteral("/table.pdf"));
        });
        form->btnSendEmail->click();
    });
    EXPECT_EQ(startedIn, printedInto);
    // The export's folder becomes the new start folder, stored with a trailing slash.
    EXPECT_EQ(FileDialogStartFolder(TFileKind::PdfFile), exportedTo + QLatin1Char('/'));
}

// Adds or removes address as one whole entry in a recipient list.
TEST(ManagerAddress, IsAddedAndRemovedAsAWholeEntry)
{
    const QString a = QStringLiteral("datamanager@qel.example");
    const struct {
        const char* recipients;
        bool add;
        const char* result;
    } cases[] = {
        {"", true, "datamanager@qel.example"},
        {"bob@y.example", true, "bob@y.example; datamanager@qel.example"},
        {"bob@y.example; datamanager@qel.example", true, "bob@y.example; datamanager@qel.example"},
        // An address that merely contains it is another recipient.
        {"bigdatamanager@qel.example", true, "bigdatamanager@qel.example; datamanager@qel.example"},
        {"datamanager@qel.example", false, ""},
        {"datamanager@qel.example; bob@y.example", false, "bob@y.example"},
        {"bob@y.example; datamanager@qel.example", false, "bob@y.example"},
        {"bigdatamanager@qel.example; datamanager@qel.example", false, "bigdatamanager@qel.example"},
        {"bigdatamanager@qel.example", false, "bigdatamanager@qel.example"},
        {"a@x.example, datamanager@qel.example, c@z.example", false, "a@x.example; c@z.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recipients) + (c.add ? " +" : " -"));
        EXPECT_EQ(WithManagerAddress(QString::fromUtf8(c.recipients), a, c.add), QString::fromUtf8(c.result));
    }
    // An empty manager address leaves the list unchanged.
    EXPECT_EQ(WithManagerAddress(QStringLiteral("bob@y.example"), QString(), true), QStringLiteral("bob@y.example"));
}

TEST(StoredDocument, IsKnownByItsNameNotItsFolder)
{
    // Known by file name only: the same names are accepted bare or in any folder, and other
    // ZD-prefixed names are rejected.
    EXPECT_TRUE(IsStoredDocument(QStringLiteral("/opt/zentrimo/ZDMethodUS.pdf")));
    EXPECT_TRUE(IsStoredDocument(QStringLiteral("/opt/zentrimo/AboutQel.pdf")));
    EXPECT_TRUE(IsStoredDocument(QStringLiteral("Disclaimer.pdf")));
    EXPECT_FALSE(IsStoredDocument(QStringLiteral("/home/ann/methods/ZDTwoCity.pdf")));
    EXPECT_FALSE(IsStoredDocument(QStringLiteral("/run/user/1000/QEL/ZDGraphComparison.pdf")));
}

TEST_F(EmailForm, TheEntryRemovesTheReportsButKeepsTheStoredDocuments)
{
    // A temporary folder whose path holds "method" still loses its reports.
    const QString table = folder.WriteFile(QStringLiteral("methods/ZDTwoCity.pdf"), TestFolder::ReadFile(Pdf(QStringLiteral("t.pdf"))));
    const QString method = Methodology();
    WhenModal<TestEmailForm>([&](TestEmailForm* form) {
        // A path whose file does not exist reaches the form as an empty string in its slot.
        EXPECT_EQ(form->Attachments, QStringList({table, QString(), method}));
        form->reject();
    });
    SendOrExportReports({table, folder.PathOf(QStringLiteral("methods/never.pdf")), method},
                        EmailFormClassOf<TestEmailForm>(), true, true);
    // After the form closes, the report is deleted and the stored document kept.
    EXPECT_FALSE(QFileInfo::exists(table));
    EXPECT_TRUE(QFileInfo::exists(method));

    // Bare names are files of the program folder.
    const QString report = folder.WriteFile(QStringLiteral("program/ZDGraphComparison.pdf"), "x");
    WhenModal<TestEmailForm>([&](TestEmailForm* form) {
        EXPECT_EQ(form->Attachments, QStringList({report, QString(), method}));
        form->reject();
    });
    // Bare names resolve into the program folder; "none.pdf" does not exist there and becomes an
    // empty slot.
    SendOrExportReports({QStringLiteral("ZDGraphComparison.pdf"), QStringLiteral("none.pdf"), QStringLiteral("ZDMethodUS.pdf")},
                        EmailFormClassOf<TestEmailForm>(), false, true);
    EXPECT_FALSE(QFileInfo::exists(report));
    EXPECT_TRUE(QFileInfo::exists(method));
}

TEST_F(EmailForm, WithoutAnyAccountOrMailProgramNothingOpens)
{
    const QString table = Pdf(QStringLiteral("table.pdf"));
    // The account dialog is cancelled: the transport cannot be made.
    WhenModal<QDialog>([](QDialog* dialog) { dialog->reject(); });
    SendOrExportReports({table, QString(), QString()}, EmailFormClassOf<TestEmailForm>(), true, false);
    // Two messages: the missing account, then the failure to start e-mail; the report is deleted
    // even so.
    ASSERT_EQ(presenter.Messages().size(), 2);
    EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("A valid SMTP account was not found")));
    EXPECT_EQ(presenter.Messages()[1], QStringLiteral("Unable to initialize e-mail system."));
    EXPECT_FALSE(QFileInfo::exists(table));

    // The user declines the SMTP set-up offered for a 64-bit Outlook: silence.
    presenter.Clear();
    // Both globals are set only around this call and reset before any assertion runs.
    OutlookPresent = Outlook64Bit = true;
    presenter.Answer(mrNo);
    const QString again = Pdf(QStringLiteral("table.pdf"));
    SendOrExportReports({again, QString(), QString()}, EmailFormClassOf<TestEmailForm>(), true, false);
    OutlookPresent = Outlook64Bit = false;
    // Exactly one box, the declined question; no error follows it.
    EXPECT_EQ(presenter.Boxes().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(again));
}

TEST_F(EmailForm, HandsTheMessageToTheMailProgramWhichKeepsItsCopies)
{
    // A mail program replacing the missing one set by the fixture, so the form uses the mail
    // program tab.
    MailProgramStandIn standIn(folder.Path());
    const QString table = Pdf(QStringLiteral("ZDTwoCity.pdf"));
    const QString method = Methodology();
    TestEmailForm::memory = {true, false, true};
    WhenModal<TestEmailForm>([&](TestEmailForm* form) {
        // With a mail program, the SMTP tab is hidden and the caption reads "Attachments (" rather
        // than "Exports (".
        EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSMTP)));
        EXPECT_EQ(form->PageControl1->currentWidget(), form->tsMAPI);
        EXPECT_EQ(form->gbAttachments->title().left(13), QStringLiteral("Attachments ("));
        // An empty recipient is refused with a message, and the form stays open.
        form->btnSendEmail->click();
        EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Please enter a valid recipient E-Mail address")});
        presenter.Clear();
        form->Recipient->setText(QStringLiteral("bob@y.example;cy@z.example"));
        form->MessageSubject->setText(QStringLiteral("Two cities"));
        // The form closes only after the mail program has taken the message, hence the wait.
        form->btnSendEmail->click();
        // It closes once the mail program has the message.
        EXPECT_TRUE(QTest::qWaitFor([form] { return !form->isVisible(); }, 10000));
    }, TModalEnd::MustClose);
    SendOrExportReports({table, QString(), method}, EmailFormClassOf<TestEmailForm>(), true, false);
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("The message was handed to your e-mail program. Please check it there and send it.")});
    // Waits for the mail program's command line, which is recorded asynchronously.
    const QStringList arguments = standIn.WaitForArguments();
    QStringList copies;
    // Collects the value after each "--attach"; the i+1 bound keeps a trailing flag from reading
    // past the end.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QStringLiteral("--attach"))
            copies << arguments[i + 1];
    // Two copies: the table and the ticked methodology; the unticked second box has no file.
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(QFileInfo(copies[0]).fileName(), QStringLiteral("ZDTwoCity.pdf"));
    EXPECT_EQ(QFileInfo(copies[1]).fileName(), QStringLiteral("ZDMethodUS.pdf"));
    // The recipient text is split at ';' into separate final arguments.
    EXPECT_EQ(arguments.mid(arguments.size() - 2), QStringList({QStringLiteral("bob@y.example"), QStringLiteral("cy@z.example")}));
    // The form is closed and the report gone; the mail program's copies stay.
    EXPECT_FALSE(QFileInfo::exists(table));
    EXPECT_TRUE(QFileInfo::exists(method));
    // The copies live apart from the deleted report, so they still exist.
    for (const QString& copy : copies)
        EXPECT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
}

// Long enough for any transfer's own time-outs: only a send that never
// ends runs out of it.
constexpr int kSentWaitMs = 90000;

// A loopback SMTP server with STARTTLS, the sender that trusts it, and one
// account on it in the account file.
class SmtpAccountOnLoopback {
public:
    // Throws when the certificate or the listening socket cannot be made, which aborts the test
    // that built it.
    explicit SmtpAccountOnLoopback(const TestFolder& folder)
    {
        if (!certificate.Make(folder.Path()))
            throw std::runtime_error("openssl could not make the test certificate");
        // The server keeps a pointer to certificate, which is declared before server and so
        // outlives it.
        server.certificate = &certificate;
        server.offerStartTls = true;
        if (!server.Start())
            throw std::runtime_error("the loopback server could not listen");
        // Called for each send; each sender trusts only this test certificate. It captures this,
        // so the destructor empties the factory.
        SetSmtpSenderFactory([this] {
            auto sender = std::make_unique<TCurlSmtpSender>();
            sender->SetCertificateAuthorityFile(certificate.certFile);
            return std::unique_ptr<TSmtpSender>(std::move(sender));
        });
        TEmailAccounts accounts;
        TEmailAccountRec ann;
        ann.displayName.Assign(QStringLiteral("Ann Analyst"));
        ann.email.Assign(QStringLiteral("ann@x.example"));
        // The account's server is the loopback address with the port the server is listening on.
        ann.server.Assign(QStringLiteral("127.0.0.1:") + QString::number(server.Port()));
        accounts.Add(ann);
        WriteAccountFile(accounts);
    }
    ~SmtpAccountOnLoopback() { SetSmtpSenderFactory({}); }
    TestCertificate certificate;
    FakeSmtpServer server;
};

// The mail program exits with code 4, so the hand-over fails and SMTP is offered as a second
// route.
TEST_F(EmailForm, WhenTheMailProgramDoesNotTakeTheMessageSmtpIsOffered)
{
    // A mail program is registered for mailto:, but it is gone.
    MailProgramStandIn standIn(folder.Path(), true, "exit 4");
    SmtpAccountOnLoopback smtp(folder);
    const QString table = Pdf(QStringLiteral("ZDTwoCity.pdf"));
    const QString method = Methodology();
    TestEmailForm::memory = {true, false, true};
    // The expected question is built from the same hand-over failure for code 4 plus the SMTP
    // offer.
    const QString question = MessageNotSentText(MailClientHandOverFailure(4)) +
                             QStringLiteral("\r\rSend this message through an SMTP account instead?");
    WhenModal<TestEmailForm>([&](TestEmailForm* form) {
        form->Recipient->setText(QStringLiteral("Ann Analyst <ann@recv.example>; bob@y.example"));
        form->CC->setText(QStringLiteral("Cy <cy@z.example>"));
        form->MessageSubject->setText(QStringLiteral("Two cities"));
        form->MessageText->setPlainText(QStringLiteral("One\nTwo"));
        // Normalizes the recipients: each entry ends in ';' and the space after the separator is
        // dropped.
        form->ToButton->click();
        EXPECT_EQ(form->Recipient->text(), QStringLiteral("Ann Analyst <ann@recv.example>;bob@y.example;"));

        // Declined: the form stays as it was, the message in it.
        presenter.Answer(mrNo);
        form->btnSendEmail->click();
        // The hand-over is asynchronous: the button is disabled and a reject is ignored until the
        // outcome arrives.
        EXPECT_FALSE(form->btnSendEmail->isEnabled()) << "waiting for the mail program";
        form->reject();
        EXPECT_TRUE(form->isVisible()) << "the message stays until the answer is known";
        // The question box comes asynchronously; declining it leaves the form as it was, its
        // fields intact.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.Boxes().isEmpty(); }, 10000));
        EXPECT_EQ(presenter.Messages(), QStringList{question});
        EXPECT_EQ(presenter.Boxes()[0].type, TMsgDlgType::mtError);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->btnSendEmail->isEnabled());
        EXPECT_EQ(form->PageControl1->currentWidget(), form->tsMAPI);
        EXPECT_EQ(form->MessageSubject->text(), QStringLiteral("Two cities"));

        // Accepted: the open form goes on with SMTP, keeping what was typed
        // and ticked.
        presenter.Clear();
        // Accepting switches the open form to the SMTP tab, which now holds the same fields, text
        // and ticks.
        presenter.Answer(mrYes);
        form->btnSendEmail->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->PageControl1->currentWidget() == form->tsSMTP; }, 10000));
        EXPECT_EQ(presenter.Messages(), QStringList{question});
        EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsMAPI)));
        EXPECT_TRUE(form->tsSMTP->isAncestorOf(form->Recipient));
        EXPECT_TRUE(form->tsSMTP->isAncestorOf(form->MessageText));
        EXPECT_EQ(form->cbFrom->currentText(), QStringLiteral("Ann Analyst (ann@x.example)"));
        EXPECT_EQ(form->Recipient->text(), QStringLiteral("Ann Analyst <ann@recv.example>;bob@y.example;"));
        // CC is normalized too and gains its trailing ';'.
        EXPECT_EQ(form->CC->text(), QStringLiteral("Cy <cy@z.example>;"));
        EXPECT_EQ(form->MessageText->toPlainText(), QStringLiteral("One\nTwo"));
        EXPECT_TRUE(form->cbAttachment1->isChecked());
        EXPECT_TRUE(form->AttachmentCheckBox(2)->isChecked());
        presenter.Clear();
        form->btnSendEmail->click();
        // The real send has its own time-outs, so the long wait only fails if the send never ends.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, kSentWaitMs));
    }, TModalEnd::MustClose);
    SendOrExportReports({table, QString(), method}, EmailFormClassOf<TestEmailForm>(), true, false);
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("E-Mail sent successfully")});
    ASSERT_EQ(smtp.server.sessions.size(), 1);
    // Envelope recipients are the To then CC addresses, stripped of display names.
    EXPECT_EQ(smtp.server.sessions[0].recipients, QStringList({QStringLiteral("ann@recv.example"), QStringLiteral("bob@y.example"),
                                                               QStringLiteral("cy@z.example")}));
    const DecodedMessage d = DecodeMessage(smtp.server.sessions[0].data);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    // The To header keeps display names and is joined with ", ".
    EXPECT_EQ(d.to, QStringLiteral("Ann Analyst <ann@recv.example>, bob@y.example"));
    EXPECT_EQ(d.subject, QStringLiteral("Two cities"));
    ASSERT_EQ(d.parts.size(), 3);
    // The body's line feeds are sent as CRLF.
    EXPECT_EQ(d.parts[0].payload, QByteArray("One\r\nTwo"));
    EXPECT_EQ(d.parts[1].fileName, QStringLiteral("ZDTwoCity.pdf"));
    EXPECT_EQ(d.parts[2].fileName, QStringLiteral("ZDMethodUS.pdf"));
    // The SMTP transport the form made stored its accounts.
    TEmailAccounts stored;
    // The account file now holds the one account, marked selected.
    ReadAccountFile({AccountFilePath(), false}, stored);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Rec(0)->selected, 1);
    EXPECT_FALSE(QFileInfo::exists(table));
}

// No mail program exists here, so the form opens straight on SMTP.
TEST_F(EmailForm, SendsBySmtpFromTheFormAndStoresTheAccounts)
{
    SmtpAccountOnLoopback smtp(folder);
    FakeSmtpServer& server = smtp.server;
    Setting::DataManagerEmail.Write(QStringLiteral("data@qel.example"));
    // An empty programming manager address hides its box, while the data manager box stays shown.
    Setting::ProgrammingManagerEmail.Write(QString());

    const QString table = Pdf(QStringLiteral("ZDTwoCity.pdf"));
    int heightWithMailProgram = 0;
    {
        // A form built outside the send path gives the height used by the mail program layout; the
        // SMTP form must be at least 20 pixels taller.
        TestEmailForm probe(nullptr);
        heightWithMailProgram = probe.height();
    }
    WhenModal<TestEmailForm>([&](TestEmailForm* form) {
        EXPECT_GE(form->height(), heightWithMailProgram + 20);
        EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsMAPI)));
        EXPECT_EQ(form->PageControl1->currentWidget(), form->tsSMTP);
        EXPECT_TRUE(form->tsSMTP->isAncestorOf(form->Recipient));
        EXPECT_TRUE(form->tsSMTP->isAncestorOf(form->MessageText));
        EXPECT_EQ(form->cbFrom->currentText(), QStringLiteral("Ann Analyst (ann@x.example)"));
        EXPECT_TRUE(form->cbDataManager2->isVisibleTo(form));
        EXPECT_FALSE(form->cbProgrammingManager2->isVisibleTo(form));
        // Ticking adds the data manager's address as a whole entry, and unticking removes it
        // again, leaving the field empty.
        form->cbDataManager2->click();
        EXPECT_EQ(form->Recipient->text(), QStringLiteral("data@qel.example"));
        form->cbDataManager2->click();
        EXPECT_EQ(form->Recipient->text(), QString());
        form->Recipient->setText(QStringLiteral("bob@y.example"));
        form->BCC->setText(QStringLiteral("hidden@w.example"));
        form->MessageSubject->setText(QStringLiteral("Report"));
        form->MessageText->setPlainText(QStringLiteral("Attached."));
        form->btnSendEmail->click();
        // On its way: the form takes no input and stays until the outcome
        // is known.
        EXPECT_FALSE(form->isEnabled());
        EXPECT_FALSE(form->btnSendEmail->isEnabled());
        form->reject();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(presenter.Boxes().isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, kSentWaitMs));
    }, TModalEnd::MustClose);
    SendOrExportReports({table, QString(), QString()}, EmailFormClassOf<TestEmailForm>(), true, false);
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("E-Mail sent successfully")});
    ASSERT_EQ(server.sessions.size(), 1);
    EXPECT_TRUE(server.sessions[0].startTls);
    // BCC addresses are envelope recipients after the To addresses.
    EXPECT_EQ(server.sessions[0].recipients, QStringList({QStringLiteral("bob@y.example"), QStringLiteral("hidden@w.example")}));
    const DecodedMessage d = DecodeMessage(server.sessions[0].data);
    // Two parts: the body text and the one ticked attachment.
    ASSERT_EQ(d.parts.size(), 2);
    EXPECT_EQ(d.parts[1].fileName, QStringLiteral("ZDTwoCity.pdf"));
    EXPECT_FALSE(QFileInfo::exists(table));
    TEmailAccounts stored;
    ReadAccountFile({AccountFilePath(), false}, stored);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Rec(0)->selected, 1);
}

TEST_F(EmailForm, EscapeInTheWaitWindowCancelsTheSendAndTheFormKeepsTheMessage)
{
    SmtpAccountOnLoopback smtp(folder);
    // The server takes the connection and says nothing: the send would wait
    // minutes for its greeting.
    smtp.server.greet = false;
    const QString table = Pdf(QStringLiteral("ZDTwoCity.pdf"));
    WhenModal<TestEmailForm>([&](TestEmailForm* form) {
        form->Recipient->setText(QStringLiteral("bob@y.example"));
        form->MessageSubject->setText(QStringLiteral("Report"));
        form->btnSendEmail->setFocus();
        // A key press rather than click(), so the wait window opens in front of a form that holds
        // the keyboard.
        QTest::keyClick(form->btnSendEmail, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([] { return BarWaitForm() && QApplication::activeWindow() == BarWaitForm(); }));
        EXPECT_TRUE(BarWaitForm()->CancelBtn->isVisible());
        // Waits until the server has the connection, so Escape cancels a transfer that is truly
        // under way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !smtp.server.sessions.isEmpty(); }, kSentWaitMs));
        QElapsedTimer sinceEscape;
        sinceEscape.start();
        // Sent to whichever widget has the focus, which lies in the active wait window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.Boxes().isEmpty(); }, kSentWaitMs));
        // Cancelling must end the send within 10 seconds, although the server never greets.
        EXPECT_LT(sinceEscape.elapsed(), 10000);
        EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("The message was not sent.\r\rSending was cancelled.")});
        EXPECT_EQ(presenter.Boxes()[0].type, TMsgDlgType::mtInformation);
        // The form stays with the message, ready for another try, and has
        // the keyboard again.
        ASSERT_TRUE(QTest::qWaitFor([form] { return form->btnSendEmail->isEnabled(); }));
        // The wait window is gone, and the keyboard focus is back on the send button of the
        // re-enabled form.
        EXPECT_EQ(BarWaitForm(), nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(form->Recipient->text(), QStringLiteral("bob@y.example"));
        EXPECT_EQ(form->MessageSubject->text(), QStringLiteral("Report"));
        EXPECT_EQ(QApplication::activeWindow(), form);
        EXPECT_EQ(QApplication::focusWidget(), form->btnSendEmail);
        form->reject();
    }, TModalEnd::MustClose);
    SendOrExportReports({table, QString(), QString()}, EmailFormClassOf<TestEmailForm>(), true, false);
    // No message was completed on the server.
    EXPECT_EQ(smtp.server.EndedMessages(), 0);
}

} // namespace

#include "emailform_test.moc"
