#pragma once
// The type-ahead pickers: the user types the beginning of an area's name and
// the list jumps to the first name that begins with it; Enter or a double
// click takes it. Areas are returned as an area list and a data index.

#include "model/browsemodel.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <memory>

class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TArea;
class TCities;
struct TCityDataRec;

// The visible areas of a list, one row each, named in full.
class VisibleAreaModel : public QAbstractListModel {
public:
    explicit VisibleAreaModel(const TArea* area, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const TArea* area_;
};

// The search field: it never selects its text by itself when it gets the
// focus, so the key that opened the picker is not typed over.
class TSearchEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

class TInpAreaBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TInpAreaBaseForm(QWidget* parent = nullptr);

    TSearchEdit* SearchEdit;
    // "No match" beside the search field (whose text then turns red) while
    // no name begins with the search text; the selection stays where it was.
    QLabel* NoMatchLabel;
    QLabel* FoundLabel;
    QListView* DrawGrid;
    QPushButton* OkButton;
    QPushButton* BitBtn3; // "&Browse"
    QPushButton* BitBtn2; // "Cancel"
    QPushButton* HelpButton;

    TArea* fAreaType = nullptr;
    int fIdx = -1;
    TArea* fReturnArea = nullptr;
    TChosenAreas* fAreasChosen = nullptr;
    bool fEditAve = false;
    // The picker of a radius search's centre: its browse says so.
    TRadiusBrowse fRadius = TRadiusBrowse::None;

    // Shows Area's visible list, the first row current.
    void SetAreaList(TArea* Area);
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // A letter, Space or Backspace typed anywhere continues the search.
    bool SearchEditAdd(int key, const QString& text);

    void SearchEditChange();
    void OkButtonClick();
    // The browse menu over the picker's list; its choice closes the picker.
    void BrowseButtonClick();

    // The key that opened the picker: typed into the search field when the
    // dialog shows, with the caret after it and nothing selected.
    QChar firstKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    virtual int HelpContext() const { return 0; }
    // The search text in capitals (the base form) or as typed.
    bool upperCaseSearch = true;
    QVBoxLayout* topArea;   // descendants add their prompts here
    QVBoxLayout* buttonColumn;

private:
    void ShowMatch(bool found);
    bool SearchEditKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool DrawGridKeyDown(int key, const QString& text);
    std::unique_ptr<VisibleAreaModel> model_;
};

class TInpAreaForm : public TInpAreaBaseForm {
    Q_OBJECT
public:
    explicit TInpAreaForm(QWidget* parent = nullptr);
    QLabel* PromptLabel;

protected:
    int HelpContext() const override { return 5350; }
};

class TInpCityForm : public TInpAreaBaseForm {
    Q_OBJECT
public:
    explicit TInpCityForm(QWidget* parent = nullptr);
    QRadioButton* BaseCityRb;
    QRadioButton* DestCityRb;
    QPushButton* ZipCodeButton;
    bool ZipSearchUsed = false;

    // The ZIP-code search: its city closes the dialog with OK; Cancel
    // keeps the dialog open.
    void ZipCodeButtonClick();
    // OK on a user-defined average whose member areas are partly gone
    // offers to edit it first.
    void done(int result) override;

protected:
    int HelpContext() const override { return 5185; }
};


// Only a printable key opens a picker with that key already typed.
bool OpensPicker(QChar key);

// Fills Form for Area and shows it; on OK, Index is the chosen area's data
// index in ReturnArea. FirstKey (when printable) is already typed.
int RunAreaPicker(QChar FirstKey, TArea* Area, int& Index, TArea*& ReturnArea, TChosenAreas* AreasChosen, bool EditAve,
                  TInpAreaBaseForm* Form);
// The picker for any area list: "Enter Beginning Letters of " + TypeName.
int InputArea(QChar FirstKey, TArea* Area, int& Index, TArea*& ReturnArea, TChosenAreas* AreasChosen, bool EditAve,
              const QString& TypeName, TRadiusBrowse Radius = TRadiusBrowse::None);
// The city dialog with both roles; on OK City is the chosen record named in
// full, IsBase the role chosen, and the last-cities file is written.
int InputCity(QChar FirstKey, bool& IsBase, bool LastCityType, TCityDataRec& City);
// The city dialog for one fixed role.
int InputCityForRole(QChar FirstKey, TCities* Cities, int& Index, TArea*& ReturnArea, TChosenAreas* AreasChosen,
                     bool EditAve, bool IsBase);
