#pragma once
// "Ombrant Installation Information": the support report of Help,
// "Installation Information". A read-only view of the report with its
// toolbar: Save (the report and its log files in a zip file), Print, Copy,
// Select All and "E-Mail QEL" (the report and the log files to the maker's
// support). The log files' names link to the files. The report's own files
// (the file and settings log, the PDF) live in a private temporary folder
// that goes when the window closes.

#include "comms/accountidentity.h"
#include "emailform.h"

#include <QDialog>
#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QTextBrowser;
class QTextDocument;
class QToolBar;
class QToolButton;
class QUrl;
class TInstallInfo;

class TInstallInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TInstallInfoForm(const std::optional<TAccountIdentity>& identity, QWidget* parent = nullptr);
    ~TInstallInfoForm() override;

    QToolBar* WPToolBar1 = nullptr;
    QAction* SaveButton = nullptr;
    QAction* PrintButton = nullptr;
    QAction* CopyButton = nullptr;
    QAction* SelectAllButton = nullptr;
    QToolButton* sbEmail = nullptr;
    QTextBrowser* WPRichText1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

    // The report's facts, lists and files.
    TInstallInfo& Info() const { return *info_; }
    // The report as it shows (filled when the window first shows).
    QTextDocument* Report() const { return document_; }

    // "E-Mail QEL": the report as a PDF with the log files, to support.
    void sbEmailClick();
    // Save: the log files and the report's PDF in a zip file the user names.
    void SaveClick();
    void PrintClick();
    // Opens a log file the user clicked, as a document.
    void WPRichText1HyperLinkEvent(const QUrl& link);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PlaceOnScreen();
    // Fills the template: the programs, the log, the account and the system,
    // the log files, the versions.
    void BuildReport();
    // Shows a hovered link in red.
    void HighlightLink(const QUrl& link);

    std::unique_ptr<TInstallInfo> info_;
    QTextDocument* document_ = nullptr;
    bool built_ = false;
};

// "E-Mail Ombrant Installation Information": the e-mail form of the report,
// preset to the maker's support mailbox; its one box attaches the report
// and, with it, every log file.
class TfrmInstallationInfo : public TfrmBaseEmail {
    Q_OBJECT
public:
    TfrmInstallationInfo(const TInstallInfo& info, QWidget* parent = nullptr);

    void BeforeSendEmail() override;
    void AdjustAttachmentSize(qint64& size) override;

private:
    const TInstallInfo& info_;
};

// Shows the report modally; without AllowEmail "E-Mail QEL" is disabled.
void ShowInstallInfo(const std::optional<TAccountIdentity>& identity, bool AllowEmail);
