#pragma once
// The "Two City Comparison" screen of tab 0: for a base city, a salary in
// its currency and a destination it shows the salary and cost-of-living
// equivalents in both cities, as percentages of their national averages and
// the destination as a percentage of the base, with the member areas of
// user-defined averages below.

#include "screens/shell/baseform.h"
#include "model/twocitygraph.h"
#include "model/twocitysettings.h"
#include "model/twocityvalues.h"

#include <QLabel>

class QMenu;
class QAction;
class TClickLabel;
class TNumEdit;
class TTwoCityGrid;

class TTwoCityForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTwoCityForm(QWidget* parent = nullptr);
    ~TTwoCityForm() override;

    TTwoCityValues values;
    TTwoCityGrid* Grid = nullptr;
    QLabel* TitlePanel = nullptr;
    TClickLabel* InputCurLabel = nullptr;
    TNumEdit* SalaryEdit = nullptr;
    TClickLabel* BaseCityCaption = nullptr;
    TClickLabel* BaseLabel = nullptr;
    TClickLabel* BaseCurLabel = nullptr;
    TClickLabel* DestCityCaption = nullptr;
    TClickLabel* DestLabel = nullptr;
    TClickLabel* DestCurLabel = nullptr;

    QMenu* CurrencyPopup = nullptr;
    QAction* ChangeAllCurrencies = nullptr;
    QAction* ChangeSelectedCurrency = nullptr;
    QAction* ModifyExchangeRate = nullptr;
    QAction* RestoreCurrencyDefault = nullptr;
    QAction* CountiesItem = nullptr;
    QMenu* CurrencyMenu = nullptr;
    QMenu* ExchangeRateMenu = nullptr;
    QAction* BaseRateItem = nullptr;
    QAction* DestRateItem = nullptr;

    void SetBaseCity(const TCityDataRec& city);
    void SetDestCity(const TCityDataRec& city);
    void CalculateVals();
    void EditCity(bool IsBaseCity, bool LastCityType, QChar key);
    void ChangeCurrency(int tag);
    void RestoreCurrencies();
    void EditExchangeRateOf(int country);
    void SetSalEdit();
    void SetSalEditMinMax();
    void SetCurrencyLabels();
    void SalaryEditExit();
    // The salary as typed, held to the field's bounds, becomes the base
    // salary; however the field was left (a dialog opened from the screen
    // takes the focus without the field noticing). False when the field
    // refused what was typed and keeps the focus: the caller then stops.
    [[nodiscard]] bool TakeTypedSalary();
    void FormKeyPress(QChar& key);
    // Opens the currency menu for column Tag (0 base, 1 destination).
    void ShowCurrencyPopup(int tag, const QPoint& globalPos);

    // The table, the graph comparison, the list of a user-defined
    // average's member areas and the methodology, printed as the print
    // dialog asks, e-mailed and exported; the report variables and the
    // charts of the graph comparison.
    TTwoCityGraph graph;
    TScreenReports Reports() override;
    void InitPrintForm(QDialog* dialog) override;
    QString ReportProcVariable(const TVariable& v) override;
    void ReportProcCustom(int id, const QRect& bounds, const QString& customText, TReportCanvas& canvas) override;
    // Whether either area is a user-defined average (its member list prints).
    bool HasUserDefinedArea() const;

    void UpdateScreen(const TCityDataRec& dataRec) override;
    void FormClose() override;
    void CopyToClipboard(QChar separator, const QList<uint8_t>& ClipboardColWidths) override;
    QString ClipboardGetStr(int col, int row, bool& newRow, bool& done) override;

private:
    void ReturnFocusToScreen();
    void ShowCityLabel(TClickLabel* label, const TCityDataRec& city);
    void DrawLabelBox(int id);
    void PostActivity();
    int popupTag_ = 0;
    // What the screen keeps for the run.
    TTwoCityState& state_ = TwoCityState();
};

// A label that reports clicks, with a hand cursor.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(const QString& text, QWidget* parent = nullptr);
Q_SIGNALS:
    void Clicked(const QPoint& globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
