#pragma once
// The "Comparison List" screen of tab 2: the comparison list model
// (CityTable) in an owner-drawn grid, a base-city band and a two-line
// heading with the six income levels over one line per destination area.
// Areas are entered by typing or clicking; the value type, currency and
// levels are chosen, the rows sorted, searched, loaded, saved and imported,
// and the table printed, copied and exported.

#include "screens/shell/baseform.h"
#include "model/citytable.h"

#include <array>

class QAction;
class QLabel;
class QMenu;
class TSalTableGrid;

class TSalTableForm : public TBaseForm, public TCityTableView {
    Q_OBJECT
public:
    explicit TSalTableForm(QWidget* parent = nullptr);
    ~TSalTableForm() override;

    static constexpr int kHelpTopic = 5035;
    // Grid columns: number (widened for "9,999" when the font needs it),
    // name, ZIP, the six levels.
    static constexpr std::array<int, 9> kColumnWidths = {39, 172, 46, 62, 62, 62, 62, 62, 62};

    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* ValueTypeLabel = nullptr;
    TSalTableGrid* Grid = nullptr;
    QMenu* ValueTypePopup = nullptr;

    QAction* Load1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Import1 = nullptr;
    QAction* IncomeLevels1 = nullptr;
    QAction* DefaultIncomeLevels1 = nullptr;
    QAction* Currency1 = nullptr;
    QAction* InsertRow1 = nullptr;
    QAction* DeleteRow1 = nullptr;
    QAction* DeleteEntireTable1 = nullptr;
    QMenu* SortRows1 = nullptr;
    // "By City Name", "By ZIP Code", the six level columns.
    std::array<QAction*, 8> SortItems{};
    QAction* Ascending1 = nullptr;
    QAction* Descending1 = nullptr;
    QMenu* ValueType1 = nullptr;
    std::array<QAction*, kValueTypeCount> ValueTypeItems{};
    QAction* Counties1 = nullptr;
    QAction* ZipCodeColumn1 = nullptr;
    QAction* FindText1 = nullptr;
    QAction* FindNext1 = nullptr;
    QAction* GoToRow1 = nullptr;
    QAction* GoToFirstRow1 = nullptr;
    QAction* GoToLastRow1 = nullptr;

    // The grid row that was current before the last armed selection
    // change, and whether the next change is armed: a click on the row
    // already selected opens its city entry.
    int LastRow = 0;
    bool OkSetLastRow = false;

    // The table row of the grid's current row.
    int CurrentTableRow() const;
    void SelectTableRow(int row, bool centre = false);

    void CityTableChanged() override;
    // Row -1 is the base city. True when an area was stored.
    bool EditRowCity(int row, QChar key);
    // Asks when Name is already in the table; No selects that row.
    bool ConfirmDuplicateArea(const QString& name);
    // Adds the cities of several chosen areas (data indexes in List).
    void AddAreaListRows(const TArea& list, const QList<int>& chosen);
    void GridCellAction(int row, int col);
    void GridSelectCell(int newRow);
    void FormKeyPress(QChar& key);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void GoToFirstRow();
    void GoToLastRow();
    // Back where the user left the table when the screen was last closed.
    void ShowWhereLeft();

    void ShowValueType();
    void SetValueType(int type);
    void ShowHideZipColumn(bool ForceHide);
    void SortRowClick(QAction* item);
    // Searches from table row Start; asks to restart from the top.
    bool Search(const QString& text, int start);
    void FindTextClick();
    void FindNextClick();
    void GoToRowClick();
    void Import1Click();
    void IncomeLevelsClick();
    void DefaultIncomeLevelsClick();
    void CurrencyClick();
    void InsertRowClick();
    void DeleteRowClick();
    void DeleteEntireTableClick();
    void CountiesClick();

    void UpdateScreen(const TCityDataRec& dataRec) override;
    void FormClose() override;

    // The table and the methodology, printed as the print dialog asks,
    // e-mailed and exported.
    TScreenReports Reports() override;
    void InitPrintForm(QDialog* dialog) override;
    QString ReportProcVariable(const TVariable& v) override;
    void CopyToClipboard(QChar separator, const QList<uint8_t>& ClipboardColWidths) override;
    QString ClipboardGetStr(int col, int row, bool& newRow, bool& done) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenus();
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected);
    void SetColumnWidths();
};

// The comparison list's settings save function: offers to save a modified
// table and records its file name; false keeps the program open. A save
// that fails raises EUnsavedWorkError.
bool SaveTableCallback();
