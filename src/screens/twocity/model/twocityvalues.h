#pragma once
// The figures of the two-city comparison and the text of each grid cell:
// salary and cost of living in the base and the destination, as
// percentages of their national averages and of the base, and the member
// areas of user-defined averages. No widgets: the screen draws what this
// computes, and the clipboard copies the same texts.

#include "areas/arearecords.h"

#include <QList>
#include <QString>
#include <functional>

// Column 0 labels, 1 base, 2 destination, 3 destination as % of base.
// Figures: index 0 salary, 1 salary as % of national, 2 cost of living,
// 3 cost of living as % of national (grid rows 0, 1, 3, 4).
struct TTwoCityCell {
    enum Fill { Cream, White, Silver, Separator, MoneyGreen };
    QString text;
    Fill fill = White;
    int margin = 0;       // right margin of a figure, in pixels
    bool label = false;   // a label of column 0, written from the left
};

// A member area of the shown area: its full name, the short name shown, and
// its data index in the city list (-1 when it is no city of the database).
struct TMemberArea {
    QString fullName;
    QString shortName;
    int cityIndex = -1;
};

class TTwoCityValues {
public:
    TCityDataRec BaseCity{};
    TCityDataRec DestCity{};
    QList<TMemberArea> BaseCityList;
    QList<TMemberArea> DestCityList;
    double Cells[4][4] = {};
    int SalLevel = slWage;

    // How a member city's name is shortened to its column (its full name
    // when unset).
    std::function<QString(const TCityDataRec&)> shortenName;

    // Sets the base: unchosen currencies follow its country; the calculation
    // takes it with the salary given (in the base currency).
    void SetBaseCity(const TCityDataRec& city, double salary);
    // Each column whose currency the user did not choose takes the currency
    // of the city's country.
    static void CurrenciesFollow(const TCityDataRec& city);
    void SetDestCity(const TCityDataRec& city);
    // Computes every figure for salary S in the base currency.
    void CalculateVals(double S);

    int RowCount() const;
    TTwoCityCell Cell(int column, int row) const;
    // Whether figure (0 to 3) of column (1 to 3) shows blank: the grid, the
    // printed table and the clipboard all ask this one rule. A percentage is
    // blank whenever the figure it is taken from is.
    bool BlankFigure(int column, int figure) const;
    QString AverageString() const;
    double DestCityMinWage() const;
    // Destination as a percentage of base, both restated in U.S. dollars.
    double PctOfBase(double d, double b) const;

    QList<TMemberArea> ReadUserDefList(const TCityDataRec& city) const;

    // The salary field's bounds for the base city. A salary below the base
    // city's annual minimum wage is raised to it (BaseSalaryUS and the
    // field's value change).
    struct TSalaryBounds {
        double minimum = 0;
        double maximum = 0;
    };
    TSalaryBounds SetSalEditMinMax(double& salaryField) const;

    static constexpr int kSeparatorRows[2] = {2, 5};
    static constexpr int kFirstMemberRow = 6;
};

// The salary field's value for the base salary in U.S. dollars, and its
// bounds: nearest whole numbers, ties to even.
double SalaryForCurrency(double salaryUS, int currency);
