/*
 * Builds the bytes of the sample survey file from the state records, in their given order. Each
 * state gets a list of surveys: a national list for codes 70 and 69 and for abbreviation "UK",
 * none for "NU", and a regional list for every other state. Each list is encoded as one section
 * and appended to the file, and the state records where its section starts and how long it is.
 * Entry numbers run on from one section to the next, so they are unique across the whole file.
 */
#include "surveysample.h"

#include "platform/cp1252.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace mkdata {

namespace {

// A state's choice of surveys: stable for a state code and a purpose.
uint32_t Mix(uint32_t code, uint32_t purpose)
{
    // Multiplies and then xor-shifts, with no state kept between calls, so the same code and
    // purpose give the same value on every run. A state's choice of surveys therefore stays the
    // same each time the data is rebuilt.
    uint32_t z = code * 2654435761u ^ (purpose + 0x9E3779B9u);
    z ^= z >> 15;
    z *= 0x2C1B3C6Du;
    z ^= z >> 12;
    return z;
}

// Lower-cases the name and keeps only the letters a to z, so spaces, punctuation and accented
// letters are dropped: "New York" becomes "newyork".
QString Slug(const QString& name)
{
    QString slug;
    for (QChar c : name.toLower())
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            slug += c;
    return slug;
}

struct Template {
    const char* title;     // %1: the area's name, %2: the year
    const char* publisher; // %1: the area's name
    const char* host;      // %1: the area's slug; empty: no web address
    const char* path;
};

// Surveys of a state or province; each is offered or not by the state's code.
const Template kRegional[] = {
    {"%2 %1 Wage and Salary Survey", "%1 Employers Council", "www.%1-employers.example", "/salary-survey"},
    {"%1 Nonprofit Compensation Survey", "%1 Nonprofit Association", "www.%1nonprofits.example", "/compensation"},
    {"%1 Health Care Compensation Survey", "%1 Hospital Association", "www.%1-hospitals.example", "/pay-study"},
    {"%1 Municipal Salary Survey", "League of %1 Municipalities", "www.%1-municipal.example", "/salaries"},
    {"%1 Information Technology Pay Survey", "%1 Technology Council", "www.%1tech.example", "/it-pay"},
    {"%1 Banking Compensation Survey", "%1 Bankers Association", "www.%1-bankers.example", "/survey"},
    {"%1 School Administrator Salary Study", "%1 School Boards Association", "www.%1-schoolboards.example", "/salary-study"},
    {"%1 Manufacturing Wage Survey", "%1 Manufacturers Alliance", "www.%1-manufacturers.example", "/wages"},
    {"%1 Retail and Hospitality Pay Survey", "%1 Retail Council", "", ""},
};

// Returns between 2 and 10 surveys: always the first template, any of the other eight that Mix
// does not rule out, and the QEL survey last, addressed by the lower-cased state abbreviation.
std::vector<Survey> RegionalSurveys(const State& state, const QString& year)
{
    std::vector<Survey> surveys;
    const QString slug = Slug(state.name);
    for (size_t k = 0; k < std::size(kRegional); ++k) {
        // The first is always offered; the others about two times in three.
        if (k > 0 && Mix(state.code, uint32_t(k)) % 3 == 0)
            continue;
        const Template& t = kRegional[k];
        // arg fills %1 with the name and %2 with the year; templates without %2 simply ignore the
        // year. The address starts out empty.
        Survey s{QString::fromLatin1(t.title).arg(state.name, year), QString::fromLatin1(t.publisher).arg(state.name), {}};
        // An empty host string means the survey has no web address.
        if (*t.host)
            s.address = QStringLiteral("https://") + QString::fromLatin1(t.host).arg(slug) + QLatin1String(t.path);
        surveys.push_back(s);
    }
    surveys.push_back({QStringLiteral("QEL %1 Cost of Labor Survey").arg(state.name), QStringLiteral("QEL Survey Services"),
                       QStringLiteral("https://www.qel.example/surveys/") + state.abrev.toLower()});
    return surveys;
}

std::vector<Survey> NationalSurveys(const QString& country, const QString& slug, const QString& year)
{
    return {
        {QStringLiteral("QEL Geographic Salary Differentials"), QStringLiteral("QEL Survey Services"),
         QStringLiteral("https://www.qel.example/surveys/%1-geographic").arg(slug)},
        {QStringLiteral("QEL Executive Compensation Report"), QStringLiteral("QEL Survey Services"),
         QStringLiteral("https://www.qel.example/surveys/%1-executive").arg(slug)},
        {QStringLiteral("%1 National Salary Survey %2").arg(country, year), QStringLiteral("%1 Compensation Institute").arg(country),
         QStringLiteral("https://www.%1-compensation.example/national").arg(slug)},
        {QStringLiteral("Engineering and Technical Salary Survey"), QStringLiteral("%1 Engineering Societies Council").arg(country),
         QStringLiteral("https://www.%1-engineers.example/salary").arg(slug)},
        {QStringLiteral("Office and Clerical Pay Survey"), QStringLiteral("Association of %1 Office Employers").arg(country),
         QStringLiteral("https://www.%1-office.example/pay").arg(slug)},
        {QStringLiteral("Sales and Marketing Compensation Survey"), QStringLiteral("%1 Sales Executives Forum").arg(country),
         QStringLiteral("https://www.%1-sales.example/compensation").arg(slug)},
        {QStringLiteral("Human Resources Salary Guide"), QStringLiteral("%1 HR Network").arg(country),
         QStringLiteral("https://www.%1-hr.example/salary-guide").arg(slug)},
        {QStringLiteral("Benefits and Pay Practices Survey"), QStringLiteral("%1 Employee Benefits Forum").arg(country), {}},
    };
}

// The text is stored after a single length byte, so more than 255 bytes in Windows-1252 cannot be
// stored, and the program exits with code 2.
QByteArray EntryText(const Survey& s)
{
    QString text = s.title + QLatin1Char(';') + s.publisher;
    if (!s.address.isEmpty())
        text += QLatin1Char(';') + s.address;
    const QByteArray bytes = ToCp1252(text);
    if (bytes.size() > 255) {
        std::fprintf(stderr, "mkdata: survey text too long: %s\n", qPrintable(text));
        std::exit(2);
    }
    return bytes;
}

} // namespace

