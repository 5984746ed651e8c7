/*
 * Builds the sample wage library and its sibling position files from the area data set and from
 * the OES and ZIP CSV files. Builder reads every OES table once in ReadOes, then fills a
 * PrevWageSample in four steps: wage areas with their index keys and wage offsets, occupations
 * with RTF descriptions, U.S. ZIP codes plus synthetic Canadian and U.K. postal codes, and
 * positions from the national detailed occupations. Canadian and U.K. areas reuse the U.S.
 * national wages, scaled by the sample's pay level and exchange rate. Any inconsistency ends the
 * run through Die, and WritePrevWageSample hands each part to a file writer below the two folders.
 */
#include "prevwagebuilder.h"

#include "layoutwriters.h"
#include "platform/cp1252.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace mkdata {

namespace {

// Reports on stderr and ends the process with status 2, the same status WriteFileOrDie uses, so no
// caller ever gets a half-built sample.
[[noreturn]] void Die(const QString& message)
{
    std::fprintf(stderr, "mkprevwage: %s\n", qPrintable(message));
    std::exit(2);
}

// The library's data set: the May 2018 wages, published in spring 2019.
const QString kLibraryDataDate = QStringLiteral("04/01/2019");
// Country ids as stored in Country::id; the constructor ends the run unless all three of them
// occur in the area data.
constexpr uint8_t kCanadaId = 30;
constexpr uint8_t kUnitedKingdomId = 192;
constexpr uint8_t kUnitedStatesId = 193;
// The state code of the entry that stands for the U.S. as a whole. The state loop skips it, and
// the national key is built from it: 70 × 10000 + 999 = 700999.
constexpr uint16_t kUSStatesCode = 70;
constexpr uint16_t kCanadianProvincesCode = 69;
// Equals the OES national code "99" read as a number, so the nation, the states and the
// metropolitan areas share one numeric code space in usedUS.
constexpr int64_t kUSNationalArea = 99;
// Synthetic area codes, far from the BLS codes.
constexpr int64_t kCanadaArea = 30000000;
constexpr int64_t kUnitedKingdomArea = 192000000;
// The reference salary whose differential gives an area's pay level.
constexpr double kReferenceSalary = 48000;
// Index names, including the synthetic ones, are cut to this width.
constexpr int kNameWidth = 45;
// Width of position titles and of each alternate title.
constexpr int kPositionTitleWidth = 70;

// The Department of Labor's wage levels: Level I near the 17th percentile
// (the mean of the lowest third), Level IV near the 67th (the mean of the
// upper two thirds).
constexpr double kLevel1Percentile = 17;
constexpr double kLevel4Percentile = 67;

// One published row of oes_wages.csv; a figure stays empty when its cell does not parse as a
// number.
struct Published {
    int32_t soc = 0;
    QString group;
    std::optional<double> mean;
    std::array<std::optional<double>, 5> pct; // 10, 25, 50, 75, 90
};

struct Levels {
    int32_t mean = 0;
    int32_t level1 = 0;
    int32_t level4 = 0;
};

std::optional<double> Number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

int32_t Whole(double value)
{
    return int32_t(std::lround(value));
}

// Level I and IV from the published percentiles when they span them.
std::optional<std::pair<double, double>> LevelsFromPercentiles(const Published& row)
{
    for (int i = 0; i < 4; ++i)
        if (!row.pct[size_t(i)])
            return std::nullopt;
    std::array<double, 5> values{};
    for (size_t i = 0; i < 4; ++i)
        values[i] = *row.pct[i];
    values[4] = row.pct[4].value_or(values[3]);
    return std::make_pair(InterpolatedPercentile(values, kLevel1Percentile),
                          InterpolatedPercentile(values, kLevel4Percentile));
}

QString SocText(int32_t soc)
{
    // Six digits with leading zeros, split after the first two: 151131 gives "15-1131" and 0 gives
    // "00-0000".
    const QString digits = QStringLiteral("%1").arg(soc, 6, 10, QLatin1Char('0'));
    return digits.left(2) + QLatin1Char('-') + digits.mid(2);
}

// The digits an occupation group's members begin with.
int GroupPrefixLength(const QString& group)
{
    // Detailed and total groups give 0, so SocDescription lists no members for them.
    if (group == QLatin1String("major"))
        return 2;
    if (group == QLatin1String("minor"))
        return 3;
    if (group == QLatin1String("broad"))
        return 5;
    return 0;
}

// An RTF head with the Windows-1252 code page and Arial at \fs20, which is 10 points. It opens the
// outer group that the final brace of kSocSource, or of a position's description, closes.
const QByteArray kRtfHead = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
const QByteArray kSocSource = "{\\i Source: Standard Occupational Classification as used by the OES program, U.S. "
                              "Department of Labor (program year 2017).}\\par}";

// An area name in capitals that fits the index, ending in the kind of a
// metropolitan area (" MSA", " NECTA"): principal cities are dropped from
// the end of a name that is too long, so that the kind always stays.
QString IndexName(const QString& name, const QString& kind)
{
    // Each pass drops the last dash-joined city before the first comma, together with any dashes
    // directly before it, so "A-B-C, ST" becomes "A-B, ST". The loop stops once the name fits or
    // no dash comes before a comma, and the result is then cut to kNameWidth.
    QString upper = name.toUpper();
    const QString suffix = kind.isEmpty() ? QString() : QLatin1Char(' ') + kind;
    while (upper.size() + suffix.size() > kNameWidth) {
        const qsizetype comma = upper.indexOf(QLatin1Char(','));
        const qsizetype dash = comma < 0 ? -1 : upper.lastIndexOf(QLatin1Char('-'), comma);
        if (dash < 0)
            break;
        qsizetype start = dash;
        while (start > 0 && upper[start - 1] == QLatin1Char('-'))
            --start;
        upper.remove(start, comma - start);
    }
    return (upper + suffix).left(kNameWidth);
}

QString Singular(const QString& word)
{
    // Worked cases: "Secretaries" gives "Secretary", "Salesmen" gives "Salesman", "Coaches" gives
    // "Coach" and "Clerks" gives "Clerk"; "Glass", and words of three letters or fewer ending in
    // s, stay as they are.
    if (word.endsWith(QLatin1String("ies")) && word.size() > 4)
        return word.chopped(3) + QLatin1Char('y');
    if (word.endsWith(QLatin1String("men")))
        return word.chopped(3) + QStringLiteral("man");
    if (word.endsWith(QLatin1String("sses")) || word.endsWith(QLatin1String("ches")) ||
        word.endsWith(QLatin1String("shes")))
        return word.chopped(2);
    if (word.endsWith(QLatin1Char('s')) && !word.endsWith(QLatin1String("ss")) && word.size() > 3)
        return word.chopped(1);
    return word;
}

// The occupation's title as position titles: each part between "and" and
// commas, its last word singular ("Accountants and Auditors": ACCOUNTANT,
// AUDITOR).
QStringList AlternateTitles(const QString& socTitle, const QString& positionTitle)
{
    QString text = socTitle;
    // The replacements are case-sensitive and need the surrounding spaces, so only lower-case
    // joining words split a title into parts.
    text.replace(QLatin1String(" and "), QLatin1String(","));
    text.replace(QLatin1String(" or "), QLatin1String(","));
    QStringList titles;
    for (QString part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.simplified();
        // Catch-all parts and parts with parentheses are never used as titles.
        if (part.isEmpty() || part.contains(QLatin1String("All Other")) || part.contains(QLatin1Char('(')))
            continue;
        QStringList words = part.split(QLatin1Char(' '));
        words.last() = Singular(words.last());
        const QString title = words.join(QLatin1Char(' ')).toUpper();
        // A part is kept only if it fits the width, differs from the position title and was not
        // kept before; at most the first 15 survive.
        if (title.size() <= kPositionTitleWidth && title != positionTitle && !titles.contains(title))
            titles << title;
    }
    return titles.mid(0, 15);
}

// The occupation's title in capitals, cut after a whole word to fit.
QString PositionTitle(const QString& socTitle)
{
    const QString upper = socTitle.toUpper();
    if (upper.size() <= kPositionTitleWidth)
        return upper;
    // Taking one character more than the width keeps a word that ends exactly at the width. In
    // that case the 71st character is a space, the last piece of the split is empty, and only that
    // empty piece is removed. Otherwise the last piece is a cut word, and it is dropped.
    QStringList words = upper.left(kPositionTitleWidth + 1).split(QLatin1Char(' '));
    words.removeLast();
    // A trailing AND or OR, and then any trailing commas, are removed so the title does not end on
    // a joining word.
    while (!words.isEmpty() && (words.last() == QLatin1String("AND") || words.last() == QLatin1String("OR")))
        words.removeLast();
    QString title = words.join(QLatin1Char(' '));
    while (title.endsWith(QLatin1Char(',')))
        title.chop(1);
    return title;
}

// Synthetic position codes by SOC major group: the SVP digit (specific
// vocational preparation, which picks the job zone) and the first digit of
// a NOC-like code.
struct MajorGroupCodes {
    int major;
    char svp;
    int noc;
};
const MajorGroupCodes kMajorGroupCodes[] = {
    {11, '8', 0}, {13, '7', 1}, {15, '7', 2}, {17, '7', 2}, {19, '8', 2}, {21, '7', 4}, {23, '8', 4}, {25, '7', 4},
    {27, '6', 5}, {29, '8', 3}, {31, '4', 3}, {33, '4', 4}, {35, '2', 6}, {37, '2', 6}, {39, '3', 6}, {41, '4', 6},
    {43, '4', 1}, {45, '2', 8}, {47, '4', 7}, {49, '6', 7}, {51, '4', 9}, {53, '3', 7},
};

// The major group is the first two of the six digits: 151131 / 10000 = 15. A group missing from
// the table gets SVP '5' and NOC digit 9.
MajorGroupCodes CodesOfMajorGroup(int32_t soc)
{
    for (const MajorGroupCodes& codes : kMajorGroupCodes)
        if (codes.major == soc / 10000)
            return codes;
    return {soc / 10000, '5', 9};
}

// Deterministic variation for the synthetic postal codes.
uint32_t Mix(uint32_t a, uint32_t b)
{
    // The same pair always gives the same value, so every run makes the same postal codes, and
    // each salt gives a different candidate for the same city.
    uint64_t z = (uint64_t(a) << 20 ^ b) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t(z ^ (z >> 31));
}

double LatitudeOf(const City& city)
{
    // Hundredths of a degree: 4071 gives 40.71.
    return city.latitude / 100.0;
}

// A value over 18000 is a west longitude: 28600 gives (28600 - 36000) / 100 = -74.0.
double LongitudeOf(const City& city)
{
    // Stored as hundredths of a degree east, modulo 360.
    return (city.longitude > 18000 ? int(city.longitude) - 36000 : int(city.longitude)) / 100.0;
}

QChar Digit(uint32_t value)
{
    // The last decimal digit of the value: 1234 gives '4'.
    return QChar(char16_t(u'0' + value % 10));
}

bool IsPlace(const City& city)
{
    // Rows with countyIdx 9998 or 9999 are not places. NationalAverage picks the 9999 rows, and
    // the Canadian province loop picks the 9998 rows.
    return city.countyIdx < 9998;
}

// Holds a reference to the area data, which must outlive the builder; BuildPrevWageSample uses a
// temporary Builder for a single Build call.
class Builder {
public:
    Builder(const SampleData& areaData, const QString& oesFolder, const QString& geoFolder)
        : d_(areaData), oes_(oesFolder + QLatin1Char('/')), geo_(geoFolder + QLatin1Char('/'))
    {
        // countryOf_ maps a country id to its index in d_.countries. After the check below,
        // value() on any of the three ids always finds a real index.
        for (size_t i = 0; i < d_.countries.size(); ++i)
            countryOf_.insert(d_.countries[i].id, int(i));
        for (uint8_t id : {kCanadaId, kUnitedKingdomId, kUnitedStatesId})
            if (!countryOf_.contains(id))
                Die(QStringLiteral("country %1 missing from the area data").arg(id));
    }

