// Figures worked out by hand from the engine's formulas on the small
// fixture: Boston pays 20 % and costs 40 % above the national values,
// Cambridge 15 % and 30 %, Toronto 2 % and 4 %, Paris -5 % and -10 %, London
// 10 % and 20 %, the French average -15 % and -30 %. Canada's rate today is
// 1.30 against the 1.25 its data were made with; France's 0.90 against 0.85.
// Two areas of these tests alone have equations that cross the axis away
// from 0, by another amount at each level: Zanesville (U.S.) and Zapican
// (Uruguay, whose data were made at 1.23456 pesos to the dollar, today 1.5).

#include "areafixture.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The coefficients are single precision: figures agree to about seven
// digits, well within a cent.
constexpr double kCent = 0.01;

constexpr int kZanesville = fx::CityCount;
constexpr int kZapican = fx::CityCount + 1;

// A city whose salary and cost of living lie Sal and Col dollars above the
// reference salaries (15,080, 24,000, ... 999,999).
mkdata::City CityOffTheAxis(const char* name, int country, int state, uint16_t code, std::array<int32_t, 9> sal,
                            std::array<int32_t, 9> col)
{
    mkdata::City c;
    c.name = QString::fromUtf8(name);
    c.cntryIdx = uint8_t(country);
    c.stateIdx = int16_t(state);
    c.sal = sal;
    c.col = col;
    c.cityCode = code;
    return c;
}

class Calculation : public testing::Test {
protected:
    Calculation()
    {
        AreaFixture fixture;
        fixture.countries[fx::Canada].exchgRate = 1.30;
        fixture.countries[fx::France].exchgRate = 0.90;
        fixture.states[fx::Missouri].minWage = 700; // below the national minimum
        // After Young: the fixture's positions stay as they are.
        fixture.cities.push_back(CityOffTheAxis("Zanesville", fx::UnitedStates, fx::Missouri, 19,
                                                {4000, 2500, 3000, 1000, -2000, -5000, 6000, 20000, 30000},
                                                {8000, 5000, 9000, 4000, -3000, -9000, 12000, 40000, 60000}));
        fixture.cities.push_back(CityOffTheAxis("Zapican", fx::Uruguay, -1, 20,
                                                {-3000, -1000, 2000, 5000, 9000, 4000, -6000, -10000, -50000},
                                                {-6000, -2000, 4000, 10000, 18000, 8000, -12000, -20000, -100000}));
        fixture.WriteTo(folder);
        data = std::make_unique<TMardoData>();
        data->SetVData();
        MardoData = data.get();
        Calculator->DefaultLevel = true;
    }
    ~Calculation() override { MardoData = nullptr; }

    const TCityDataRec& City(int i) const { return *data->cities->Rec(i); }
    int SetBase(int city, double salary, int currency, int level = slWage)
    {
        Calculator->SetBaseCity(City(city), salary, currency, level);
        return level;
    }

    TestFolder folder;
    std::unique_ptr<TMardoData> data;
};

TEST_F(Calculation, AUSBaseAndItsDestinations)
{
    EXPECT_EQ(SetBase(fx::Boston, 60000, fx::UnitedStates), slHigh); // 57,600 <= 60,000 < 86,400
    EXPECT_EQ(Calculator->FColLevel, slHigh);                        // 48,000 <= 60,000 < 72,000
    EXPECT_DOUBLE_EQ(Calculator->FBaseCitySal, 60000);
    EXPECT_NEAR(Calculator->USNationalSal, 50000, kCent);          // 60,000 / 1.2
    EXPECT_NEAR(Calculator->USNationalCol, 42857.142857, kCent);   // 60,000 / 1.4
    EXPECT_EQ(Calculator->NationalAve.city.Text(), QStringLiteral("United States Average"));
    EXPECT_NEAR(Calculator->NationalSal, 50000, kCent);
    EXPECT_NEAR(Calculator->NationalCol, 42857.142857, kCent);

    struct Case {
        int city, currency;
        double salary, col, salaryPct;
    };
    const Case cases[] = {
        {fx::Cambridge, fx::UnitedStates, 57500, 55714.285714, 115},
        {fx::Cambridge, fx::France, 57500 * 0.90, 55714.285714 * 0.90, 115},
        {fx::Cambridge, fx::UnitedKingdom, 57500 * 0.75, 55714.285714 * 0.75, 115},
        // Canadian data at 1.25 restated at today's 1.30.
        {fx::Toronto, fx::UnitedStates, 51000 * 1.25 / 1.30, 44571.428571 * 1.25 / 1.30, 98.076923},
        {fx::Toronto, fx::Canada, 51000 * 1.25, 44571.428571 * 1.25, 98.076923},
        {fx::Boston, fx::UnitedStates, 60000, 60000, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.city << " in " << c.currency);
        const double salary = Calculator->CitySalary(City(c.city), c.currency);
        EXPECT_NEAR(salary, c.salary, kCent);
        EXPECT_NEAR(Calculator->CityCOL(City(c.city), c.currency, false), c.col, kCent);
        EXPECT_NEAR(Calculator->PctOfNationalSal(salary, c.currency), c.salaryPct, kCent);
    }
    EXPECT_NEAR(Calculator->PctOfNationalCol(55714.285714, fx::UnitedStates), 130, kCent);
}

