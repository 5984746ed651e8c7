#pragma once
// The list of published salary surveys for the base or the destination
// city's state, province or country (View, "Salary Surveys"). Its base,
// TBaseListViewForm, is a list with column sorting by header clicks.

#include "model/salarysurveys.h"

#include "areas/arearecords.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QAction;
class QLabel;
class QMenu;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

class TBaseListViewForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseListViewForm(QWidget* parent = nullptr);

    QLabel* StaticText1;
    QTableWidget* ListView1;
    QLabel* StaticText2;

    // The sort state of the list: the column last clicked and one
    // direction per column.
    int SortColumn = 0;
    std::array<bool, 26> SortAscending{};

    // The column whose right edge is the first at or beyond X (counted
    // from the left of the first column); -1 beyond the last.
    int FindCurrentColumn(int x) const;
    // A click on a header: the first click sorts ascending, the next descending.
    void ListView1ColumnClick(int column);
    void SetColumnImage(int column, bool showImage);

    // Orders two rows' texts by the clicked column, without regard to
    // letter case, descending when the column's flag is cleared.
    static bool ListView1Compare(const QStringList& a, const QStringList& b, int column, bool ascending);

protected:
    QVBoxLayout* layout_;
};

class TSalarySurveyForm : public TBaseListViewForm {
    Q_OBJECT
public:
    explicit TSalarySurveyForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QRadioButton* BaseRB;
    QRadioButton* DestinationRB;
    QLabel* StaticText3;
    // The address cells' pop-up menu.
    QMenu* AddressPopupMenu;
    QAction* CopyAddressItem;

    TCityDataRec TheCity{};
    const QList<TSurveyEntry>& Rows() const { return rows_; }

    void SetTheCity();
    void CallFill();
    void FillListView();
    void DefaultSort();
    void BaseRBClick();
    // The web address of a row, when it has one that opens.
    QUrl RowAddress(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    // The row whose web address is under a point of the list, or -1.
    int LinkRowAt(const QPoint& pos) const;
    QList<TSurveyEntry> rows_;
    // The address the pop-up menu was opened on.
    QString popupAddress_;
};

// Surveys of a city exist for Canada, the United Kingdom and the United
// States, for a city with a state.
bool BaseHasSurveys();
bool DestHasSurveys();
// The menu command: ForDestination when the comparison list is shown.
void ShowSalarySurveys(bool ForDestination);