    PrevWageSample Build()
    {
        // ReadOes must run first, because every later step reads the tables it fills.
        ReadOes();
        PrevWageSample sample;
        sample.dataDate = kLibraryDataDate;
        BuildWageAreas(sample);
        BuildOccupations(sample);
        BuildZips(sample);
        BuildPositions(sample);
        return sample;
    }

private:
    struct AreaInfo {
        QString type;
        QString name;
    };

    void ReadOes()
    {
        // Area types and names, keyed by the OES code as text.
        for (const Row& row : ReadCsv(oes_ + QStringLiteral("oes_areas.csv")))
            areas_.insert(row.value(QStringLiteral("area_code")),
                          AreaInfo{row.value(QStringLiteral("area_type")), row.value(QStringLiteral("area_name"))});
        // A county can appear in several rows, such as New England towns that belong to different
        // areas. Counting the rows per area lets CountyArea pick the area that holds most of the
        // towns.
        for (const Row& row : ReadCsv(oes_ + QStringLiteral("oes_msa_counties.csv")))
            countyAreas_[row.value(QStringLiteral("county_fips"))][row.value(QStringLiteral("area_code"))] += 1;
        for (const Row& row : ReadCsv(oes_ + QStringLiteral("oes_wages.csv"))) {
            const QString group = row.value(QStringLiteral("occ_group"));
            // Only detailed, broad and total rows are kept; major and minor group rows are
            // skipped.
            if (group != QLatin1String("detailed") && group != QLatin1String("broad") &&
                group != QLatin1String("total"))
                continue;
            Published p;
            p.soc = row.value(QStringLiteral("soc")).toInt();
            p.group = group;
            p.mean = Number(row.value(QStringLiteral("a_mean")));
            const char* pcts[5] = {"a_pct10", "a_pct25", "a_median", "a_pct75", "a_pct90"};
            for (size_t i = 0; i < 5; ++i)
                p.pct[i] = Number(row.value(QLatin1String(pcts[i])));
            wages_[row.value(QStringLiteral("area_code"))].push_back(p);
        }
        for (const Row& row : ReadCsv(oes_ + QStringLiteral("soc_titles.csv")))
            socRows_.push_back(row);
        // SOC rows are sorted numerically, so occupations come out in code order and a repeated
        // code sits next to its twin, where BuildOccupations catches it.
        std::sort(socRows_.begin(), socRows_.end(), [](const Row& a, const Row& b) {
            return a.value(QStringLiteral("soc")).toInt() < b.value(QStringLiteral("soc")).toInt();
        });
        for (const Row& row : socRows_)
            socTitle_.insert(row.value(QStringLiteral("soc")).toInt(), row.value(QStringLiteral("title")));

        // The national distribution of each occupation, as ratios to its
        // mean; areas that publish only a mean take them.
        const std::vector<Published>& national = wages_[QStringLiteral("99")];
        // The national total row must exist with a mean and its 10th to 75th percentiles, because
        // its ratios stand in for every occupation that has none of its own.
        const auto total = std::find_if(national.begin(), national.end(),
                                        [](const Published& p) { return p.group == QLatin1String("total"); });
        if (total == national.end() || !total->mean || !LevelsFromPercentiles(*total))
            Die(QStringLiteral("the national total lacks its percentiles"));
        const auto [total1, total4] = *LevelsFromPercentiles(*total);
        // A national mean of 50000 with levels of 34000 and 56800 gives default ratios of 0.68 and
        // 1.136.
        defaultRatios_ = {total1 / *total->mean, total4 / *total->mean};
        for (const Published& p : national) {
            if (!p.mean)
                continue;
            // Occupations whose national row spans the percentiles get their own ratios; all
            // others fall back to the total's pair in AreaWages.
            if (const auto levels = LevelsFromPercentiles(p))
                ratios_.insert(p.soc, {levels->first / *p.mean, levels->second / *p.mean});
        }
    }

