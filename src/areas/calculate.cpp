/*
 * Converts amounts between currencies through country exchange rates and runs the salary and
 * cost-of-living equations of city records. SetBaseCity must run before the other members. It
 * stores the base salary in U.S. dollars, corrects both levels against the base city's thresholds,
 * picks the national average city and inverts the base city's equations into national values.
 * CitySalary, CityCOL and the percentage functions then read that stored state.
 */
#include "calculate.h"

#include "cities.h"
#include "countries.h"
#include "mardodata.h"

#include <algorithm>

// Indexed by level, 0 to 7, the range LevelOfSalary and the level checks use.
const QStringList SalLevelNames = {
    QStringLiteral("Wage Earner"),  QStringLiteral("Low Salary"),  QStringLiteral("Mid Salary"),
    QStringLiteral("High Salary"),  QStringLiteral("Management"),  QStringLiteral("Executive-1"),
    QStringLiteral("Executive-2"),  QStringLiteral("Executive-3"),
};

namespace {

TCalculate calculatorInstance;

const TCountriesDataRec CountryRec(int country)
{
    return MardoData->countries->GetDataRec(country);
}

// The base city's salary thresholds (or the reference salaries for cost
// of living) that separate the eight levels: T[1] to T[7].
std::array<double, 8> Thresholds(const TCalculate& calc, bool col)
{
    // t[0] stays 0 and is never read, so t[k] is the threshold of level k.
    std::array<double, 8> t{};
    for (int k = 1; k <= 7; ++k)
        t[k] = col ? double(LevelSalaries[k]) : calc.SalaryBP(LevelSalaries[k]);
    return t;
}

int BandOf(double s, const std::array<double, 8>& t)
{
    // The highest level whose threshold s reaches: with t[2] at 30000 and t[3] at 40000, an s of
    // 35000 gives 2.
    for (int k = 7; k >= 1; --k)
        if (s >= t[k])
            return k;
    return 0;
}

} // namespace

TCalculate* Calculator = &calculatorInstance;

int LevelOfSalary(double x)
{
    int level = 0;
    for (int k = 1; k <= 7; ++k)
        if (LevelSalaries[k] <= x)
            ++level;
    return level;
}

double ValidRate(double x)
{
    // Conversions divide by rates, so a missing, zero or negative rate becomes 1 instead of
    // causing a division by zero.
    return x < 0.00001 ? 1 : x;
}

double CountryRate(int country)
{
    return ValidRate(CountryRec(country).exchg.rate);
}

double CountryBaseRate(int country)
{
    return ValidRate(CountryRec(country).baseExchg);
}

double MinimumSalary(int country, int currency)
{
    // Canada's minimum is in Canadian dollars: restated in U.S. dollars
    // before it is converted into the currency.
    if (CountryRec(country).id == kCanadaId)
        return double((long double)CanadaDefaultMinimumWage() / CountryRate(country) * CountryRate(currency));
    return USDefaultMinimumWage() * CountryRate(currency);
}

double MaximumSalary(int currency)
{
    return 999999 * CountryRate(currency);
}

void ClampSalary(double& v, int country, int currency)
{
    const double minimum = MinimumSalary(country, currency);
    // The minimum is tested first, so it wins should it exceed the maximum.
    if (minimum > v)
        v = minimum;
    else if (MaximumSalary(currency) < v)
        v = MaximumSalary(currency);
}

double MinimumWageFloor(const TCityDataRec& city, int currency, double x)
{
    // The city's annual minimum comes in its own country's currency; dividing by that country's
    // rate gives U.S. dollars before the currency's rate is applied. A zero minimum becomes 1, so
    // the result is at least one unit of the currency.
    long double m = (long double)MardoData->cities->MinimumWage(city.cityCode, city.stateIdx, city.cntryIdx) /
                    CountryRate(city.cntryIdx);
    if (CountryRec(city.cntryIdx).id == kUnitedStatesId)
        m = std::max(m, (long double)USDefaultMinimumWage());
    m = CountryRate(currency) * m;
    if (m == 0)
        m = 1;
    return double(std::max((long double)x, m));
}

namespace {

// The value of an equation for x, in U.S. dollars at the city's data rate,
// converted into the currency.
double EquationValue(const TCityEqRec& eq, const TCityDataRec& city, int currency, double x)
{
    const double y = double((long double)eq.coef * x + eq.intr);
    // With an equation giving 50000, a base rate of 1.2, today's rate of 1.5 and U.S. dollars
    // asked for: 50000 × 1.2 / 1.5 = 40000.
    return double((long double)CountryRate(currency) * y * CountryBaseRate(city.cntryIdx) / CountryRate(city.cntryIdx));
}

} // namespace

double CityValue(const TCityDataRec& city, int level, int currency, double x)
{
    return MinimumWageFloor(city, currency, EquationValue(city.salEq[size_t(level)], city, currency, x));
}

TCalculate::TCalculate() : DefaultLevel(true) {}

