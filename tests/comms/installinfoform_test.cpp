/*
 * Drives the installation information window end to end over the fixture installation. Each test
 * shows the modal form through WithWindow, acts on it inside the modal callback and checks the
 * report's text, formatting and links. Further tests save the report and logs as a flat zip or
 * hand them to a mail program. The fixture writes account settings, swaps the URL opener for a
 * recorder and points the mail client commands at missing paths, undoing both in its destructor.
 * Message boxes go to a ScriptedPresenter, so tests can assert none appeared or read their text.
 */
#include "installfixture.h"
#include "mailprogramstandin.h"

#include "archivereader.h"
#include "comms/accountidentity.h"
#include "comms/installinfo.h"
#include "comms/mailclient.h"
#include "comms/settingskeys.h"
#include "comms/widgets/installinfoform.h"
#include "foundation/datafiles.h"
#include "foundation/shellexec.h"
#include "support/modaldriver.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/userfolderenv.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class InstallInfoWindow : public ::testing::Test {
protected:
    // The initialisers rely on folder being declared before env and installation, so the folder
    // exists when they use its path.
    InstallInfoWindow() : env(folder.Path()), installation(folder)
    {
        Setting::ProgramCode.Write(QStringLiteral("ZD"));
        Setting::CustomerCode.Write(QStringLiteral("C-88"));
        Setting::AccountNumber.Write(QStringLiteral("4711"));
        Setting::AccountName.Write(QStringLiteral("Ana Example"));
        // Records each URL instead of opening it, so a test can check what a click would have
        // opened.
        SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // Both mail client commands point at paths inside a folder that does not exist.
        SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), folder.PathOf(QStringLiteral("none/xdg-mime"))});
    }
    // Clears both overrides so they do not outlive the test.
    ~InstallInfoWindow() override
    {
        SetUrlOpener({});
        SetMailClientCommands({});
    }

    // Shows the report, runs Act on it and closes it unless Act did.
    void WithWindow(const std::function<void(TInstallInfoForm*)>& act, bool allowEmail = true)
    {
        // The callback is registered before ShowInstallInfo because the form runs modally and
        // blocks. Rejecting a form the action left open is what lets ShowInstallInfo return.
        WhenModal<TInstallInfoForm>([&act](TInstallInfoForm* form) {
            act(form);
            if (form->isVisible())
                form->reject();
        });
        ShowInstallInfo(AccountIdentity(), allowEmail);
    }
    static QStringList ReportLines(const TInstallInfoForm* form)
    {
        // Plain text of the report split at line breaks, so each line is one element and its
        // columns stay separated by tabs.
        return form->Report()->toPlainText().split(QLatin1Char('\n'));
    }
    // The link targets of the report, in order.
    static QStringList Links(const TInstallInfoForm* form)
    {
        QStringList links;
        // Walks every fragment of every block and keeps the target of each link fragment,
        // converted to a local path.
        for (QTextBlock block = form->Report()->begin(); block.isValid(); block = block.next())
            for (auto part = block.begin(); !part.atEnd(); ++part)
                if (part.fragment().charFormat().isAnchor())
                    links << QUrl(part.fragment().charFormat().anchorHref()).toLocalFile();
        return links;
    }
    static void SaveAs(QFileDialog* dialog, const QString& path)
    {
        // Finds the file name field by its object name in the widget-based dialog, types the path
        // and accepts, as a user would.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    }
    // The log files in the report's order.
    QStringList LogFiles() const
    {
        // logFile is filled inside a test from the form's info, so this list is complete only
        // after that. The file and registry log sits third, where the report lists it.
        return {installation.setupLogs + QStringLiteral("setup log DVD.txt"),
                installation.library + QStringLiteral("pl/setup log DVD.txt"), logFile,
                installation.setupLogs + QStringLiteral("setup.PL.log"),
                installation.setupLogs + QStringLiteral("setup log ZD.txt")};
    }

    TestFolder folder;
    UserFolderEnvironment env;
    ScriptedPresenter presenter;
    InstallationFixture installation;
    QList<QUrl> opened;
    // Path of the file and registry log the form wrote. It is captured while the window is open so
    // the test can check it after closing.
    QString logFile;
};


// The text of a PDF's pages, in order.
QString PdfText(const QString& path)
{
    // An unloadable PDF gives an empty string, which makes every InOrder check fail.
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + QLatin1Char('\n');
    return text;
}

// True when each part occurs after the end of the previous one. For example, parts "A" and "B" in
// "xAyB" match A at 1, then search from 2 and find B at 3.
bool InOrder(const QString& text, const QStringList& parts)
{
    qsizetype at = 0;
    for (const QString& part : parts) {
        at = text.indexOf(part, at);
        if (at < 0)
            return false;
        at += part.size();
    }
    return true;
}

} // namespace

