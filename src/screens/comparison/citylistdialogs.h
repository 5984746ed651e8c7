#pragma once
// The comparison list's small dialogs: "Modify Income Levels", the list of
// imported lines that matched no area, and the areas of a loaded table file
// that are no longer in the database; and the table files' open and save
// dialogs that the model asks for.

#include "foundation/widgets/basedialogform.h"

#include <QDialog>
#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TNumEdit;

class TIncomeLevelsForm : public TBaseDialogForm {
    Q_OBJECT
public:
    explicit TIncomeLevelsForm(QWidget* parent = nullptr);

    QLabel* TitleLabel;
    // NumEdit1 to NumEdit6: the level each edits is its index + 1.
    std::array<TNumEdit*, 6> NumEdits{};
    QPushButton* DefaultBtn;
    QPushButton* btnOk;
    QPushButton* BitBtn2; // "&Cancel"
    QPushButton* HelpButton;

    // The user changed a level or chose the defaults.
    bool Modified() const;
    void SetUnmodified();
    void DefaultBtnClick();
    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool modified_ = false;
    std::array<double, 6> shown_{};
};

// Runs the dialog on CityTable; OK only when a level was changed (the
// levels' U.S. values are then recomputed).
int EditIncomeLevels();

class TfrmImportCitiesNotFound : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportCitiesNotFound(QWidget* parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPushButton* btnSave;
    QPushButton* btnCopy;
    QPushButton* btnExit;

    void btnSaveClick();
    void btnCopyClick();
};

// The unmatched lines of an import, the imported file's name and the
// separator its fields were read with; then the lines found with a ZIP code
// read with leading zeros, each with its note.
void ShowImportNotFound(const QStringList& lines, const QString& fileName, QChar delimiter,
                        const QStringList& zipNotes = {});

class TMissingAreas : public TBaseDialogForm {
    Q_OBJECT
public:
    explicit TMissingAreas(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton* Button1;

protected:
    void FormCreate() override;
};

void ShowMissingAreas(const QStringList& names);

// The table file dialogs: the chosen name, or "" when cancelled.
QString ChooseTableFileToSave(const QString& proposed);
QString ChooseTableFileToLoad();