QByteArray SurveySectionBytes(const std::vector<Survey>& surveys, uint32_t firstNumber)
{
    QByteArray bytes;
    uint32_t number = firstNumber;
    for (const Survey& s : surveys) {
        // The entry number is written low byte first; for example, 258 becomes 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((number >> shift) & 0xFF));
        ++number;
        const QByteArray text = EntryText(s);
        // Safe to cast to one byte because EntryText has already refused anything longer than 255
        // bytes.
        bytes.append(char(uint8_t(text.size())));
        bytes.append(text);
    }
    return bytes;
}

QByteArray BuildSurveyFile(std::vector<State>& states, const QString& dataDate)
{
    // Takes the year from the last four characters of dataDate.
    const QString year = dataDate.right(4);
    QByteArray file;
    uint32_t number = 1;
    for (State& state : states) {
        std::vector<Survey> surveys;
        // These code and abbreviation checks run before the regional default, so each national
        // list replaces the regional surveys.
        if (state.code == 70)
            surveys = NationalSurveys(QStringLiteral("U.S."), QStringLiteral("us"), year);
        else if (state.code == 69)
            surveys = NationalSurveys(QStringLiteral("Canadian"), QStringLiteral("canada"), year);
        else if (state.abrev == QLatin1String("UK"))
            surveys = NationalSurveys(QStringLiteral("U.K."), QStringLiteral("uk"), year);
        else if (state.abrev != QLatin1String("NU")) // Nunavut has none: its list says so
            surveys = RegionalSurveys(state, year);
        // A state with no surveys gets an empty section: its length is 0 and its seek is the
        // file's current end.
        const QByteArray section = SurveySectionBytes(surveys, number);
        number += uint32_t(surveys.size());
        state.surveySeek = int32_t(file.size());
        state.surveyLen = int32_t(section.size());
        file += section;
    }
    return file;
}

} // namespace mkdata