TEST_F(InstallInfoWindow, ShowsTheAccountTheComputerTheProgramsTheLogsAndTheVersions)
{
    QString tempFolder;
    WithWindow([&](TInstallInfoForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Ombrant Installation Information"));
        EXPECT_TRUE(form->sbEmail->isEnabled());
        EXPECT_EQ(form->sbEmail->text(), QStringLiteral("E-Mail QEL"));
        logFile = form->Info().FileRegLogFileName;
        tempFolder = form->Info().TempFolder;
        const QStringList lines = ReportLines(form);
        // Two account lines, eight computer lines and one blank line make at least 11.
        ASSERT_GE(lines.size(), 11);
        EXPECT_EQ(lines[0], QStringLiteral("QEL Account Number:\t4711"));
        EXPECT_EQ(lines[1], QStringLiteral("Account Name:\tAna Example"));
        const char* const labels[] = {"Operating System:\t",     "System Type:\t",          "System Memory (RAM):\tTotal: ",
                                      "Installation Media Type:\t", "Installation Media Space:\tTotal: ",
                                      "Administrator Account:\t", "Running As Administrator:\t", "BIOS Version, Date:\t"};
        // Only the label and that something follows it are checked, since the values depend on the
        // computer running the test.
        for (int i = 0; i < 8; ++i) {
            EXPECT_TRUE(lines[2 + i].startsWith(QLatin1String(labels[i]))) << lines[2 + i].toStdString();
            EXPECT_GT(lines[2 + i].size(), qsizetype(strlen(labels[i]))) << "filled: " << labels[i];
        }
        EXPECT_EQ(lines.mid(10), QStringList({QString(),
                                              QStringLiteral("Installed Ombrants\tData Date\tVersion\tLocation"),
                                              QStringLiteral("Zentrimo\t10/01/2017\t0.0.0.0\t") + installation.zentrimo,
                                              QString(),
                                              QStringLiteral("Installation Log Files"),
                                              QStringLiteral("DVD Installation Log File"),
                                              QStringLiteral("DVD Installation Log File"),
                                              QStringLiteral("File and Registry Log"),
                                              QStringLiteral("PL Internet Installation Log File"),
                                              QStringLiteral("ZD Internet Installation Log File"),
                                              QString(),
                                              QStringLiteral("Existing Installation Versions\tVersion"),
                                              QStringLiteral("(none found)"),
                                              QString(),
                                              QStringLiteral("Duvizazo Raveriv Version"),
                                              installation.library + QStringLiteral("qel\t0.0.0.0"),
                                              installation.library + QStringLiteral("PL/QelUpdate\t0.0.0.0")}));
        // Bold labels, plain facts, a bold underlined heading.
        const QTextBlock first = form->Report()->begin();
        EXPECT_EQ(first.begin().fragment().text(), QStringLiteral("QEL Account Number:"));
        EXPECT_EQ(first.begin().fragment().charFormat().fontWeight(), QFont::Bold);
        EXPECT_NE((++first.begin()).fragment().charFormat().fontWeight(), QFont::Bold);
        // Block 11 is the heading of the installed programs table, after ten lines and one blank.
        // Its three tab stops line up the table's four columns.
        const QTextBlock heading = form->Report()->findBlockByNumber(11);
        EXPECT_TRUE(heading.charFormat().fontUnderline() || heading.begin().fragment().charFormat().fontUnderline());
        EXPECT_EQ(heading.blockFormat().tabPositions().size(), 3);

        // Each log file's name links to it; a click opens it as a document,
        // even a log that could be run as a program.
        EXPECT_EQ(Links(form), LogFiles());
        // The log is made executable first, so the check covers a file that could also be run as a
        // program.
        QFile::setPermissions(LogFiles()[3], QFile::permissions(LogFiles()[3]) | QFileDevice::ExeOwner);
        Q_EMIT form->WPRichText1->anchorClicked(QUrl::fromLocalFile(LogFiles()[3]));
        EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(LogFiles()[3])});
        EXPECT_TRUE(QFileInfo(logFile).isFile());
    });
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    // Closed: the log and the report's folder are gone.
    EXPECT_FALSE(logFile.isEmpty());
    // Both temporary items are gone once the form has closed, so they are checked after WithWindow
    // returns.
    EXPECT_FALSE(QFileInfo::exists(logFile));
    EXPECT_FALSE(QFileInfo::exists(tempFolder));
}

TEST_F(InstallInfoWindow, WithoutAccountOrEmailTheLinesStayEmptyAndTheButtonIsOff)
{
    // With both account settings removed and allowEmail false, the account lines keep their labels
    // with nothing after the tab.
    Setting::AccountNumber.Remove();
    Setting::AccountName.Remove();
    WithWindow(
        [&](TInstallInfoForm* form) {
            EXPECT_FALSE(form->sbEmail->isEnabled());
            const QStringList lines = ReportLines(form);
            EXPECT_EQ(lines.mid(0, 2), QStringList({QStringLiteral("QEL Account Number:\t"), QStringLiteral("Account Name:\t")}));
        },
        false);
}