TEST_F(Calculation, AEuropeanBaseInEuros)
{
    // 40,000 euros at today's 0.90 are 44,444.44 dollars; restated at the
    // 0.85 of the French data they are 47,058.82, which Paris pays 0.95 of.
    // The thresholds are Paris' salaries at the references in dollars
    // today: 0.95 x r x 0.85 / 0.90, so T3 = 43,066.67 and T4 = 64,600.
    EXPECT_EQ(SetBase(fx::Paris, 40000, fx::France), slHigh);
    EXPECT_NEAR(Calculator->FBaseCitySal, 44444.444444, kCent);
    EXPECT_NEAR(Calculator->USNationalSal, 47058.823529 / 0.95, kCent);
    EXPECT_EQ(Calculator->NationalAve.city.Text(), QStringLiteral("France Average"));
    // The French average pays 0.85 of the national value, in euros at the data rate.
    EXPECT_NEAR(Calculator->NationalSal, 0.85 * 49535.603715 * 0.85, kCent);

    EXPECT_NEAR(Calculator->CitySalary(City(fx::Boston), fx::UnitedStates), 1.2 * 49535.603715, kCent);
    EXPECT_NEAR(Calculator->CitySalary(City(fx::London), fx::UnitedKingdom), 1.1 * 49535.603715 * 0.75, kCent);
    // The base city itself: the salary typed.
    EXPECT_NEAR(Calculator->CitySalary(City(fx::Paris), fx::France), 40000, kCent);
}

// The base city's equation leads to the national value and back: compared
// with itself, in its own currency, a base gives back the salary typed, at
// whichever level the salary falls in, and so does its cost of living.
TEST_F(Calculation, ABaseComparedWithItselfGivesBackItsSalaryAtEveryLevel)
{
    // Dollars today; from 17,000 to 300,000 they fall in every band of
    // both bases (their thresholds are their own salaries at the
    // references).
    const double dollars[] = {17000, 22000, 30000, 35000, 45000, 60000, 80000, 100000, 125000, 180000, 300000};
    for (const int base : {kZanesville, kZapican}) {
        ASSERT_EQ(City(base).city.Text(), base == kZanesville ? QStringLiteral("Zanesville") : QStringLiteral("Zapican"));
        const int currency = City(base).cntryIdx;
        std::set<int> levels;
        for (const double amount : dollars) {
            const double salary = amount * CountryRate(currency);
            SCOPED_TRACE(testing::Message() << City(base).city.Text().toStdString() << " at " << salary);
            levels.insert(SetBase(base, salary, currency));
            ASSERT_NE(Calculator->FBaseCity.salEq[size_t(Calculator->FSalLevel)].intr, 0.0f);
            ASSERT_NE(Calculator->FBaseCity.colEq[size_t(Calculator->FColLevel)].intr, 0.0f);
            EXPECT_NEAR(Calculator->CitySalary(City(base), currency), salary, kCent);
            EXPECT_NEAR(Calculator->CityCOL(City(base), currency, false), salary, kCent);
        }
        EXPECT_EQ(levels.size(), 8u) << "every level met";
    }
}

TEST_F(Calculation, MinimumWageFloors)
{
    SetBase(fx::UnitedStatesAverage, 15080, fx::UnitedStates);
    EXPECT_DOUBLE_EQ(Calculator->USNationalSal, 15080);
    // Saint Louis pays 0.97 x 15,080 = 14,627.60; Missouri's own minimum
    // (7.00 an hour) is below the national one, which holds.
    EXPECT_DOUBLE_EQ(Calculator->CitySalary(City(fx::SaintLouis), fx::UnitedStates), 15080);
    // Cambridge pays 1.15 x 15,080 = 17,342, below Massachusetts' 11.00 an hour (22,880 a year).
    EXPECT_DOUBLE_EQ(Calculator->CitySalary(City(fx::Cambridge), fx::UnitedStates), 22880);
    // No minimum anywhere for France: the floor is one unit, not zero.
    EXPECT_NEAR(Calculator->CitySalary(City(fx::FranceAverage), fx::France), 0.85 * 15080 * 0.85, kCent);
    EXPECT_DOUBLE_EQ(MinimumWageFloor(City(fx::FranceAverage), fx::France, 0.25), 1);
    // Its cost of living, 15,080 - 904 (6 % in whole dollars), is floored only when asked.
    EXPECT_NEAR(Calculator->CityCOL(City(fx::SaintLouis), fx::UnitedStates, false), 14176, kCent);
    EXPECT_DOUBLE_EQ(Calculator->CityCOL(City(fx::SaintLouis), fx::UnitedStates, true), 15080);
}

