/*
 * Holds the two-city screen's figures: the base and destination cities, their member-area lists,
 * and the Cells grid indexed by column and figure. Column 1 is the base, 2 the destination and 3
 * the destination as a percent of the base. Figure 0 is salary, 2 is cost of living, and 1 and 3
 * are their percents of the national average. SetBaseCity and SetDestCity set the cities and
 * reload the lists. CalculateVals fills Cells through the shared Calculator, and Cell maps a grid
 * position to its text and fill, using BlankFigure to grey out figures. Currencies and
 * BaseSalaryUS live in TwoCityState and are shared across the screen.
 */
#include "twocityvalues.h"

#include "twocitysettings.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/useraves.h"
#include "foundation/textformat.h"

#include <cmath>

namespace {

// Column 0 is the base column and column 1 the destination column.
int Currency(int column)
{
    return TwoCityState().CurrencyIdx[column];
}

// Gives currency units per U.S. dollar, so an amount divided by it is in dollars.
double Rate(int column)
{
    return CountryRate(Currency(column));
}

QString Percent(double value)
{
    return RealToText(0, 1, false, value, true) + QStringLiteral(" %");
}

// Grid rows 0, 1, 3 and 4 show figures 0 to 3; -1 for the others.
int FigureOfRow(int row)
{
    switch (row) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return -1;
    }
}

} // namespace

// For example, a rate of 1.5 and 36000 dollars give 54000.
double SalaryForCurrency(double salaryUS, int currency)
{
    return std::nearbyint(CountryRate(currency) * salaryUS);
}

// Only a column whose currency the user did not choose follows the city's country.
void TTwoCityValues::CurrenciesFollow(const TCityDataRec& city)
{
    TTwoCityState& state = TwoCityState();
    for (int column = 0; column < 2; ++column)
        if (!state.CurrencyChosen[column])
            state.CurrencyIdx[column] = city.cntryIdx;
}

void TTwoCityValues::SetBaseCity(const TCityDataRec& city, double salary)
{
    // The currencies must follow the city first, so that Currency(0) in the calculator call is the
    // new city's.
    CurrenciesFollow(city);
    BaseCity = city;
    Calculator->SetBaseCity(BaseCity, salary, Currency(0), SalLevel);
    BaseCityList = ReadUserDefList(BaseCity);
}

void TTwoCityValues::SetDestCity(const TCityDataRec& city)
{
    DestCity = city;
    DestCityList = ReadUserDefList(DestCity);
}

double TTwoCityValues::PctOfBase(double d, double b) const
{
    // Both amounts are converted to dollars before dividing. For example, 60000 at a rate of 1.5
    // over 36000 at a rate of 1 gives 40000 / 36000 × 100, about 111.1.
    return (d / Rate(1)) * 100 / (b / Rate(0));
}

void TTwoCityValues::CalculateVals(double S)
{
    // The stored dollar salary follows every recalculation. The calculator's base must be set
    // before any of the destination and national figures below are asked for.
    TwoCityState().BaseSalaryUS = std::nearbyint(S / Rate(0));
    Calculator->SetBaseCity(BaseCity, S, Currency(0), SalLevel);
    Cells[1][0] = S;
    Cells[2][0] = Calculator->CitySalary(DestCity, Currency(1));
    Cells[3][0] = PctOfBase(Cells[2][0], Cells[1][0]);
    Cells[1][1] = Calculator->PctOfNationalSal(Cells[1][0], Currency(0));
    Cells[2][1] = Calculator->PctOfNationalSal(Cells[2][0], Currency(1));
    Cells[1][2] = S;
    Cells[2][2] = Calculator->CityCOL(DestCity, Currency(1), false);
    Cells[3][2] = PctOfBase(Cells[2][2], Cells[1][2]);
    Cells[1][3] = Calculator->PctOfNationalCol(Cells[1][2], Currency(0));
    Cells[2][3] = Calculator->PctOfNationalCol(Cells[2][2], Currency(1));
}

// Only a user-defined average loads members from disk. A member of the cities group that the city
// list finds keeps its index and a shortened name, and any other member keeps its own name with
// index −1. When no members load, the list holds the city itself.
QList<TMemberArea> TTwoCityValues::ReadUserDefList(const TCityDataRec& city) const
{
    const auto shorten = [this](const TCityDataRec& member) {
        return shortenName ? shortenName(member) : MardoData->cities->FullAreaNamePtr(&member, false);
    };
    QList<TMemberArea> list;
    TAveAreaLists areas;
    bool allFound = true;
    if (city.userDef)
        MardoData->userAves->LoadFromDisk(city.city.Text(), areas, allFound, true);
    for (int group = 0; group < kAveAreaGroups; ++group)
        for (const TAveArea& area : areas[size_t(group)]) {
            int found = -1;
            if (group == agCities && MardoData->cities->Find(area.name, true, false, found))
                list.append({area.name, shorten(*MardoData->cities->Rec(found)), found});
            else
                list.append({area.name, area.name, -1});
        }
    if (list.isEmpty()) {
        const QString name = MardoData->cities->FullAreaNamePtr(&city, false);
        int found = -1;
        MardoData->cities->Find(name, true, false, found);
        list.append({name, shorten(city), found});
    }
    return list;
}

