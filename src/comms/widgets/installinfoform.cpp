/*
 * Builds and drives the installation-information window and its e-mail form. The constructor sets
 * up the toolbar, the read-only browser and the zip save dialog. The browser shows a template
 * document that it owns. The report is filled only on the first showEvent, through BuildReport, so
 * Save, Print and E-mail act on whatever document_ holds by then. E-mail and Save each write the
 * report to a new PDF and hand it on. Each then deletes the PDF, even after an error was shown.
 * TfrmInstallationInfo presets the support message and, through the BeforeSendEmail and
 * AdjustAttachmentSize hooks, adds the log files to the report's one attachment.
 */
#include "installinfoform.h"

#include "comms/accountidentity.h"
#include "comms/emailbase.h"
#include "comms/flatzip.h"
#include "comms/installinfo.h"
#include "comms/installinforeport.h"
#include "comms/manageraddresses.h"

#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/modalwindow.h"
#include "platform/fonttwins.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows What, a blank paragraph, then the exception's text, as an error box with OK only.
void ErrorBox(const QString& what, const std::exception& e)
{
    MessageDialog(QString(), what + QStringLiteral("\r\r") + QString::fromUtf8(e.what()), TMsgDlgType::mtError,
                  {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// The parts of the document that link to Href.
QList<QTextEdit::ExtraSelection> LinkParts(QTextDocument* document, const QString& href, const QColor& colour)
{
    // Walks every fragment of every block. A link split into several fragments by differing
    // formats yields one selection per fragment, each in Colour. The result is empty when nothing
    // links to Href.
    QList<QTextEdit::ExtraSelection> parts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (!part.charFormat().isAnchor() || part.charFormat().anchorHref() != href)
                continue;
            QTextEdit::ExtraSelection selection;
            // Selects the fragment from start to end. The selection's format is laid over the text
            // without changing the document itself.
            selection.cursor = QTextCursor(document);
            selection.cursor.setPosition(part.position());
            selection.cursor.setPosition(part.position() + part.length(), QTextCursor::KeepAnchor);
            selection.format.setForeground(colour);
            parts << selection;
        }
    }
    return parts;
}

} // namespace