// A named pipe where a program keeps its data date would hold the window up
// for ever in open(): the date is left empty, as for a file that cannot be
// read, and the rest of the report is there.
TEST_F(InstallInfoWindow, APipeInTheDataDateFilesPlaceLeavesTheDateEmpty)
{
    const QString dateFile = installation.zentrimo + QStringLiteral("Veriduri.cry");
    ASSERT_TRUE(QFile::remove(dateFile));
    // MakeNamedPipe takes a path relative to the test's folder, hence relativeFilePath.
    folder.MakeNamedPipe(QDir(folder.Path()).relativeFilePath(dateFile));
    WithWindow([&](TInstallInfoForm* form) {
        // The date column between the two tabs is empty, and the version and location still
        // follow.
        EXPECT_TRUE(ReportLines(form).contains(QStringLiteral("Zentrimo\t\t0.0.0.0\t") + installation.zentrimo));
    });
}

TEST_F(InstallInfoWindow, SavesTheReportAndItsLogsInAFlatZipFile)
{
    const QString zipPath = folder.PathOf(QStringLiteral("Support.zip"));
    WithWindow([&](TInstallInfoForm* form) {
        logFile = form->Info().FileRegLogFileName;
        // The dialog handler is registered before the save action is triggered, because triggering
        // it opens the modal dialog.
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Info Files in a Zip File"));
            EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("zip"));
            SaveAs(dialog, zipPath);
        });
        form->SaveButton->trigger();
        // The report's PDF went into the archive and is gone from the folder.
        EXPECT_EQ(QDir(form->Info().TempFolder).entryList(QDir::Files), QStringList{QStringLiteral("FileRegLog.txt")});
    });
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();

    const QList<ArchivedFile> files = ReadArchive(zipPath);
    QStringList names;
    for (const ArchivedFile& file : files)
        names << file.name;
    // Archive order is the log files in report order, with the clashing name numbered, then the
    // PDF last.
    EXPECT_EQ(names, QStringList({QStringLiteral("setup log DVD.txt"), QStringLiteral("setup log DVD (2).txt"),
                                  QStringLiteral("FileRegLog.txt"), QStringLiteral("setup.PL.log"),
                                  QStringLiteral("setup log ZD.txt"), QStringLiteral("InstallationInfo.pdf")}));
    ASSERT_EQ(files.size(), 6);
    EXPECT_EQ(files[0].bytes, QByteArray("DVD of the programs\n"));
    EXPECT_EQ(files[1].bytes, QByteArray("DVD of the library\n\n"));
    EXPECT_TRUE(files[2].bytes.startsWith("*** Shortcuts ***\r\n"));
    // The file and registry log must not contain the proxy password the fixture wrote.
    EXPECT_FALSE(files[2].bytes.contains(InstallationFixture::kProxyPassword));
    ASSERT_TRUE(files[5].bytes.startsWith("%PDF"));
    // The PDF bytes go to a file because PdfText loads from a path.
    const QString pdf = folder.WriteFile(QStringLiteral("unzipped.pdf"), files[5].bytes);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(InOrder(text, {QStringLiteral("QEL Account Number:"), QStringLiteral("4711"),
                               QStringLiteral("Account Name:"), QStringLiteral("Ana Example"),
                               QStringLiteral("BIOS Version, Date:"), QStringLiteral("Installed Ombrants"),
                               QStringLiteral("Zentrimo"), QStringLiteral("10/01/2017"),
                               QStringLiteral("Installation Log Files"), QStringLiteral("File and Registry Log"),
                               QStringLiteral("Existing Installation Versions"), QStringLiteral("(none found)"),
                               QStringLiteral("Duvizazo Raveriv Version"), QStringLiteral("QelUpdate")}))
        << text.toStdString();
    // The program's folder is too long for the rest of its line on paper:
    // it goes on in the next line instead of off the page.
    EXPECT_FALSE(text.contains(installation.zentrimo)) << text.toStdString();
    // Removing all white space joins the broken line back up, so the full program folder path is
    // found in it.
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(compact.contains(installation.zentrimo)) << text.toStdString();
}

TEST_F(InstallInfoWindow, AZipThatCannotBeMadeSaysWhyAndLeavesNoFile)
{
    const QString zipPath = folder.PathOf(QStringLiteral("Support.zip"));
    WithWindow([&](TInstallInfoForm* form) {
        // The report's private folder went away under it.
        QDir(form->Info().TempFolder).removeRecursively();
        WhenModal<QFileDialog>([&](QFileDialog* dialog) { SaveAs(dialog, zipPath); });
        form->SaveButton->trigger();
        // The window is still shown after the error.
        EXPECT_TRUE(form->isVisible());
    });
    ASSERT_EQ(presenter.Boxes().size(), 1);
    // The message begins with a fixed text, two carriage returns and the start of the specific
    // error.
    EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("Error creating zip file.\r\rError creating file: ")))
        << presenter.Messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(zipPath));
}

