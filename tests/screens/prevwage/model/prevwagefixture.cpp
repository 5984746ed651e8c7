/*
 * Builds a small prevailing-wage sample in memory and writes it to a test folder with mkdata's
 * writers. The sample holds wage areas with their wages, occupations, zip codes and positions. The
 * constructor fills the sample field once. Write may then be called for any folder: it writes the
 * data library and the sibling folder, then puts either a placeholder text file or a copy of a
 * built position library into the sibling.
 */
#include "prevwagefixture.h"

#include <QDir>
#include <QFile>
#include <array>
#include <stdexcept>

namespace {

// One wage area as the constructor lists it: its country id, area key, pw area code, name and one
// wage row per occupation.
struct Area {
    uint8_t country;
    int32_t key;
    int64_t code;
    const char* name;
    std::vector<std::array<int32_t, 4>> wages; // SOC, mean, Level I, Level IV
};

// Builds a position whose job number and SOC number are both Soc. Its long description is a
// one-paragraph RTF document with the title in bold.
mkdata::Position MakePosition(const char* title, int32_t soc, int32_t code, int32_t salary, char svp,
                              QStringList alternates)
{
    mkdata::Position p;
    p.title = QString::fromLatin1(title);
    p.jobNumber = soc;
    p.dotCode = code;
    // This is the code's last three digits plus 100000, so 132011001 gives 100001.
    p.altNumber = code % 1000 + 100000;
    p.socNumber = soc;
    p.svpDigit = svp;
    p.nocCode = 1111;
    p.nationalSalary = salary;
    p.altTitles = std::move(alternates);
    p.longDescription = "{\\rtf1\\ansi {\\b " + p.title.toLatin1() + "}\\par}";
    return p;
}

} // namespace

PrevWageFixture::PrevWageFixture()
{
    sample.dataDate = QStringLiteral("04/01/2019");
    // Areas are listed by country id and then by area key, and each area's rows by ascending SOC.
    // The sample library test checks this order in generated data. The zero wages of 272011 are
    // read as unpublished.
    const std::vector<Area> areas = {
        {30, 690999, pw::Canada, "CANADA (SYNTHETIC)", {{132011, 80000, 50000, 88000}}},
        {30, 1350999, pw::Ontario, "ONTARIO (SYNTHETIC)", {{132011, 82000, 51000, 90000}}},
        {192, 999, pw::UnitedKingdom, "UNITED KINGDOM (SYNTHETIC)", {{132011, 45000, 28000, 50000}}},
        {193, 250017, pw::Boston, "BOSTON-CAMBRIDGE-NASHUA, MA-NH NECTA",
         {{132011, 86000, 54000, 95000}, {151132, 120000, 80000, 130000}}},
        {193, 250999, pw::Massachusetts, "MASSACHUSETTS", {{132011, 84000, 53000, 93000}}},
        {193, 290510, pw::SaintLouis, "ST. LOUIS, MO-IL MSA",
         {{132011, 75000, 47000, 82000}, {151132, 100000, 66000, 110000}}},
        {193, 700999, pw::UnitedStates, "UNITED STATES",
         {{111011, 200140, 88771, 211355},
          {132011, 78820, 48979, 85739},
          {151130, 104480, 65180, 119239},
          {151132, 108080, 69911, 121871},
          {272011, 0, 0, 0}}},
    };
    for (const Area& a : areas) {
        // The offset is taken before this area's rows are pushed, so it is 26 times the rows
        // written before it. That gives Canada 0, Ontario 26, United Kingdom 52 and Boston 78.
        // Massachusetts gets 130 after Boston's two rows, and United States 208.
        const int32_t offset = int32_t(sample.wages.size() * 26);
        // Every row gets wage type 1 and its area's code and country id.
        for (const auto& w : a.wages)
            sample.wages.push_back({a.code, w[0], 1, w[1], w[2], w[3], a.country});
        sample.areas.push_back({a.code, QString::fromLatin1(a.name), a.key, offset, a.country});
    }
    sample.occupations = {
        {111011, QStringLiteral("Chief Executives"), "{\\rtf1 Chief executives plan.\\par}"},
        {132011, QStringLiteral("Accountants and Auditors"), "{\\rtf1 Accountants examine records.\\par}"},
        {151130, QStringLiteral("Software Developers and Programmers"), "{\\rtf1 The group.\\par}"},
        {151132, QStringLiteral("Software Developers, Applications"), "{\\rtf1 They develop applications.\\par}"},
    };
    // Codes are listed in ascending order of their text.
    sample.zips = {
        {QStringLiteral("02108"), QStringLiteral("Boston"), QStringLiteral("MA"), 1, -71.06, 42.36},
        {QStringLiteral("02139"), QStringLiteral("Cambridge"), QStringLiteral("MA"), 2, -71.10, 42.36},
        {QStringLiteral("63101"), QStringLiteral("Saint Louis"), QStringLiteral("MO"), 10, -90.19, 38.63},
        {QStringLiteral("H2X3Y7"), QStringLiteral("Montreal"), QStringLiteral("QC"), 8, -73.57, 45.51},
        {QStringLiteral("M5V2T6"), QStringLiteral("Toronto"), QStringLiteral("ON"), 12, -79.38, 43.65},
        {QStringLiteral("SW1A1AA"), QStringLiteral("London"), QStringLiteral("UK"), 6, -0.14, 51.50},
        {QStringLiteral("ZZ99ZZ"), QStringLiteral("Nowhere"), QStringLiteral("UK"), 5, 0, 0},
    };
    // Each national salary equals that SOC's mean in the United States rows: 78,820, 200,140 and
    // 108,080.
    sample.positions = {
        MakePosition("ACCOUNTANTS AND AUDITORS", 132011, 132011001, 78820, '7',
                     {QStringLiteral("ACCOUNTANT"), QStringLiteral("AUDITOR")}),
        MakePosition("CHIEF EXECUTIVES", 111011, 111011002, 200140, '8', {QStringLiteral("CHIEF EXECUTIVE")}),
        MakePosition("SOFTWARE DEVELOPERS, APPLICATIONS", 151132, 151132003, 108080, '7', {}),
    };
}

QString PrevWageFixture::Write(const TestFolder& folder, const QString& library, const QString& sibling,
                               const QString& positionLibrary) const
{
    // The library is written first. Then any librovuro.so left by an earlier Write is removed,
    // because QFile::copy fails when its target already exists.
    mkdata::WritePrevWageSample(sample, folder.PathOf(library), folder.PathOf(sibling));
    const QString target = folder.PathOf(sibling) + QStringLiteral("/librovuro.so");
    QFile::remove(target);
    // With no position library named, a small text file takes its place. A named library that
    // cannot be copied stops the caller with an exception.
    if (positionLibrary.isEmpty())
        folder.WriteFile(sibling + QStringLiteral("/librovuro.so"), "no library");
    else if (!QFile::copy(positionLibrary, target))
        throw std::runtime_error("the position library is missing: build it first");
    return folder.PathOf(library);
}