// The flags give a title, system menu, maximise and close buttons, but no minimise button.
TInstallInfoForm::TInstallInfoForm(const std::optional<TAccountIdentity>& identity, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      info_(std::make_unique<TInstallInfo>(identity))
{
    setWindowTitle(QStringLiteral("Ombrant Installation Information"));
    // The window and its children take the family TwinFontFamily returns for Arial, at 11 pixels.
    QFont arial(TwinFontFamily(QStringLiteral("Arial")));
    arial.setPixelSize(11);
    setFont(arial);

    WPToolBar1 = new QToolBar(this);
    WPToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SaveButton = WPToolBar1->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
    SaveButton->setShortcut(QKeySequence::Save);
    SaveButton->setToolTip(QStringLiteral("Save the report and its log files in a zip file"));
    PrintButton = WPToolBar1->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("Print"));
    PrintButton->setShortcut(QKeySequence::Print);
    WPToolBar1->addSeparator();
    CopyButton = WPToolBar1->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("Copy"));
    // Copy starts disabled. The browser's copyAvailable signal then enables and disables it as a
    // selection appears and goes.
    CopyButton->setEnabled(false);
    SelectAllButton =
        WPToolBar1->addAction(QIcon::fromTheme(QStringLiteral("edit-select-all")), QStringLiteral("Select All"));
    WPToolBar1->addSeparator();
    // The e-mail command is a tool button rather than an action, which lets ShowInstallInfo
    // disable sbEmail directly.
    sbEmail = new QToolButton(WPToolBar1);
    sbEmail->setText(QStringLiteral("E-Mail QEL"));
    sbEmail->setIcon(QIcon::fromTheme(QStringLiteral("mail-send")));
    sbEmail->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbEmail->setToolTip(QStringLiteral("E-mail the report and its log files to Qel's support"));
    WPToolBar1->addWidget(sbEmail);
    // The tool bar's buttons are Tab stops like any other button.
    for (QAction* action : {SaveButton, PrintButton, CopyButton, SelectAllButton})
        WPToolBar1->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);

    WPRichText1 = new QTextBrowser(this);
    // One line per fact however long: the view scrolls sideways instead.
    WPRichText1->setLineWrapMode(QTextEdit::NoWrap);
    // The browser does not follow clicked links itself. anchorClicked goes to
    // WPRichText1HyperLinkEvent instead.
    WPRichText1->setOpenLinks(false);
    // Ownership of the template moves from the unique_ptr to the browser, which frees it along
    // with itself. document_ stays a plain pointer to it.
    document_ = NewInstallInfoTemplate().release();
    document_->setParent(WPRichText1);
    WPRichText1->setDocument(document_);

    SaveDialog1 = new QFileDialog(this, QStringLiteral("Save Info Files in a Zip File"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix(QStringLiteral("zip"));
    SaveDialog1->setNameFilter(QStringLiteral("zip file (*.zip)"));
    SaveDialog1->selectFile(QStringLiteral("InstallationInfo.zip"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(WPToolBar1);
    layout->addWidget(WPRichText1, 1);

    // Save, Print and E-mail run through CallGuarded with this window, while Copy and Select All
    // go straight to the browser.
    connect(SaveButton, &QAction::triggered, this, [this] { CallGuarded(this, [this] { SaveClick(); }); });
    connect(PrintButton, &QAction::triggered, this, [this] { CallGuarded(this, [this] { PrintClick(); }); });
    connect(CopyButton, &QAction::triggered, WPRichText1, &QTextBrowser::copy);
    connect(SelectAllButton, &QAction::triggered, WPRichText1, &QTextBrowser::selectAll);
    connect(WPRichText1, &QTextBrowser::copyAvailable, CopyButton, &QAction::setEnabled);
    connect(sbEmail, &QToolButton::clicked, this, [this] { CallGuarded(this, [this] { sbEmailClick(); }); });
    connect(WPRichText1, &QTextBrowser::anchorClicked, this, &TInstallInfoForm::WPRichText1HyperLinkEvent);
    // highlighted fires with the hovered link, and with an empty URL once the pointer leaves it,
    // which clears the red.
    connect(WPRichText1, &QTextBrowser::highlighted, this, &TInstallInfoForm::HighlightLink);

    PlaceOnScreen();
}

TInstallInfoForm::~TInstallInfoForm() = default;

void TInstallInfoForm::PlaceOnScreen()
{
    // Full height at the top of the screen, centred on the main window.
    QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // Uses the owner's screen, or the primary screen when no window is active. With no screen at
    // all, the default size and position stay.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // When the available area is invalid, the full screen height less a fixed margin is used
    // instead.
    const int height = area.isValid() ? area.height() : screen->geometry().height() - 475;
    const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The width is fixed at 949, and the height leaves room for the title bar plus one pixel,
    // never below 200. For example, an available height of 1040 with a 30-pixel title bar gives
    // 949 by 1009.
    resize(949, qMax(200, height - frame - 1));
    const int centre = owner ? owner->frameGeometry().center().x() : area.center().x();
    // Centres the window on its owner but keeps it inside the area. For example, with an area of 0
    // to 1919, a centre of 300 and width 949, the left edge 300-474=-174 is raised to 0. The top
    // sits one pixel below the area's top.
    move(qBound(area.left(), centre - width() / 2, qMax(area.left(), area.right() - width())), area.top() + 1);
}

void TInstallInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent also arrives on later shows; built_ limits BuildReport to the first one.
    if (built_)
        return;
    built_ = true;
    CallGuarded(this, [this] { BuildReport(); });
}

void TInstallInfoForm::BuildReport()
{
    // The table is read before the files and registry log are gathered, and goes to
    // FillReportTemplate as it stood then.
    const QString table = info_->OmbrantInfo();
    try {
        info_->AddFilesAndRegistryLog(ShortcutFolders());
    } catch (const std::exception& e) {
        // The rest of the report is still worth showing.
        HandleAppException(this, e);
    }
    // The template is filled first, then the log file links, install versions and PL version are
    // added in that order. The cursor returns to the top so the view opens at the start.
    FillReportTemplate(*document_, ReportFacts(info_->AcctNum, info_->AcctName, DataPath(QString())), table);
    AppendLogFileLinks(*document_, info_->LogFiles);
    AddInstallVersions(*document_);
    AddPLVersion(*document_);
    WPRichText1->moveCursor(QTextCursor::Start);
}

void TInstallInfoForm::sbEmailClick()
{
    // pdf stays empty when NewReportPdfName throws, so the removal below runs only for a name that
    // was made.
    QString pdf;
    try {
        pdf = info_->NewReportPdfName();
        WriteInstallInfoPdf(*document_, pdf);
        const TInstallInfo* info = info_.get();
        // The form keeps a pointer to the TInstallInfo this window owns, and the form lives only
        // while SendOrExportReports runs. KeepPaths keeps the PDF's name as given rather than as a
        // bare name in the program folder.
        SendOrExportReports({pdf}, [info](QWidget* parent) -> TfrmBaseEmail* { return new TfrmInstallationInfo(*info, parent); },
                            true, false);
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("Error creating E-Mail"), e);
    }
    // SendOrExportReports also deletes the files it is given unless they are stored documents, so
    // the file may already be gone here.
    if (!pdf.isEmpty())
        QFile::remove(pdf);
}

void TInstallInfoForm::SaveClick()
{
    // Nothing happens when the user cancels or the dialog returns no file.
    if (RunModal(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString zipPath = SaveDialog1->selectedFiles().constFirst();
    QString pdf;
    try {
        pdf = info_->NewReportPdfName();
        WriteInstallInfoPdf(*document_, pdf);
        // The zip gets every log file's path with the new PDF appended last.
        ZipFilesFlat(info_->LogFiles.Paths() << pdf, zipPath);
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("Error creating zip file."), e);
    }
    if (!pdf.isEmpty())
        QFile::remove(pdf);
}

void TInstallInfoForm::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Nothing prints when the dialog is cancelled.
    if (RunModal(dialog) == QDialog::Accepted)
        PrintInstallInfoReport(*document_, &printer);
}

void TInstallInfoForm::WPRichText1HyperLinkEvent(const QUrl& link)
{
    // Only links to local files are opened; any other kind is ignored.
    if (link.isLocalFile())
        OpenDocument(link.toLocalFile());
}

void TInstallInfoForm::HighlightLink(const QUrl& link)
{
    WPRichText1->setExtraSelections(link.isEmpty() ? QList<QTextEdit::ExtraSelection>()
                                                   : LinkParts(document_, link.toString(), Qt::red));
}

// info_ is a reference to the window's TInstallInfo, so this form must not outlive it.
TfrmInstallationInfo::TfrmInstallationInfo(const TInstallInfo& info, QWidget* parent)
    : TfrmBaseEmail(parent), info_(info)
{
    setWindowTitle(QStringLiteral("E-Mail Ombrant Installation Information"));
    cbAttachment1->setText(QStringLiteral("Installation Information and Log Files"));
    // The single attachment box starts ticked, which also gives it its preview tab.
    InitAttachmentCheckboxes({true});
    Recipient->setText(SupportAddress());
    MessageSubject->setText(QStringLiteral("Ombrant E-Mail From Acct: ") + info_.AcctNum +
                            QStringLiteral(", Installation Info"));
    // The lines are joined with newlines, and the empty strings make blank lines between the
    // heading, the customer block and the sign-off.
    MessageText->setPlainText(QStringList{QStringLiteral("Ombrant Installation Information (files attached)"),
                                          QString(), QStringLiteral("E-Mail from customer:"),
                                          QStringLiteral("  Account #: ") + info_.AcctNum,
                                          QStringLiteral("  Account name: ") + info_.AcctName, QString(),
                                          QStringLiteral("Sent via ") + QCoreApplication::applicationName()}
                                  .join(QLatin1Char('\n')));
}

void TfrmInstallationInfo::BeforeSendEmail()
{
    TfrmBaseEmail::BeforeSendEmail();
    // The log files go with the report, never without it.
    if (Email->Attachments.isEmpty())
        return;
    // Each log file becomes a further attachment after the report.
    const QStringList paths = info_.LogFiles.Paths();
    for (const QString& path : paths)
        Email->AddAttachment(path);
}

void TfrmInstallationInfo::AdjustAttachmentSize(qint64& size)
{
    TfrmBaseEmail::AdjustAttachmentSize(size);
    // Zero means nothing is ticked, so no log sizes are added. For example, a 120000-byte report
    // with logs of 4000 and 6000 bytes gives 130000.
    if (size == 0)
        return;
    const QStringList paths = info_.LogFiles.Paths();
    for (const QString& path : paths)
        size += FileSizeByName(path);
}

void ShowInstallInfo(const std::optional<TAccountIdentity>& identity, bool AllowEmail)
{
    // The form is a stack object run modally, and it is freed when this function returns.
    TInstallInfoForm form(identity);
    form.sbEmail->setEnabled(AllowEmail);
    RunModal(form);
}
