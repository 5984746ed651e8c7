#pragma once
// The e-mail and export form of the report screens and the one entry of
// their "&E-Mail Current Screen" and "Expor&t to PDF" commands.
//
// Every screen (and any other window with report files to send, such as
// the installation-information report) calls SendOrExportReports with its
// files and its own form class, derived from TfrmBaseEmail: one check box
// per file, a preview of each ticked file, and either the message boxes of
// the chosen transport or, for an export, a button that saves copies of the
// ticked files where the user chooses.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;
class QGridLayout;
class QVBoxLayout;
class TEmailBaseObject;
class TEmailEdit;
class TFromList;
class TSmtpSender;

class TfrmBaseEmail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBaseEmail(QWidget* parent = nullptr);
    ~TfrmBaseEmail() override;

    QGroupBox* gbAttachments = nullptr;
    QCheckBox* cbAttachment1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsMAPI = nullptr;
    QWidget* tsSMTP = nullptr;
    QWidget* tsPreview = nullptr;
    QToolButton* ToButton = nullptr;
    QToolButton* CCButton = nullptr;
    QToolButton* BCCButton = nullptr;
    QLineEdit* Recipient = nullptr;
    QLineEdit* CC = nullptr;
    QLineEdit* BCC = nullptr;
    QCheckBox* cbDataManager = nullptr;
    QCheckBox* cbProgrammingManager = nullptr;
    QLineEdit* MessageSubject = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* MessageText = nullptr;
    QToolButton* btnFrom = nullptr;
    QComboBox* cbFrom = nullptr;
    QCheckBox* cbDataManager2 = nullptr;
    QCheckBox* cbProgrammingManager2 = nullptr;
    // The preview: a tab per ticked file above the page view.
    QWidget* PreviewPanel = nullptr;
    QTabBar* TabControl1 = nullptr;
    QPdfView* PreviewPDF = nullptr;
    QLabel* PageLabel = nullptr;
    QComboBox* ZoomBox = nullptr;
    QPushButton* btnSendEmail = nullptr;
    QPushButton* btnClose = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

    // The transport; none in export mode. Not owned.
    TEmailBaseObject* Email = nullptr;
    // The full file names in tag order, empty for a file not produced.
    QStringList Attachments;
    QString DataManager;
    QString ProgrammingManager;

    // The box with tag ATag, none when there is none.
    QCheckBox* AttachmentCheckBox(int ATag) const;
    // Adds a box with the next tag (screens' forms, in tag order).
    QCheckBox* AddAttachmentBox(const QString& objectName, const QString& caption);
    int AttachmentCount() const { return int(boxes_.size()); }
    // Ticks every enabled box as chk says, giving each ticked one its tab.
    void InitAttachmentCheckboxes(const QList<bool>& chk);
    // Each box's state by tag; a box disabled for a missing file counts as
    // unticked.
    void StoreCheckBoxChecks(QList<bool>& chks) const;
    void AddOrRemovePDFPreviewTab(QCheckBox* CB);
    void SetParentForm();

    // The set-up of ShowEmailForm: the transport's layout and the files.
    void Prepare(TEmailBaseObject* email, const QStringList& names);

    // The size caption, the ticked box's tab and the preview.
    void cbAttachment1Click(QCheckBox* Sender);
    virtual void LoadPDFFile();
    virtual void BeforeSendEmail() {}
    virtual void AdjustAttachmentSize(qint64& size) {}
    void btnSendEmailClick();
    void cbManagerClick(const QString& address, bool checked);

    // The preview's file: the file of the selected tab, empty when none.
    QString PreviewedFile() const;

    // A transport the form made itself (SMTP in place of a mail program
    // that did not take the message) stores what it keeps. Failures are
    // raised.
    void FinishOwnTransport();

    // Closes the form, unless a message is on its way or it waits for the
    // mail program's answer.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildMailClientPage();
    void BuildSmtpPage();
    void BuildPreview();
    void ArrangeForSmtp();
    void ArrangeForMailClient();
    void ArrangeForExport();
    void SendMessage();
    // After the message went out (or the mail program took it).
    void FinishSend();
    void AwaitHandOver(bool waiting);
    void HandOverSettled(bool handedOver, const QString& failure);
    // The open form continues with the SMTP transport.
    void SwitchToSmtp();
    void ExportFiles();
    void ShowRecipientPage();
    void SetManagerAddresses();
    void UpdatePageLabel();
    void ApplyZoom();

    QList<QCheckBox*> boxes_;
    QGridLayout* attachmentsLayout_ = nullptr;
    QVBoxLayout* mainLayout_ = nullptr;
    QPdfDocument* document_ = nullptr;
    QLabel* subjectLabel_ = nullptr;
    std::unique_ptr<TEmailEdit> to_, cc_, bcc_, subject_, body_;
    std::unique_ptr<TFromList> fromList_;
    // Freed before the From list it fills.
    std::unique_ptr<TEmailBaseObject> ownTransport_;
    bool busy_ = false;
    bool awaitingHandOver_ = false;
    // The control that had the keyboard when the user sent: the form takes
    // no input while it waits, and gives it back there.
    QPointer<QWidget> focusBeforeSend_;
};

// The form class a caller passes: makes its form.
using TEmailFormClass = std::function<TfrmBaseEmail*(QWidget* parent)>;
template <class TForm>
TEmailFormClass EmailFormClassOf()
{
    return [](QWidget* parent) -> TfrmBaseEmail* { return new TForm(parent); };
}

// The one entry of the e-mail and export commands. Names: one per
// attachment box of the form class, bare names of the program folder
// unless KeepPaths; a name whose file does not exist disables its box.
// Without ExportToPDFOnly a transport is chosen (the desktop's mail program
// when there is one, else SMTP). Afterwards the transport stores what it
// keeps and every named file is deleted, except the stored documents (names
// with "aboutqel", "method" or "disclaimer").
void SendOrExportReports(QStringList Names, const TEmailFormClass& FormClass, bool KeepPaths, bool ExportToPDFOnly);

// Creates the form, shows it modally with the transport and the files, and
// frees it.
void ShowEmailForm(TEmailBaseObject* Email, const TEmailFormClass& FormClass, const QStringList& Names);

// Whether a file passed to SendOrExportReports is a stored document that
// stays: its name (not its folder) holds "aboutqel", "method" or
// "disclaimer", in any letter case.
bool IsStoredDocument(const QString& fileName);

// The recipient box's text after a manager box was ticked or unticked:
// ticked adds Address as an entry of its own unless it is one already;
// unticked removes every entry that is exactly Address (an address that
// merely contains it stays).
QString WithManagerAddress(const QString& recipients, const QString& address, bool add);

// Tests send through their own SMTP sender (a loopback server); an empty
// function restores the libcurl sender.
void SetSmtpSenderFactory(std::function<std::unique_ptr<TSmtpSender>()> factory);
