/*
 * Builds a small area data set in memory and writes it out as the program's data files. The
 * constructor fills the country, state, county and city lists and two lists of text lines, using
 * MakeCountry and MakeCity for the first and last. WriteTo then passes each list to its mkdata
 * writer and stores the bytes under program/ in the given folder. Records point at one another by
 * list position, which the fx enums name, so the order of entries must match those enums. Tests
 * may change the public lists after construction and before WriteTo.
 */
#include "areafixture.h"

namespace {

// DataRate is the rate the area data were converted at; today's Rate when
// not given.
mkdata::Country MakeCountry(const char* name, const char* curncy, const char* curncys, uint8_t symbol, double rate,
                            uint8_t id, double dataRate = 0)
{
    mkdata::Country c;
    c.name = QString::fromUtf8(name);
    c.curncy = QString::fromUtf8(curncy);
    c.curncys = QString::fromUtf8(curncys);
    c.curSymbol = symbol;
    c.exchgDate = QStringLiteral("10/01/2017");
    c.exchgRate = rate;
    c.inflatDate = QStringLiteral("1/5/2017");
    c.inflatRate = 0.02;
    // A dataRate of 0 or less means the data were made at today's rate; Uruguay passes 1.23456, so
    // its baseExchg is 1.23456 while exchgRate is 1.5.
    c.baseExchg = dataRate > 0 ? dataRate : rate;
    c.id = id;
    return c;
}

// A city whose salary lies salPercent % above the national value plus
// Intercept dollars, its cost of living twice as many percent above plus
// the same intercept.
mkdata::City MakeCity(const char* name, int country, int state, int county, uint16_t code, int32_t salPercent = 0,
                      int32_t intercept = 0)
{
    mkdata::City c;
    c.name = QString::fromUtf8(name);
    c.cntryIdx = uint8_t(country);
    c.stateIdx = int16_t(state);
    c.countyIdx = int16_t(county);
    c.cityCode = code;
    // These are the reference salaries at the nine levels. Each level's offset is a percentage of
    // its reference plus the intercept.
    static const int32_t r[9] = {15080, 24000, 36000, 48000, 72000, 108000, 144000, 192000, 999999};
    for (int j = 0; j < 9; ++j) {
        // Integer arithmetic truncates toward zero. For Boston (20), sal[3] = 48000*20/100 = 9600.
        // For Saint Louis (-3), col[0] = 15080*-6/100 = -904, because -904.8 is cut to -904.
        c.sal[j] = r[j] * salPercent / 100 + intercept;
        c.col[j] = r[j] * salPercent * 2 / 100 + intercept;
    }
    // Both coordinates come from the code, so every city with a different code gets a different
    // position.
    c.latitude = uint16_t(4000 + code);
    c.longitude = uint16_t(28000 + code);
    return c;
}

} // namespace