void TCalculate::SetBaseCity(const TCityDataRec& BaseCity, double BaseCitySalary, int BaseCityCurrency, int& SalLevel)
{
    FBaseCity = BaseCity;
    FBaseCityCurrency = BaseCityCurrency;
    // Worked: 60000 in a currency at 1.5 per dollar is stored as 40000.
    FBaseCitySal = BaseCitySalary / CountryRate(BaseCityCurrency);
    FSalLevel = SalLevel;
    FColLevel = SalLevel;
    // The thresholds are compared with FBaseCitySal, so it must be set first, and the levels must
    // be corrected before the national values pick equations by level. Only the salary level goes
    // back to the caller.
    CheckSalLevel(FSalLevel, false, DefaultLevel);
    SalLevel = FSalLevel;
    CheckSalLevel(FColLevel, true, DefaultLevel);
    NationalAve = MardoData->cities->NatAveRec(FBaseCity);
    // A country with no national average record falls back to the U.S. average.
    if (NationalAve.city.IsEmpty())
        NationalAve = MardoData->cities->UsNatCity;
    USNationalSal = CalcUSNationalSal(FBaseCitySal, FSalLevel);
    NationalSal = CitySalary(NationalAve, BaseCityCurrency);
    USNationalCol = CalcUSNationalCol(FBaseCitySal, FColLevel);
    NationalCol = CityCOL(NationalAve, BaseCityCurrency, false);
}

double TCalculate::CitySalary(const TCityDataRec& DestCity, int Currency) const
{
    return CityValue(DestCity, FSalLevel, Currency, USNationalSal);
}

double TCalculate::CityCOL(const TCityDataRec& DestCity, int Currency, bool CheckMinimumWage) const
{
    const double v = EquationValue(DestCity.colEq[size_t(FColLevel)], DestCity, Currency, USNationalCol);
    return CheckMinimumWage ? MinimumWageFloor(DestCity, Currency, v) : v;
}

double TCalculate::NationalVal(double BaseCitySal, float Coef, float Inter) const
{
    // A zero coefficient has no inverse, so the salary passes through unchanged.
    if (Coef == 0)
        return BaseCitySal;
    const int country = FBaseCity.cntryIdx;
    // Inverse of EquationValue: 40000 at today's rate 1.5 and base rate 1.2 gives a = 50000; a
    // coefficient of 2 and an intercept of 10000 then give 20000.
    const long double a = (long double)CountryRate(country) * BaseCitySal / CountryBaseRate(country);
    return double((a - Inter) / Coef);
}

double TCalculate::CalcUSNationalSal(double BaseCitySal, int SalLevel) const
{
    const TCityEqRec& eq = FBaseCity.salEq[size_t(SalLevel)];
    return NationalVal(BaseCitySal, eq.coef, eq.intr);
}

double TCalculate::CalcUSNationalCol(double BaseCitySal, int ColLevel) const
{
    const TCityEqRec& eq = FBaseCity.colEq[size_t(ColLevel)];
    return NationalVal(BaseCitySal, eq.coef, eq.intr);
}

double TCalculate::SalaryBP(double lev) const
{
    // lev is read as a national U.S.-dollar value and run through the base city's equation at
    // lev's own level, in the currency of the U.S. national average city.
    return CityValue(FBaseCity, LevelOfSalary(lev), MardoData->cities->UsNatCity.cntryIdx, lev);
}

bool TCalculate::CheckSalLevel(int& Level, bool Col, bool SetDefault) const
{
    return CheckASalLevel(FBaseCitySal, Level, Col, SetDefault);
}

bool TCalculate::CheckASalLevel(double BaseCitySal, int& Level, bool Col, bool SetDefault) const
{
    const double s = BaseCitySal;
    const std::array<double, 8> t = Thresholds(*this, Col);
    if (SetDefault) {
        Level = BandOf(s, t);
        return false;
    }
    // Traced: level 7 with s between t[4] and t[5] falls through 7, 6, 5 to 4 and stays there.
    // Level 3 with s below t[2] drops to 1, then to 0 if s is also below t[1]. Level 1 with s in
    // [t[3], t[4]) rises to 3, and level 0 with s in [t[2], t[3]) rises to 2.
    const int before = Level;
    int& l = Level;
    // Lowering, each test seeing the result of the one before.
    if (l == 7 && s < t[7])
        l = 6;
    if (l == 6 && s < t[6])
        l = 5;
    if (l == 5 && s < t[5])
        l = 4;
    if (l == 4 && s < t[4])
        l = 3;
    if (l >= 3 && s < t[2])
        l = 1;
    if (l > 0 && s < t[1])
        l = 0;
    // Raising into the upper bands.
    if (s >= t[7])
        l = 7;
    else if (s >= t[6])
        l = 6;
    else if (s >= t[5])
        l = 5;
    else if (s >= t[4])
        l = 4;
    // The lower levels stay within one band of the salary.
    if (s >= t[3] && s < t[4] && l <= 1)
        l = 3;
    else if (s >= t[2] && s < t[3] && l == 0)
        l = 2;
    return l == before;
}

double TCalculate::PctOfNat(double v, double nat, int currency) const
{
    // A national value of zero or below (damaged data) gives no percentage.
    if (!(nat > 0))
        return 0;
    // Both values become U.S. dollars first: 55000 at a rate of 1.1 is 50000, and a national 40000
    // at a base rate of 1 stays 40000, giving 125.
    return double(((long double)v / CountryRate(currency)) * 100 / ((long double)nat / CountryRate(FBaseCityCurrency)));
}

double TCalculate::PctOfNationalSal(double v, int currency) const
{
    return PctOfNat(v, NationalSal, currency);
}

double TCalculate::PctOfNationalCol(double v, int currency) const
{
    return PctOfNat(v, NationalCol, currency);
}