    // The occupations' wages of an OES area, scaled (the synthetic areas).
    std::vector<OesWage> AreaWages(const QString& oesCode, int64_t areaCode, uint8_t countryId, double scale)
    {
        // Only the national area takes its levels from its own percentiles. Every other area
        // multiplies its mean by the national ratios, even when it publishes percentiles. With
        // ratios of 0.68 and 1.136, an area mean of 60000 gives 40800 and 68160, and a scale of
        // 1.2 turns them into 48960 and 81792, with a mean of 72000.
        std::vector<OesWage> out;
        const bool national = oesCode == QLatin1String("99");
        for (const Published& p : wages_.value(oesCode)) {
            if (p.group == QLatin1String("total"))
                continue;
            OesWage w;
            w.areaCode = areaCode;
            w.socNumber = p.soc;
            // Every record gets wage type 1.
            w.wageType = 1;
            w.countryId = countryId;
            if (p.mean) {
                double level1, level4;
                if (const auto levels = national ? LevelsFromPercentiles(p) : std::nullopt) {
                    level1 = levels->first;
                    level4 = levels->second;
                } else {
                    const std::pair<double, double> r = ratios_.value(p.soc, defaultRatios_);
                    level1 = *p.mean * r.first;
                    level4 = *p.mean * r.second;
                }
                w.meanWage = Whole(*p.mean * scale);
                w.level1Wage = Whole(level1 * scale);
                w.level4Wage = Whole(level4 * scale);
            } else if (!national) {
                // An area's suppressed estimate is left out: the analysis
                // then uses the national one.
                continue;
            }
            // A national row without a mean is still kept, with its wage fields left as OesWage
            // sets them.
            out.push_back(w);
        }
        // Some codes are published as a detailed occupation and as its own
        // broad group, with the same figures: one record each.
        std::stable_sort(out.begin(), out.end(), [](const OesWage& a, const OesWage& b) { return a.socNumber < b.socNumber; });
        // stable_sort keeps the rows of one code in read order, and unique keeps the first of each
        // run, so the row read first is the one that survives.
        out.erase(std::unique(out.begin(), out.end(),
                              [](const OesWage& a, const OesWage& b) { return a.socNumber == b.socNumber; }),
                  out.end());
        return out;
    }