TEST_F(InstallInfoWindow, EmailsTheReportWithTheLogFilesToSupport)
{
    MailProgramStandIn standIn(folder.Path());
    QString pdf;
    WithWindow([&](TInstallInfoForm* form) {
        logFile = form->Info().FileRegLogFileName;
        WhenModal<TfrmInstallationInfo>(
            [&](TfrmInstallationInfo* mail) {
                EXPECT_EQ(mail->windowTitle(), QStringLiteral("E-Mail Ombrant Installation Information"));
                EXPECT_EQ(mail->cbAttachment1->text(), QStringLiteral("Installation Information and Log Files"));
                EXPECT_TRUE(mail->cbAttachment1->isChecked());
                EXPECT_EQ(mail->Recipient->text(), QStringLiteral("support@qel.example"));
                EXPECT_EQ(mail->MessageSubject->text(), QStringLiteral("Ombrant E-Mail From Acct: 4711, Installation Info"));
                EXPECT_EQ(mail->MessageText->toPlainText(),
                          QStringLiteral("Ombrant Installation Information (files attached)\n\nE-Mail from customer:\n"
                                         "  Account #: 4711\n  Account name: Ana Example\n\nSent via ") +
                              QCoreApplication::applicationName());
                // The size covers the report and every log file.
                pdf = mail->Attachments.value(0);
                // Adds the PDF and all five log files in bytes. The title shows whole kilobytes,
                // so 5120 to 6143 bytes show as 5 kb. The greater-than check ensures the logs were
                // counted and are not empty.
                qint64 size = FileSizeByName(pdf);
                for (const QString& log : LogFiles())
                    size += FileSizeByName(log);
                EXPECT_GT(size, FileSizeByName(pdf) + 40);
                EXPECT_EQ(mail->gbAttachments->title(),
                          QStringLiteral("Attachments (%1 kb)").arg(size / 1024));
                mail->btnSendEmail->click();
                // It closes once the mail program has the message.
                EXPECT_TRUE(QTest::qWaitFor([mail] { return !mail->isVisible(); }, 10000));
            },
            TModalEnd::MustClose);
        form->sbEmail->click();
    });
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("The message was handed to your e-mail program. Please check it there and send it.")});
    const QStringList arguments = standIn.WaitForArguments();
    QStringList attached;
    // Collects the file name after each --attach flag. The PDF comes first, then the logs in
    // report order with the clashing name numbered.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QStringLiteral("--attach"))
            attached << QFileInfo(arguments[i + 1]).fileName();
    EXPECT_EQ(attached, QStringList({QStringLiteral("InstallationInfo.pdf"), QStringLiteral("setup log DVD.txt"),
                                     QStringLiteral("setup log DVD (2).txt"), QStringLiteral("FileRegLog.txt"),
                                     QStringLiteral("setup.PL.log"), QStringLiteral("setup log ZD.txt")}));
    // The recipient address is passed as the last argument.
    EXPECT_EQ(arguments.last(), QStringLiteral("support@qel.example"));
    EXPECT_FALSE(pdf.isEmpty());
    // The PDF made for the mail is deleted afterwards.
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(InstallInfoWindow, AnEmailWithoutTheReportCarriesNoLogFilesEither)
{
    MailProgramStandIn standIn(folder.Path());
    // A support address in settings replaces the usual recipient.
    Setting::SupportEmail.Write(QStringLiteral("help@desk.example"));
    WithWindow([&](TInstallInfoForm* form) {
        WhenModal<TfrmInstallationInfo>(
            [&](TfrmInstallationInfo* mail) {
                EXPECT_EQ(mail->Recipient->text(), QStringLiteral("help@desk.example"));
                // Unticking the report attachment drops the log files as well, so the size falls
                // to 0 kb.
                mail->cbAttachment1->click();
                EXPECT_EQ(mail->gbAttachments->title(), QStringLiteral("Attachments (0 kb)"));
                mail->btnSendEmail->click();
                // It closes once the mail program has the message.
                EXPECT_TRUE(QTest::qWaitFor([mail] { return !mail->isVisible(); }, 10000));
            },
            TModalEnd::MustClose);
        form->sbEmail->click();
    });
    const QStringList arguments = standIn.WaitForArguments();
    // No --attach argument reaches the mail program at all.
    EXPECT_FALSE(arguments.contains(QStringLiteral("--attach"))) << arguments.join(QLatin1Char(' ')).toStdString();
}