TEST_F(Calculation, RatesLimitsAndPercentages)
{
    EXPECT_DOUBLE_EQ(ValidRate(0), 1);
    EXPECT_DOUBLE_EQ(ValidRate(0.000009), 1);
    EXPECT_DOUBLE_EQ(ValidRate(0.00001), 0.00001);
    EXPECT_DOUBLE_EQ(CountryRate(fx::HiddenLand), 1);
    EXPECT_DOUBLE_EQ(CountryRate(fx::Canada), 1.30);
    EXPECT_DOUBLE_EQ(CountryBaseRate(fx::Canada), 1.25);

    const std::pair<double, int> levels[] = {{0, 0}, {23999.99, 0}, {24000, 1}, {35999, 1}, {36000, 2},
                                             {191999, 6}, {192000, 7}, {10000000, 7}};
    for (const auto& [amount, level] : levels)
        EXPECT_EQ(LevelOfSalary(amount), level) << amount;
    EXPECT_EQ(SalLevelNames.at(0), QStringLiteral("Wage Earner"));
    EXPECT_EQ(SalLevelNames.at(7), QStringLiteral("Executive-3"));

    double v = 0;
    ClampSalary(v, fx::UnitedStates, fx::UnitedStates);
    EXPECT_DOUBLE_EQ(v, 15080);
    v = 2000000;
    ClampSalary(v, fx::UnitedStates, fx::UnitedStates);
    EXPECT_DOUBLE_EQ(v, 999999);
    // Canada's minimum (10.85 an hour: 22,568 Canadian dollars a year) is
    // converted from Canadian dollars.
    v = 0;
    ClampSalary(v, fx::Canada, fx::Canada);
    EXPECT_NEAR(v, 22568, kCent);
    v = 0;
    ClampSalary(v, fx::Canada, fx::UnitedStates);
    EXPECT_NEAR(v, 22568 / 1.30, kCent);
    EXPECT_DOUBLE_EQ(MaximumSalary(fx::France), 999999 * 0.90);

    SetBase(fx::Boston, 60000, fx::UnitedStates);
    EXPECT_DOUBLE_EQ(Calculator->PctOfNat(100, 0, fx::UnitedStates), 0);
    EXPECT_DOUBLE_EQ(Calculator->PctOfNat(100, -5, fx::UnitedStates), 0);
    // A base coefficient of 0 leaves the U.S.-dollar salary as it is.
    EXPECT_DOUBLE_EQ(Calculator->NationalVal(12345, 0, 77), 12345);
}

TEST_F(Calculation, TheUsersLevelStaysWithinItsLimits)
{
    // Cost-of-living thresholds are the reference salaries themselves.
    SetBase(fx::UnitedStatesAverage, 60000, fx::UnitedStates);
    const double inBand[8] = {10000, 30000, 40000, 60000, 90000, 120000, 160000, 300000};
    const int expected[8][8] = {
        // salary band:  0  1  2  3  4  5  6  7
        /* level 0 */ {0, 0, 2, 3, 4, 5, 6, 7},
        /* level 1 */ {0, 1, 1, 3, 4, 5, 6, 7},
        /* level 2 */ {0, 2, 2, 2, 4, 5, 6, 7},
        /* level 3 */ {0, 1, 3, 3, 4, 5, 6, 7},
        /* level 4 */ {0, 1, 3, 3, 4, 5, 6, 7},
        /* level 5 */ {0, 1, 3, 3, 4, 5, 6, 7},
        /* level 6 */ {0, 1, 3, 3, 4, 5, 6, 7},
        /* level 7 */ {0, 1, 3, 3, 4, 5, 6, 7},
    };
    for (int level = 0; level < 8; ++level)
        for (int band = 0; band < 8; ++band) {
            int l = level;
            const bool leftAlone = Calculator->CheckASalLevel(inBand[band], l, true, false);
            EXPECT_EQ(l, expected[level][band]) << "level " << level << " band " << band;
            EXPECT_EQ(leftAlone, l == level);
            int byDefault = level;
            EXPECT_FALSE(Calculator->CheckASalLevel(inBand[band], byDefault, true, true));
            EXPECT_EQ(byDefault, band);
        }

    // Salary thresholds are the base city's salaries at the references:
    // for Boston 1.2 x 48,000 = 57,600 is where level 3 begins.
    SetBase(fx::Boston, 60000, fx::UnitedStates);
    int level = slWage;
    Calculator->CheckASalLevel(57599, level, false, true);
    EXPECT_EQ(level, slMid);
    Calculator->CheckASalLevel(57600, level, false, true);
    EXPECT_EQ(level, slHigh);

    // A level picked by hand is kept where the rules allow.
    Calculator->DefaultLevel = false;
    int picked = slManagement4;
    Calculator->SetBaseCity(City(fx::UnitedStatesAverage), 300000, fx::UnitedStates, picked);
    EXPECT_EQ(picked, slManagement4);
    picked = slManagement4;
    Calculator->SetBaseCity(City(fx::UnitedStatesAverage), 80000, fx::UnitedStates, picked);
    EXPECT_EQ(picked, slManagement1);
    Calculator->DefaultLevel = true;
}

} // namespace