    // The OES area of a county: its MSA or NECTA (for New England towns,
    // the area of most of its towns), else its state.
    QString CountyArea(const QString& fips, const QString& stateCode)
    {
        // Ties between areas with the same count go to the smaller code text, so three rows in
        // area A and one in B pick A. A county with no rows leaves best empty, and an empty code
        // has an empty type, so the county falls back to its state code. The same fallback applies
        // to an area that is not metropolitan or has no wages.
        const QHash<QString, int> candidates = countyAreas_.value(fips);
        QString best;
        int most = 0;
        for (auto it = candidates.cbegin(); it != candidates.cend(); ++it)
            if (it.value() > most || (it.value() == most && it.key() < best)) {
                best = it.key();
                most = it.value();
            }
        const QString type = areas_.value(best).type;
        if ((type == QLatin1String("msa") || type == QLatin1String("necta")) && !wages_.value(best).empty())
            return best;
        return stateCode;
    }

    double PayLevel(const City& city) const
    {
        // A differential over the reference salary: sal[3] = 6000 gives 54000 / 48000 = 1.125, and
        // -4800 gives 0.9.
        return (kReferenceSalary + city.sal[3]) / kReferenceSalary;
    }

    const City& NationalAverage(uint8_t countryId) const
    {
        // Returns the first city with countyIdx 9999 in the given country. Die never returns, so
        // nothing is needed after the loop.
        for (const City& c : d_.cities)
            if (c.countyIdx == 9999 && d_.countries[c.cntryIdx].id == countryId)
                return c;
        Die(QStringLiteral("no national average for country %1").arg(countryId));
    }