// Keeps the salary at or above the base city's floor, and rewrites the field when it raises the
// salary. For example, at rate 1 a floor of 15000.7 gives 15001 dollars, so a field of 14000
// becomes 15001. The lower bound returned is 15000 − 0.00001, so a value at the truncated floor
// passes.
TTwoCityValues::TSalaryBounds TTwoCityValues::SetSalEditMinMax(double& salaryField) const
{
    const double minimum = MinimumWageFloor(BaseCity, Currency(0), 0);
    const double minimumUS = std::nearbyint(minimum / Rate(0));
    double& salaryUS = TwoCityState().BaseSalaryUS;
    salaryUS = std::nearbyint(salaryField / Rate(0));
    if (salaryUS < minimumUS) {
        salaryUS = minimumUS;
        salaryField = SalaryForCurrency(salaryUS, Currency(0));
    }
    return {std::trunc(minimum) - 0.00001, std::nearbyint(MaximumSalary(Currency(0)))};
}

int TTwoCityValues::RowCount() const
{
    // The fixed rows come first, followed by one row for each member of the longer list.
    return kFirstMemberRow + int(std::max(BaseCityList.size(), DestCityList.size()));
}

QString TTwoCityValues::AverageString() const
{
    // The text is capped at 65 characters. Once it is over 20, the first "Average" becomes "Avg.".
    QString text = (QStringLiteral("% of ") + Calculator->NationalAve.city.Text()).left(65);
    if (text.size() > 20) {
        const qsizetype at = text.indexOf(QStringLiteral("Average"));
        if (at >= 0)
            text.replace(at, 7, QStringLiteral("Avg."));
    }
    return text;
}

double TTwoCityValues::DestCityMinWage() const
{
    return MinimumWageFloor(DestCity, Currency(1), 0);
}

bool TTwoCityValues::BlankFigure(int column, int figure) const
{
    // A negative value marks a figure that has no value to show.
    if (Cells[column][figure] < 0)
        return true;
    const bool percentOfNational = figure == 1 || figure == 3;
    if (column == 3) {
        // Destination over base: nothing over national, and nothing where
        // either side of the row is blank.
        return percentOfNational || BlankFigure(1, figure) || BlankFigure(2, figure);
    }
    if (percentOfNational) {
        // A base cost-of-living percentage of 500 or more is blanked, and so is the matching
        // destination column, because both are tested against Cells[1][3]. Otherwise a percentage
        // is blank exactly when its amount in the row above is blank.
        if (figure == 3 && Cells[1][3] >= 500)
            return true;
        return BlankFigure(column, figure - 1);
    }
    // A destination's cost of living below its minimum wage is no figure to show.
    return column == 2 && figure == 2 && DestCityMinWage() > Cells[2][2];
}

TTwoCityCell TTwoCityValues::Cell(int column, int row) const
{
    TTwoCityCell cell;
    // A separator row carries only its fill, with no text.
    if (row == kSeparatorRows[0] || row == kSeparatorRows[1]) {
        cell.fill = TTwoCityCell::Separator;
        return cell;
    }
    if (column == 0) {
        cell.label = true;
        // Label cells in the member rows are filled money green, and the figure-row labels above
        // them are cream.
        cell.fill = row >= kFirstMemberRow ? TTwoCityCell::MoneyGreen : TTwoCityCell::Cream;
        if (row == 0)
            cell.text = QStringLiteral("Salary");
        else if (row == 1 || row == 4)
            cell.text = AverageString();
        else if (row == 3)
            cell.text = QStringLiteral("Cost of Living");
        else
            cell.text = QStringLiteral("Area Included");
        return cell;
    }
    if (row >= kFirstMemberRow) {
        const QList<TMemberArea>* list = column == 1 ? &BaseCityList : column == 2 ? &DestCityList : nullptr;
        const int member = row - kFirstMemberRow;
        // Rows past the end of a column's list, and any member row in column 3, are silver and
        // empty.
        if (!list || member >= list->size()) {
            cell.fill = TTwoCityCell::Silver;
            return cell;
        }
        cell.text = list->at(member).shortName;
        cell.margin = 10;
        return cell;
    }
    const int i = FigureOfRow(row);
    const double value = Cells[column][i];
    if (BlankFigure(column, i)) {
        cell.fill = TTwoCityCell::Silver;
        return cell;
    }
    // The ratio column always shows percentages with a margin of 20. The two city columns show
    // percentages for figures 1 and 3 and whole amounts otherwise, with a margin of 40.
    if (column == 3) {
        cell.text = Percent(value);
        cell.margin = 20;
    } else {
        cell.text = (i == 1 || i == 3) ? Percent(value) : RealToText(0, 0, false, value, true);
        cell.margin = 40;
    }
    return cell;
}
