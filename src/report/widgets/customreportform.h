#pragma once
// The "Personalize Report" dialog: the user's contact block for reports,
// edited field by field, loaded from and saved to ".prf" files of their
// own, or set back to the default file or to nothing.

#include "foundation/widgets/basedialogform.h"
#include "report/personalheader.h"

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

// Asks the user for a header file to open (forSaving false) or to save to,
// starting in Folder; empty when the user cancelled. Tests install their own.
using TPersonalFileChooser = std::function<QString(QWidget* parent, bool forSaving, const QString& folder)>;
// Nothing (an empty chooser) restores the desktop's file dialogs.
void SetPersonalFileChooser(TPersonalFileChooser chooser);

// The folder Load and Save open in: the folder of the file last chosen in
// them during this run, else the folder of the header file in use (unless
// it is the program's default file), else the user's documents folder.
QString PersonalFileFolder();

class TCustomReportForm : public TBaseDialogForm {
    Q_OBJECT
public:
    explicit TCustomReportForm(QWidget* parent = nullptr);

    // Every edit shows the record's field of its number.
    void StoreDataInInputFields();
    // Every field takes its edit's text (60 characters at most); an edit
    // whose text differs from what it showed when it was last filled marks
    // the dialog modified.
    void StoreFieldsInData();
    bool Modified() const { return modified_; }
    // What the edits hold counts as unchanged from now on: it is in a file.
    void SetUnmodified();

    // The edit of field number Tag (1..11).
    QLineEdit* Edit(int tag) const { return edits_[size_t(tag - 1)]; }

    QPushButton* LoadButton;
    QPushButton* SaveButton;
    QPushButton* DefaultButton;
    QPushButton* ClearButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

public Q_SLOTS:
    void LoadButtonClick();
    void SaveButtonClick();
    void DefaultButtonClick();
    void ClearButtonClick();

    // OK closes the dialog only when every field can be stored.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString EditText(int index) const;
    // Names the first field holding characters a header file (8-bit text)
    // cannot hold, and puts the focus there; false when there is none.
    bool RefuseTextTheFileCannotHold();

    std::array<QLineEdit*, kPersonalFieldCount> edits_{};
    std::array<QString, kPersonalFieldCount> shown_{};
    bool modified_ = false;
};

// The dialog run from the print dialogs: phone and fax normalized, the
// record edited; OK stores the edits and, when something changed since the
// dialog opened or was last saved to a file, leaves the default file and
// offers to save the header to a file. Load, Default and Clear change the
// record and the file in use at once, so that the reports answer what the
// edits show; Cancel (or Escape, or closing the window) puts back the
// header, the default flag and the file in use as they were on opening.
void PersonalizeReport(QWidget* parent = nullptr);