    void BuildWageAreas(PrevWageSample& sample)
    {
        // Which OES area each key of the index takes, and the index names.
        struct Key {
            uint8_t countryId;
            int32_t key;
            QString oesCode; // for the U.S.; empty for the synthetic areas
            int64_t areaCode;
        };
        // Each index key is a country id plus stateCode × 10000 + county code, with 999 standing
        // for a whole state or country. State 6 with county 37 gives 60037, and state 6 as a whole
        // gives 60999.
        std::vector<Key> keys;
        // A QMap, so each OES area's wages are appended only once however many counties share it,
        // and in ascending area code.
        QMap<int64_t, QString> usedUS; // area code -> OES code, in code order
        keys.push_back({kUnitedStatesId, int32_t(kUSStatesCode) * 10000 + 999, QStringLiteral("99"), kUSNationalArea});
        usedUS.insert(kUSNationalArea, QStringLiteral("99"));
        for (const State& s : d_.states) {
            // Canadian states, non-U.S. states and the national entry are skipped; every other
            // state must have wages of its own.
            if (s.canada || s.countryIdx != countryOf_.value(kUnitedStatesId) || s.code == kUSStatesCode)
                continue;
            const QString code = QStringLiteral("%1").arg(s.code, 2, 10, QLatin1Char('0'));
            if (wages_.value(code).empty())
                Die(QStringLiteral("no wages for state ") + code);
            // A state's area code is its code read as a number: "06" gives 6.
            keys.push_back({kUnitedStatesId, int32_t(s.code) * 10000 + 999, code, code.toLongLong()});
            usedUS.insert(code.toLongLong(), code);
        }
        for (const County& c : d_.counties) {
            // Every county is taken as a U.S. county. Its FIPS text joins the two-digit state code
            // and the three-digit county code, so "06" and "037" make "06037", and the first two
            // digits serve as the state fallback.
            const uint16_t stateCode = d_.states[size_t(c.stateIdx)].code;
            const QString fips = QStringLiteral("%1%2").arg(stateCode, 2, 10, QLatin1Char('0')).arg(c.code, 3, 10, QLatin1Char('0'));
            const QString area = CountyArea(fips, fips.left(2));
            keys.push_back({kUnitedStatesId, int32_t(stateCode) * 10000 + c.code, area, area.toLongLong()});
            usedUS.insert(area.toLongLong(), area);
        }

        // Canada and the United Kingdom: the U.S. national wages at the
        // sample's pay level of each province and country, in its currency.
        struct Synthetic {
            int64_t areaCode;
            QString name;
            uint8_t countryId;
            double scale;
        };
        std::vector<Synthetic> synthetic;
        for (uint8_t id : {kCanadaId, kUnitedKingdomId}) {
            // The scale is the pay level times the exchange rate: a pay level of 1.125 at a rate
            // of 1.3 gives 1.4625 times the U.S. national wages.
            const City& average = NationalAverage(id);
            const double rate = d_.countries[size_t(countryOf_.value(id))].exchgRate;
            const int64_t code = id == kCanadaId ? kCanadaArea : kUnitedKingdomArea;
            const uint16_t stateCode = d_.states[size_t(average.stateIdx)].code;
            synthetic.push_back({code, d_.countries[average.cntryIdx].name.toUpper() + QStringLiteral(" (SYNTHETIC)"), id,
                                 PayLevel(average) * rate});
            // The country's own key uses the state code of its national average row.
            keys.push_back({id, int32_t(stateCode) * 10000 + 999, QString(), code});
            if (id != kCanadaId)
                continue;
            for (const City& c : d_.cities) {
                // Canada also gets one area per province, taken from each Canadian row with
                // countyIdx 9998, whose area code is 30000000 plus the province code. The U.K.
                // gets only its national area.
                if (c.countyIdx != 9998 || d_.countries[c.cntryIdx].id != kCanadaId)
                    continue;
                const State& province = d_.states[size_t(c.stateIdx)];
                synthetic.push_back({kCanadaArea + province.code, province.name.toUpper() + QStringLiteral(" (SYNTHETIC)"),
                                     kCanadaId, PayLevel(c) * rate});
                keys.push_back({kCanadaId, int32_t(province.code) * 10000 + 999, QString(), kCanadaArea + province.code});
            }
        }

        // The wages, area by area, and where each area's begin.
        QHash<int64_t, int32_t> offsets;
        QHash<int64_t, QString> names;
        // An offset is the number of records before the area times 26, so an area appended after
        // 1000 records begins at 26000. An area with no wages ends the run.
        const auto append = [&](int64_t code, std::vector<OesWage> wages) {
            if (wages.empty())
                Die(QStringLiteral("no wages for area %1").arg(code));
            offsets.insert(code, int32_t(sample.wages.size() * 26));
            sample.wages.insert(sample.wages.end(), wages.begin(), wages.end());
        };
        for (auto it = usedUS.cbegin(); it != usedUS.cend(); ++it) {
            append(it.key(), AreaWages(it.value(), it.key(), kUnitedStatesId, 1));
            // Metropolitan areas carry their kind in capitals, MSA or NECTA; states and the nation
            // get their name alone.
            const AreaInfo info = areas_.value(it.value());
            const bool metropolitan = info.type == QLatin1String("msa") || info.type == QLatin1String("necta");
            names.insert(it.key(), IndexName(info.name, metropolitan ? info.type.toUpper() : QString()));
        }
        for (const Synthetic& s : synthetic) {
            append(s.areaCode, AreaWages(QStringLiteral("99"), s.areaCode, s.countryId, s.scale));
            names.insert(s.areaCode, s.name.left(kNameWidth));
        }
        // Offsets are 32-bit, so the offset just past the last record must still fit in one.
        if (sample.wages.size() * 26 > size_t(INT32_MAX))
            Die(QStringLiteral("too many wages"));

        // Keys are ordered by country, then by key, and a repeated pair ends the run. Each key
        // then takes the name and offset of its area code, so many keys can share one area's
        // wages.
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            return a.countryId != b.countryId ? a.countryId < b.countryId : a.key < b.key;
        });
        for (size_t i = 1; i < keys.size(); ++i)
            if (keys[i].countryId == keys[i - 1].countryId && keys[i].key == keys[i - 1].key)
                Die(QStringLiteral("two areas with the key %1").arg(keys[i].key));
        for (const Key& k : keys)
            sample.areas.push_back(OesArea{k.areaCode, names.value(k.areaCode), k.key, offsets.value(k.areaCode), k.countryId});
    }

    // Handles four cases in this order: a published definition; for major, minor and broad groups
    // without a definition, a list of the detailed members whose code starts with the group's
    // prefix; a fixed line for the total; otherwise a note. The source line then closes the RTF
    // group.
    QByteArray SocDescription(const Row& row)
    {
        const QString definition = row.value(QStringLiteral("definition"));
        const QString group = row.value(QStringLiteral("occ_group"));
        const int32_t soc = row.value(QStringLiteral("soc")).toInt();
        QByteArray rtf = kRtfHead;
        if (!definition.isEmpty()) {
            rtf += "{\\b Definition:} " + RtfEscaped(definition) + "\\par\\par ";
        } else if (const int prefix = GroupPrefixLength(group); prefix > 0) {
            // The prefix of the zero-padded code: for a minor group, 151100 gives "151", which
            // matches members such as 151131 and 151132.
            const QString start = QStringLiteral("%1").arg(soc, 6, 10, QLatin1Char('0')).left(prefix);
            rtf += "{\\b Occupations in this group:}\\par ";
            for (const Row& member : socRows_)
                if (member.value(QStringLiteral("occ_group")) == QLatin1String("detailed") &&
                    member.value(QStringLiteral("soc")).startsWith(start))
                    rtf += "\\bullet\\tab " + RtfEscaped(SocText(member.value(QStringLiteral("soc")).toInt())) + ' ' +
                           RtfEscaped(member.value(QStringLiteral("title"))) + "\\par ";
            rtf += "\\par ";
        } else if (group == QLatin1String("total")) {
            rtf += "Every occupation of the classification.\\par\\par ";
        } else {
            rtf += "{\\i No definition is published for this occupation.}\\par\\par ";
        }
        return rtf + kSocSource;
    }

    void BuildOccupations(PrevWageSample& sample)
    {
        for (const Row& row : socRows_) {
            SocEntry entry;
            entry.socNumber = row.value(QStringLiteral("soc")).toInt();
            entry.title = row.value(QStringLiteral("title"));
            entry.description = SocDescription(row);
            // socRows_ is sorted, so comparing with the last entry finds any code that is listed
            // twice.
            if (!sample.occupations.empty() && sample.occupations.back().socNumber == entry.socNumber)
                Die(QStringLiteral("SOC listed twice: %1").arg(entry.socNumber));
            sample.occupations.push_back(entry);
        }
    }

    // The U.S. ZIP codes, and for every Canadian and U.K. city of the
    // sample two synthetic postal codes.
    void BuildZips(PrevWageSample& sample)
    {
        // Kept U.S. places, indexed by city code and by state index; the fallback search for a ZIP
        // runs over the state lists.
        QHash<int, const City*> usCities;
        QHash<int, std::vector<const City*>> citiesOfState;
        for (const City& c : d_.cities)
            if (IsPlace(c) && d_.countries[c.cntryIdx].id == kUnitedStatesId) {
                usCities.insert(c.cityCode, &c);
                citiesOfState[c.stateIdx].push_back(&c);
            }
        QHash<QString, int> stateOf;
        // Maps each abbreviation to its state index for non-Canadian states, so a ZIP's state can
        // be found.
        for (size_t i = 0; i < d_.states.size(); ++i)
            if (!d_.states[i].canada)
                stateOf.insert(d_.states[i].abrev, int(i));

        QSet<QString> taken;
        // add refuses a code that was already made and cuts the post office name to 30 characters.
        // A U.S. ZIP must be new, while a synthetic code that collides simply tries another salt.
        const auto add = [&](ZipEntry zip) {
            if (taken.contains(zip.zip))
                return false;
            taken.insert(zip.zip);
            zip.poCity = zip.poCity.left(30);
            sample.zips.push_back(zip);
            return true;
        };
        for (const Row& row : ReadCsv(geo_ + QStringLiteral("zips.csv"))) {
            ZipEntry zip;
            zip.zip = row.value(QStringLiteral("zip"));
            zip.poCity = row.value(QStringLiteral("place"));
            zip.poState = row.value(QStringLiteral("state"));
            zip.latitude = row.value(QStringLiteral("latitude")).toDouble();
            zip.longitude = row.value(QStringLiteral("longitude")).toDouble();
            const int nearest = row.value(QStringLiteral("nearest_city_code")).toInt();
            if (usCities.contains(nearest)) {
                zip.cityCode = uint16_t(nearest);
            } else {
                // The sample keeps one city of a name: take the closest
                // city of the state that it kept.
                const City* closest = nullptr;
                double best = 1e300;
                // An unknown state gives index -1, whose list is empty, so that ZIP ends the run.
                // Distance is measured in degrees, with longitude scaled by the cosine of the
                // latitude: at 60 degrees, a degree of longitude counts as half a degree.
                for (const City* c : citiesOfState.value(stateOf.value(zip.poState, -1))) {
                    const double dy = LatitudeOf(*c) - zip.latitude;
                    const double dx = (LongitudeOf(*c) - zip.longitude) * std::cos(zip.latitude * std::numbers::pi / 180);
                    if (dx * dx + dy * dy < best) {
                        best = dx * dx + dy * dy;
                        closest = c;
                    }
                }
                if (!closest)
                    Die(QStringLiteral("no city for ZIP ") + zip.zip);
                zip.cityCode = closest->cityCode;
            }
            if (!add(zip))
                Die(QStringLiteral("ZIP listed twice: ") + zip.zip);
        }

        // Canadian codes begin with their province's letter.
        const QHash<QString, QString> provinceLetters = {
            {QStringLiteral("NL"), QStringLiteral("A")},   {QStringLiteral("NS"), QStringLiteral("B")},
            {QStringLiteral("PE"), QStringLiteral("C")},   {QStringLiteral("NB"), QStringLiteral("E")},
            {QStringLiteral("QC"), QStringLiteral("GHJ")}, {QStringLiteral("ON"), QStringLiteral("KLMNP")},
            {QStringLiteral("MB"), QStringLiteral("R")},   {QStringLiteral("SK"), QStringLiteral("S")},
            {QStringLiteral("AB"), QStringLiteral("T")},   {QStringLiteral("BC"), QStringLiteral("V")},
            {QStringLiteral("NU"), QStringLiteral("X")},   {QStringLiteral("NT"), QStringLiteral("X")},
            {QStringLiteral("YT"), QStringLiteral("Y")},
        };
        const QString caLetters = QStringLiteral("ABCEGHJKLMNPRSTVWXYZ");
        const QString ukLetters = QStringLiteral("ABDEFGHJLNPQRSTUWXYZ");
        for (const City& c : d_.cities) {
            const uint8_t id = d_.countries[c.cntryIdx].id;
            if (!IsPlace(c) || (id != kCanadaId && id != kUnitedKingdomId))
                continue;
            const State& state = d_.states[size_t(c.stateIdx)];
            int made = 0;
            // Salts run from 0 until two new codes are made; a collision just moves on to the next
            // salt.
            for (uint32_t salt = 0; made < 2; ++salt) {
                const uint32_t h = Mix(c.cityCode, salt);
                ZipEntry zip;
                zip.cityCode = c.cityCode;
                zip.poCity = c.name;
                zip.latitude = LatitudeOf(c);
                zip.longitude = LongitudeOf(c);
                if (id == kCanadaId) {
                    const QString first = provinceLetters.value(state.abrev);
                    if (first.isEmpty())
                        Die(QStringLiteral("no postal letter for ") + state.abrev);
                    // Letter, digit, letter, digit, letter, digit, each drawn from a different
                    // part of h. The first letter is one of the province's letters, and the digits
                    // are h / 7, h / 1400 and h / 280000, each modulo 10.
                    zip.zip = QString(first[h % first.size()]) + Digit(h / 7) +
                              caLetters[h / 70 % caLetters.size()] + Digit(h / 1400) +
                              caLetters[h / 14000 % caLetters.size()] + Digit(h / 280000);
                    zip.poState = state.abrev;
                } else {
                    // The first two Latin letters of the city name, then a number from 1 to 20, a
                    // digit and two letters. A city named Leeds with h = 45 gets "LE" + "6" + "2"
                    // + "A" + "A", which is LE62AA.
                    QString area;
                    for (QChar ch : c.name.toUpper())
                        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z') && area.size() < 2)
                            area += ch;
                    zip.zip = area + QString::number(1 + h % 20) + Digit(h / 20) +
                              ukLetters[h / 200 % ukLetters.size()] + ukLetters[h / 4000 % ukLetters.size()];
                    zip.poState = state.abrev;
                }
                if (add(zip))
                    ++made;
            }
        }
        // Codes are ordered by their Windows-1252 bytes, as a byte-wise comparison of the stored
        // codes would order them.
        std::sort(sample.zips.begin(), sample.zips.end(),
                  [](const ZipEntry& a, const ZipEntry& b) { return ToCp1252(a.zip) < ToCp1252(b.zip); });
    }

    void BuildPositions(PrevWageSample& sample)
    {
        // Only SOC rows with a published definition can become positions.
        QHash<int32_t, const Row*> definitions;
        for (const Row& row : socRows_)
            if (!row.value(QStringLiteral("definition")).isEmpty())
                definitions.insert(row.value(QStringLiteral("soc")).toInt(), &row);
        QSet<QString> titles;
        for (const Published& p : wages_.value(QStringLiteral("99"))) {
            // Positions come from detailed national rows that have a mean and a definition, in the
            // order of the national wages.
            if (p.group != QLatin1String("detailed") || !p.mean || !definitions.contains(p.soc))
                continue;
            const Row& row = *definitions.value(p.soc);
            Position position;
            const int number = int(sample.positions.size()) + 1;
            position.title = PositionTitle(socTitle_.value(p.soc));
            if (titles.contains(position.title))
                Die(QStringLiteral("position title twice: ") + position.title);
            titles.insert(position.title);
            position.jobNumber = p.soc;
            // number counts from 1 in output order, so SOC 151131 as the fifth position gets code
            // 151131005 and alternate number 100005.
            position.dotCode = p.soc * 1000 + number % 1000;
            position.altNumber = 100000 + number;
            position.socNumber = p.soc;
            const MajorGroupCodes codes = CodesOfMajorGroup(p.soc);
            position.svpDigit = codes.svp;
            // For SOC 151131 with NOC digit 2, the code is 2 × 1000 + 11 × 10 + 1 = 2111.
            position.nocCode = uint16_t(codes.noc * 1000 + (p.soc / 100 % 100) * 10 + p.soc % 10);
            position.nationalSalary = Whole(*p.mean);
            position.dotFlag = 0;
            position.altTitles = AlternateTitles(socTitle_.value(p.soc), position.title);
            position.longDescription = kRtfHead + "{\\b " + RtfEscaped(position.title) + "}\\par\\par " +
                                       RtfEscaped(row.value(QStringLiteral("definition"))) +
                                       "\\par\\par {\\i A sample survey description written from the occupation's "
                                       "SOC definition; it describes no surveyed job.}\\par}";
            sample.positions.push_back(position);
        }
        // Fewer than 300 positions ends the run.
        if (sample.positions.size() < 300)
            Die(QStringLiteral("too few positions"));
    }

    const SampleData& d_;
    QString oes_;
    QString geo_;
    QHash<int, int> countryOf_;
    QHash<QString, AreaInfo> areas_;
    // Maps a county FIPS code to area codes, each with the number of rows that name that pair.
    QHash<QString, QHash<QString, int>> countyAreas_;
    // Published rows keyed by OES area code text, where "99" is the nation.
    QHash<QString, std::vector<Published>> wages_;
    std::vector<Row> socRows_;
    QHash<int32_t, QString> socTitle_;
    // Maps each SOC code to its pair (Level I / mean, Level IV / mean) from the national rows;
    // defaultRatios_ holds the total's pair.
    QHash<int32_t, std::pair<double, double>> ratios_;
    std::pair<double, double> defaultRatios_;
};

} // namespace

