#pragma once
// Browsing areas level by level: the small menu of the kinds of area
// (TBrowseMenu) and the large window that lists the areas of one kind in
// three columns and collects a selection (TBrowseAreaForm). A browse starts
// at a picker's Browse button and ends with an area list and the data index
// of one area, and, when the caller passes a list for it, the whole
// selection: the comparison list adds many areas or whole groups this way.
//
// Results are modal results: mrOk, mrCancel, and 0 after Back (or when a
// window has nothing to show).

#include "model/browsemodel.h"

#include <QAbstractTableModel>
#include <QChar>
#include <QDialog>
#include <QTableView>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TArea;
class TBrowseAreaForm;

// The browse menu over FinalArea (the list the caller wants an area of).
// On the first level there is no parent list; deeper levels show the kinds
// of area inside ParentAreas of ParentArea. TakesSelection: the caller takes
// the whole selection (the result's areas), which also offers "Add Selected
// Cities To Table".
TBrowseResult ShowBrowseMenu(TArea* ParentArea, TArea* FinalArea, const TChosenAreas* ParentAreas,
                             TBrowseAreaForm* BrowseForm, bool FirstCall, bool EditAve, bool TakesSelection,
                             TRadiusBrowse Radius);

// The browse window over Area. Filter (may be empty) admits areas when
// there are no parents; Title (may be empty) replaces the built title.
TBrowseResult BrowseAreas(QChar FirstKey, TArea* Area, TArea* ParentArea, TArea* FinalArea,
                          const TChosenAreas* ParentAreas, bool TakesSelection, bool EditAve, TRadiusBrowse Radius,
                          const TBrowseFilter& Filter, const QString& Title);
TBrowseResult BrowseAreaList(QChar FirstKey, TArea* Area, TArea* ParentArea, TArea* FinalArea,
                             const TChosenAreas* ParentAreas, bool TakesSelection, bool EditAve, TRadiusBrowse Radius);

class TBrowseMenu : public QDialog {
    Q_OBJECT
public:
    explicit TBrowseMenu(QWidget* parent = nullptr);

    QLabel* ListHeaderLabel;
    QPushButton* CountriesButton;
    QPushButton* StatesButton;
    QPushButton* CountiesButton;
    QPushButton* CitiesButton;
    QPushButton* RadiusButton;
    QPushButton* ListUserDefButton;
    QPushButton* AddToTableButton;
    QPushButton* CreateUserButton;
    QPushButton* BackButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    const TChosenAreas* parentAreas = nullptr;
    TArea* parentArea = nullptr;
    TArea* finalArea = nullptr;
    TBrowseAreaForm* BrowseForm = nullptr;
    bool backButtonPressed = false;
    bool firstCall = true;
    bool editAve = false;
    bool takesSelection = false;
    TRadiusBrowse radius = TRadiusBrowse::None;
    // What "Add Selected Cities To Table" or "Create User-Defined Average"
    // chose.
    TBrowseResult chosen;

    void SetupBrowseMenuButtons(bool prevailingWageTab);

    // What ended the menu's modal run besides OK, Cancel and Back: a list
    // to browse or the radius search, which run while the menu is hidden.
    enum class TAction { None, BrowseList, Radius };
    TAction action = TAction::None;
    TArea* actionList = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void AreaButtonClick(TArea* list);
    void RadiusButtonClick();
    void AddToTableButtonClick();
    void CreateUserButtonClick();
    void BackButtonClick();
};

// The cells of the browse window in three columns; a cell the user flagged
// with Ctrl+click is drawn highlighted.
class TBrowseCellModel : public QAbstractTableModel {
public:
    explicit TBrowseCellModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void SetCells(TBrowseCells cells);
    const TBrowseCells& Cells() const { return cells_; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // -1 past the last cell.
    int CellNumber(const QModelIndex& index) const;
    QModelIndex CellIndex(int cell) const;
    void ToggleFlag(int cell);
    void ClearFlags();
    std::vector<int> FlaggedCells() const;

private:
    TBrowseCells cells_;
    std::vector<bool> ctrlSel_;
};

// The grid: Ctrl+click flags a cell; dragging from it carries the
// selection to "Selected Areas".
class TBrowseGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    static const QString kMimeType;

Q_SIGNALS:
    void CtrlClicked(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint pressPos_;
    bool pressed_ = false;
};

class TBrowseAreaForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrowseAreaForm(QWidget* parent = nullptr);

    QLabel* TitlePanel;
    QLabel* SearchLabel;
    QLineEdit* SearchEdit;
    TBrowseGrid* StringGrid;
    QLabel* TotalPanel;
    QPushButton* OkButton;
    QPushButton* BackButton;
    QPushButton* BitBtn1; // "Cancel"
    QPushButton* HelpButton;
    QPushButton* AddButton;
    QListWidget* ListBox1;
    QPushButton* DelButton;
    QPushButton* DelAllButton;

    TArea* Area = nullptr;
    TArea* curArea = nullptr;
    TArea* parentArea = nullptr;
    TArea* finalArea = nullptr;
    int totDisplayed = 0;
    bool backButtonPressed = false;
    bool editAve = false;
    bool takesSelection = false;
    TRadiusBrowse radius = TRadiusBrowse::None;

    void SetCells(TBrowseCells cells);
    void SetTitle(const QString& title, bool given);
    // "OK" when the list shown is of the kind the caller wants, else
    // "&Browse/Avg.", which descends to the next level.
    void SetOkButton();
    const TBrowseCellModel& Cells() const { return model_; }
    const TBrowseSelection& Selection() const { return selection_; }
    // After OK: what this window or a deeper level it opened chose.
    TBrowseResult Chosen() const;
    // A smaller limit for tests.
    void SetSelectionLimit(int limit) { selection_ = TBrowseSelection(limit); }

    void SearchEditChange();
    void AddButtonClick();
    void DelButtonClick();
    void DelAllButtonClick();
    void OkButtonClick();
    void BackButtonClick();

    // The key that opened the window goes into the search field.
    QChar firstKey;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Descends() const;
    void Descend();
    void ShowSelection();
    void UpdateDeleteButtons();
    void SelectCell(int cell);
    bool SearchEditAdd(int key, const QString& text);
    void FitColumns();

    TBrowseCellModel model_;
    TBrowseSelection selection_;
    // The deeper level's result, when one ended the window.
    TBrowseResult deeper_;
};
