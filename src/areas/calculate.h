#pragma once
// The calculation engine: a salary earned in a base city becomes, through
// the base city's equation at the salary level, a national U.S.-dollar
// value; each destination's equation turns that into the destination's
// salary or cost of living, converted into the currency asked for and kept
// above the legal minimum wage. A "currency" is a country index: amounts are
// in that country's currency.

#include "arearecords.h"

#include <QStringList>

// The display names of the eight salary levels.
extern const QStringList SalLevelNames;

// The level 0 to 7 whose band holds a U.S.-dollar amount.
int LevelOfSalary(double x);
// x, or 1 when x is below 0.00001.
double ValidRate(double x);
// Units of the country's currency per U.S. dollar today, and at the rate its
// city data were made with.
double CountryRate(int country);
double CountryBaseRate(int country);
// The national annual minimum wage (Canada's for a Canadian country, else
// the United States') in the currency.
double MinimumSalary(int country, int currency);
double MaximumSalary(int currency);
void ClampSalary(double& v, int country, int currency);
// x, or the city's annual minimum wage in the currency when that is higher.
double MinimumWageFloor(const TCityDataRec& city, int currency, double x);
// The city's salary at a level for a national U.S.-dollar value x.
double CityValue(const TCityDataRec& city, int level, int currency, double x);

class TCalculate {
public:
    TCalculate();

    TCityDataRec FBaseCity{};
    int FSalLevel = slWage;
    int FColLevel = slWage;
    double FBaseCitySal = 0; // U.S. dollars at today's rate
    // True: the level follows the salary. Screens clear it when the user
    // picks a level by hand.
    bool DefaultLevel = true;
    double USNationalSal = 0;
    double USNationalCol = 0;
    double NationalSal = 0; // in the base currency
    double NationalCol = 0;
    TCityDataRec NationalAve{};
    int FBaseCityCurrency = 0;

    // Every screen calls this before asking for values; SalLevel comes back
    // corrected.
    void SetBaseCity(const TCityDataRec& BaseCity, double BaseCitySalary, int BaseCityCurrency, int& SalLevel);
    double CitySalary(const TCityDataRec& DestCity, int Currency) const;
    double CityCOL(const TCityDataRec& DestCity, int Currency, bool CheckMinimumWage) const;
    double NationalVal(double BaseCitySal, float Coef, float Inter) const;
    double CalcUSNationalSal(double BaseCitySal, int SalLevel) const;
    double CalcUSNationalCol(double BaseCitySal, int ColLevel) const;
    double SalaryBP(double lev) const;
    // False when the level was assigned, true when it was left alone.
    bool CheckSalLevel(int& Level, bool Col, bool SetDefault) const;
    bool CheckASalLevel(double BaseCitySal, int& Level, bool Col, bool SetDefault) const;
    // v as a percentage of a national value; 0 when the national value is
    // not positive.
    double PctOfNat(double v, double nat, int currency) const;
    double PctOfNationalSal(double v, int currency) const;
    double PctOfNationalCol(double v, int currency) const;
};

// The one calculation engine.
extern TCalculate* Calculator;