double InterpolatedPercentile(const std::array<double, 5>& published, double p)
{
    static constexpr std::array<double, 5> at = {10, 25, 50, 75, 90};
    for (size_t i = 0; i + 1 < at.size(); ++i)
        if (p <= at[i + 1])
            return published[i] + (published[i + 1] - published[i]) * (p - at[i]) / (at[i + 1] - at[i]);
    return published.back();
}

// Each call reads the CSV files afresh.
PrevWageSample BuildPrevWageSample(const SampleData& areaData, const QString& oesFolder, const QString& geoFolder)
{
    return Builder(areaData, oesFolder, geoFolder).Build();
}

void WritePrevWageSample(const PrevWageSample& sample, const QString& libraryFolder, const QString& siblingFolder)
{
    // Both folders are created first. File names keep the exact case shown, which matters on a
    // case-sensitive file system.
    const QString pl = libraryFolder + QStringLiteral("/PL/");
    QDir().mkpath(pl);
    QDir().mkpath(siblingFolder);
    WriteFileOrDie(pl + QStringLiteral("DataDate.txt"), TextFileBytes({sample.dataDate}));
    WriteFileOrDie(pl + QStringLiteral("ZPOesAreas.dat"), OesAreasFileBytes(sample.areas));
    WriteFileOrDie(pl + QStringLiteral("ZpOesData.dat"), OesWagesFileBytes(sample.wages));
    const SocFiles soc = SocFilesBytes(sample.occupations);
    WriteFileOrDie(pl + QStringLiteral("ZPSocDes.idx"), soc.index);
    WriteFileOrDie(pl + QStringLiteral("ZpSocDes.Dat"), soc.descriptions);
    WriteFileOrDie(pl + QStringLiteral("zipdata.dat"), ZipFileBytes(sample.zips));

    const QString sibling = siblingFolder + QLatin1Char('/');
    WriteFileOrDie(sibling + QStringLiteral("ZudodIda.pdt"), PdtFileBytes(sample.positions));
    WriteFileOrDie(sibling + QStringLiteral("ZudodIda.pos"), PositionListBytes(sample.positions));
    // The folder finder asks for the sibling program itself; the sample
    // has none, only this marker.
    WriteFileOrDie(sibling + QStringLiteral("zudodida.exe"),
                   TextFileBytes({QStringLiteral("Marker of the sample sibling salary program (no program).")}));
}

} // namespace mkdata