AreaFixture::AreaFixture()
{
    // The order must follow fx::Country. Hidden Land's rate of 0 gives a country with no usable
    // exchange rate.
    countries = {
        MakeCountry("Canada", "Canadian Dollar", "Canadian Dollars", '$', 1.25, 30),
        MakeCountry("France", "EURO", "Euros", 0x80, 0.85, 67),
        MakeCountry("Hidden Land", "Hidden Crown", "Hidden Crowns", 'H', 0, 99),
        MakeCountry("United Kingdom", "British Pound", "British Pounds", 0xA3, 0.75, 192),
        MakeCountry("United States", "U.S. Dollar", "U.S. Dollars", '$', 1, 193),
        // Data converted at 1.23456 pesos to the dollar, today 1.5; outside the
        // regions the lists show.
        MakeCountry("Uruguay", "Uruguayan Peso", "Uruguayan Pesos", '$', 1.5, 194, 1.23456),
    };
    using namespace fx;
    // The order must follow fx::State, and each record's country is named by its fx::Country
    // position. Texas alone has 35 in place of 40.
    states = {
        {QStringLiteral("All Canadian Provinces"), QStringLiteral("CN"), true, 0, 0, 69, 40, 1085, Canada, 0},
        {QStringLiteral("All U.S. States"), QStringLiteral("US"), false, 0, 0, 70, 40, 725, UnitedStates, 0},
        {QStringLiteral("Massachusetts"), QStringLiteral("MA"), false, 0, 0, 25, 40, 1100, UnitedStates, 0},
        {QStringLiteral("Missouri"), QStringLiteral("MO"), false, 0, 0, 29, 40, 770, UnitedStates, 0},
        {QStringLiteral("Ontario"), QStringLiteral("ON"), true, 0, 0, 135, 40, 1160, Canada, 0},
        {QStringLiteral("Quebec"), QStringLiteral("QC"), true, 0, 0, 124, 40, 0, Canada, 0},
        {QStringLiteral("Texas"), QStringLiteral("TX"), false, 0, 0, 48, 35, 725, UnitedStates, 0},
        {QStringLiteral("United Kingdom"), QStringLiteral("UK"), false, 0, 0, 0, 40, 750, UnitedKingdom, 0},
    };
    // The order must follow fx::County. The second and third fields are the county number and the
    // owning state's fx::State position.
    counties = {
        {QStringLiteral("Middlesex County"), 17, Massachusetts, UnitedStates},
        {QStringLiteral("Saint Louis city"), 510, Missouri, UnitedStates},
        {QStringLiteral("SAINT LOUIS COUNTY"), 189, Missouri, UnitedStates},
    };
    // The order must follow fx::City, so tests can index cities by those names. Codes skip 15.
    // Only Victoria and Waco pass a non-zero intercept.
    cities = {
        MakeCity("Boston", UnitedStates, Massachusetts, Middlesex, 1, 20),
        MakeCity("Cambridge", UnitedStates, Massachusetts, Middlesex, 2, 15),
        MakeCity("Canada Average", Canada, AllCanada, 9999, 3, -10),
        MakeCity("France Average", France, -1, 9999, 4, -15),
        MakeCity("Hidden Town", HiddenLand, -1, -1, 5),
        MakeCity("London", UnitedKingdom, UKEntry, -1, 6, 10),
        MakeCity("Massachusetts Statewide", UnitedStates, Massachusetts, 9998, 7, 8),
        MakeCity("Montréal", Canada, Quebec, -1, 8, -5),
        MakeCity("Paris", France, -1, -1, 9, -5),
        MakeCity("Saint Louis", UnitedStates, Missouri, SaintLouisCity, 10, -3),
        MakeCity("Springfield-Chicopee", UnitedStates, Massachusetts, Middlesex, 11, -2),
        MakeCity("Toronto", Canada, Ontario, -1, 12, 2),
        MakeCity("United Kingdom Average", UnitedKingdom, UKEntry, 9999, 13, -12),
        MakeCity("United States Average", UnitedStates, AllUS, 9999, 14, 0),
        MakeCity("Victoria", UnitedStates, Texas, -1, 16, 10, 1000),
        MakeCity("Waco", UnitedStates, Texas, -1, 17, 30, 3000),
        MakeCity("Young", Uruguay, -1, -1, 18),
    };
    // There is a header row, a plain entry, a quoted code padded with spaces, and a code with no
    // wage after the tab.
    minimumWageLines = {QStringLiteral("CityCode\tMinimumWage"), QStringLiteral("1\t11.00"),
                        QStringLiteral(" \"123\" \t 9.99 "), QStringLiteral("12\t")};
    // There is a rename whose old and new names match, an empty line, and parenthesised section
    // markers. The last marker puts a later line outside the city and county sections.
    nameUpdateLines = {QStringLiteral("Old Town\tBoston\tMA"), QStringLiteral("Round Trip\tRound Trip\tMO"),
                       QString(), QStringLiteral("(counties)"), QStringLiteral("Old Middlesex\tMiddlesex County\tMA"),
                       QStringLiteral("(other)"), QStringLiteral("Ignored\tBoston\tMA")};
}

// The file names are fixed, and each file comes only from the list as it stands when this is
// called.
void AreaFixture::WriteTo(const TestFolder& folder) const
{
    const QString program = QStringLiteral("program/");
    // The countries writer also gets the exchange date, matching each country's exchgDate.
    folder.WriteFile(program + QStringLiteral("Veriduri.cry"), mkdata::CountriesFileBytes(QStringLiteral("10/01/2017"), countries));
    folder.WriteFile(program + QStringLiteral("VeridUri.sts"), mkdata::StatesFileBytes(states));
    folder.WriteFile(program + QStringLiteral("MARDO.CTY"), mkdata::CountiesFileBytes(counties));
    folder.WriteFile(program + QStringLiteral("MARDO.DAT"), mkdata::CitiesFileBytes(cities));
    folder.WriteFile(program + QStringLiteral("CityMinimumWage.txt"), mkdata::TextFileBytes(minimumWageLines));
    folder.WriteFile(program + QStringLiteral("AreaNameUpdates.txt"), mkdata::TextFileBytes(nameUpdateLines));
}
