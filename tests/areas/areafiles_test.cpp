/*
 * Tests loading the area database from fixture files and writing changed exchange rates back. Each
 * test writes an AreaFixture, changed through its data or its bytes, into a fresh TestFolder, then
 * constructs TMardoData, which reads every file on construction. LoadFailure turns any exception
 * into its class name and message, so the table-driven cases can compare both. The load tests
 * cover the fixture's contents, index rules, damage in each file and the message naming it, lines
 * that are allowed, and the sorted sample data. The write-back tests use FailingOps to make one
 * step of the file replacement fail.
 */
#include "areafixture.h"

#include "areas/cities.h"
#include "areas/cityfile.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString ProgramFile(const TestFolder& folder, const QString& name)
{
    // Program files live under the folder's ProgramFolder. The cases edit them there by full path,
    // and the error messages name that path.
    return folder.ProgramFolder() + QLatin1Char('/') + name;
}

void Truncate(const QString& path, int bytesOff)
{
    // Shortens the file in place by bytesOff bytes, leaving a record or header cut short.
    QFile file(path);
    file.resize(file.size() - bytesOff);
}

std::pair<std::string, QString> LoadFailure()
{
    // Constructing TMardoData is the whole load. The catch clauses are tried in order, so each
    // specific class is named before Exception takes the rest. "nothing" means the load succeeded.
    try {
        TMardoData data;
    } catch (const ELoadMardoError& e) {
        return {"ELoadMardoError", e.Message()};
    } catch (const EFOpenError& e) {
        return {"EFOpenError", e.Message()};
    } catch (const EReadError& e) {
        return {"EReadError", e.Message()};
    } catch (const EConvertError& e) {
        return {"EConvertError", e.Message()};
    } catch (const Exception& e) {
        return {"Exception", e.Message()};
    }
    return {"nothing", QString()};
}

TEST(AreaFiles, LoadsTheFixtureInFileOrder)
{
    TestFolder folder;
    AreaFixture().WriteTo(folder);
    // A load that succeeds leaves DatabaseLoaded true. Every failure case below expects it false.
    TMardoData data;
    EXPECT_TRUE(DatabaseLoaded());

    const TCountries& countries = *data.countries;
    // The counts, the file date and the reference country indexes come straight from the fixture's
    // countries file.
    EXPECT_EQ(countries.Count(), fx::CountryCount);
    EXPECT_EQ(countries.DataFileDate.Text(), QStringLiteral("10/01/2017"));
    EXPECT_EQ(countries.USIdx, fx::UnitedStates);
    EXPECT_EQ(countries.CanIdx, fx::Canada);
    EXPECT_EQ(countries.UKIdx, fx::UnitedKingdom);
    EXPECT_EQ(countries.FranceIdx, fx::France);
    EXPECT_EQ(countries.Currency(fx::UnitedKingdom), QStringLiteral("British Pounds"));
    EXPECT_EQ(countries.GetDataRec(fx::France).curSymbol, 0x80);
    // An index out of range is answered with a blank record, not an error.
    EXPECT_EQ(countries.GetDataRec(99).id, 0) << "out of range gives a zero record";

    const TStates& states = *data.states;
    EXPECT_EQ(states.Count(), fx::StateCount);
    EXPECT_EQ(states.USStateIdx, fx::AllUS);
    EXPECT_EQ(states.CanStateIdx, fx::AllCanada);
    EXPECT_EQ(states.UkStateIdx, fx::UKEntry);

    EXPECT_EQ(data.counties->Count(), fx::CountyCount);
    EXPECT_EQ(data.counties->GetDataRec(fx::SaintLouisCounty).code, 189);
    // For counties, the index -1 gives the "(no county)" record.
    EXPECT_EQ(data.counties->GetDataRec(-1).name.Text(), QStringLiteral("(no county)"));

    const TCities& cities = *data.cities;
    ASSERT_EQ(cities.Count(), fx::CityCount);
    // Names keep their accented characters through the load.
    EXPECT_EQ(cities.Rec(fx::Montreal)->city.Text(), QStringLiteral("Montréal"));
    // The national average records are held apart from the list, each with its own city code.
    EXPECT_EQ(cities.UsNatCity.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(cities.CanNatCity.cityCode, 3);
    EXPECT_EQ(cities.UKNatCity.cityCode, 13);
    EXPECT_EQ(cities.FranceNatCity.cityCode, 4);
    EXPECT_FALSE(cities.Rec(fx::Boston)->userDef);
    // Boston's figures are 20 % above the reference salaries at every level.
    EXPECT_FLOAT_EQ(cities.Rec(fx::Boston)->salEq[slMid].coef, 1.2f);
    EXPECT_NEAR(cities.Rec(fx::Boston)->salEq[slMid].intr, 0.0f, 0.01f);

    // A suburb entry points at the city record it belongs to, compared here by address.
    ASSERT_EQ(cities.SuburbData.Count(), 1);
    EXPECT_EQ(cities.SuburbData.Rec(0)->name.Text(), QStringLiteral("Chicopee, Massachusetts"));
    EXPECT_EQ(cities.SuburbData.Rec(0)->city, cities.Rec(fx::SpringfieldChicopee));
    ASSERT_EQ(cities.NationalData.size(), 4u);
    // The national averages come ordered by country index, with equal indexes allowed.
    for (size_t i = 1; i < cities.NationalData.size(); ++i)
        EXPECT_LE(cities.NationalData[i - 1]->cntryIdx, cities.NationalData[i]->cntryIdx);

    EXPECT_EQ(data.userAves->Count(), 0);
    EXPECT_EQ(data.userAves->GetTypeNamePlural(0), QStringLiteral("User-Defined Averages"));
    // The user averages hold the same minimum-wage lines as the cities.
    EXPECT_EQ(data.userAves->CityMinWages, cities.CityMinWages);
}

TEST(AreaFiles, FailuresNameTheFileOrTheDamage)
{
    // Each case expects one exact exception class and message. The messages are built from the
    // folder because they contain the file's full path.
    const QString damaged = QStringLiteral("Zentrimo database is incompatible or damaged.");
    const QString statesError = QStringLiteral("There are errors in the VeridUri.sts file. Program must abort.");
    struct Case {
        const char* what;
        std::function<void(AreaFixture&)> changeData;
        std::function<void(const TestFolder&)> changeFiles;
        const char* cls;
        std::function<QString(const TestFolder&)> message;
    };
    // name(file) gives a function of the folder that returns that program file's path. opening and
    // reading put the open and read error wording in front of it.
    const auto name = [](const char* file) {
        return [file](const TestFolder& f) { return ProgramFile(f, QString::fromLatin1(file)); };
    };
    const auto opening = [&](const char* file) {
        return [=](const TestFolder& f) { return QStringLiteral("Error opening file: ") + name(file)(f); };
    };
    const auto reading = [&](const char* file) {
        return [=](const TestFolder& f) { return QStringLiteral("Error reading from the file: ") + name(file)(f); };
    };
    const auto text = [](const QString& t) { return [t](const TestFolder&) { return t; }; };
    // The file changers act after the fixture is written. remove deletes the file and cut
    // truncates it.
    const auto remove = [&](const char* file) { return [=](const TestFolder& f) { QFile::remove(name(file)(f)); }; };
    const auto cut = [&](const char* file, int bytes) { return [=](const TestFolder& f) { Truncate(name(file)(f), bytes); }; };
    // zeroed keeps the file's size but makes every byte zero.
    const auto zeroed = [&](const char* file) {
        return [=](const TestFolder& f) {
            const QString path = name(file)(f);
            f.WriteFile(QStringLiteral("program/") + QString::fromLatin1(file),
                        QByteArray(TestFolder::ReadFile(path).size(), '\0'));
        };
    };
    // flipped changes the single byte at offset and leaves the rest alone.
    const auto flipped = [&](const char* file, int offset) {
        return [=](const TestFolder& f) {
            QByteArray bytes = TestFolder::ReadFile(name(file)(f));
            bytes[offset] = char(bytes[offset] ^ 0x5a);
            f.WriteFile(QStringLiteral("program/") + QString::fromLatin1(file), bytes);
        };
    };
    // appended adds raw bytes after the file's scrambled content.
    const auto appended = [&](const char* file, const QByteArray& more) {
        return [=](const TestFolder& f) {
            f.WriteFile(QStringLiteral("program/") + QString::fromLatin1(file), TestFolder::ReadFile(name(file)(f)) + more);
        };
    };
    // Plain bytes appended to the unscrambled records, scrambled again.
    const auto recordAppended = [&](const char* file, const QByteArray& plain) {
        return [=](const TestFolder& f) {
            QByteArray bytes = TestFolder::ReadFile(name(file)(f));
            // The first call unscrambles the records, the plain record goes on the end, and the
            // second call scrambles the whole file again, so the addition reads as a real record.
            ScrambleCityBytes(bytes);
            bytes += plain;
            ScrambleCityBytes(bytes);
            f.WriteFile(QStringLiteral("program/") + QString::fromLatin1(file), bytes);
        };
    };
    const auto none = [](AreaFixture&) {};
    const auto noFiles = [](const TestFolder&) {};

    // A missing file fails on opening and a shortened list file fails on reading. Missing
    // reference entries, a bad date, an empty or damaged city file, and cities pointing outside
    // the lists each give their own class and message. Note that missing Canada raises a plain
    // Exception, while missing France raises ELoadMardoError.
    const Case cases[] = {
        {"countries missing", none, remove("Veriduri.cry"), "EFOpenError", opening("Veriduri.cry")},
        {"states missing", none, remove("VeridUri.sts"), "EFOpenError", opening("VeridUri.sts")},
        {"counties missing", none, remove("MARDO.CTY"), "EFOpenError", opening("MARDO.CTY")},
        {"cities missing", none, remove("MARDO.DAT"), "EFOpenError", opening("MARDO.DAT")},
        {"countries record cut short", none, cut("Veriduri.cry", 10), "EReadError", reading("Veriduri.cry")},
        {"countries header cut short", none, cut("Veriduri.cry", 5 * 121 + 4), "EReadError", reading("Veriduri.cry")},
        {"states record cut short", none, cut("VeridUri.sts", 1), "EReadError", reading("VeridUri.sts")},
        {"counties record cut short", none, cut("MARDO.CTY", 45), "EReadError", reading("MARDO.CTY")},
        {"no Canada", [](AreaFixture& a) { a.countries[fx::Canada].name = QStringLiteral("Kanada"); }, noFiles,
         "Exception", text(QStringLiteral("Default country indeces not found"))},
        {"no France", [](AreaFixture& a) { a.countries[fx::France].name = QStringLiteral("Frankreich"); }, noFiles,
         "ELoadMardoError", text(damaged)},
        {"a rate date that is no date", [](AreaFixture& a) { a.countries[fx::France].exchgDate = QStringLiteral("13/45/2017"); },
         noFiles, "EConvertError",
         [&](const TestFolder& f) {
             return QStringLiteral("The file ") + name("Veriduri.cry")(f) +
                    QStringLiteral(" is damaged: '13/45/2017' is not a valid date.");
         }},
        {"no state code 69", [](AreaFixture& a) { a.states[fx::AllCanada].code = 68; }, noFiles, "ELoadMardoError",
         text(statesError)},
        {"no state code 70", [](AreaFixture& a) { a.states[fx::AllUS].code = 71; }, noFiles, "ELoadMardoError",
         text(statesError)},
        {"no UK entry", [](AreaFixture& a) { a.states[fx::UKEntry].abrev = QStringLiteral("GB"); }, noFiles,
         "ELoadMardoError", text(statesError)},
        {"empty city file", [](AreaFixture& a) { a.cities.clear(); }, noFiles, "ELoadMardoError", text(damaged)},
        {"city record cut short", none, cut("MARDO.DAT", 3), "ELoadMardoError", text(damaged)},
        {"Canada Average of another country",
         [](AreaFixture& a) { a.cities[fx::CanadaAverage].cntryIdx = fx::France; }, noFiles, "ELoadMardoError",
         text(damaged)},
        // A city that points past the lists its indexes count: the city
        // record or a list cut short at a record's end may be at fault, so
        // no file is named (the lists' own checks name theirs, above).
        {"counties file empty", [](AreaFixture& a) { a.counties.clear(); }, noFiles, "ELoadMardoError", text(damaged)},
        {"fewer counties than the cities name", [](AreaFixture& a) { a.counties.resize(1); }, noFiles,
         "ELoadMardoError", text(damaged)},
        {"a county index below -1", [](AreaFixture& a) { a.cities[fx::Toronto].countyIdx = -2; }, noFiles,
         "ELoadMardoError", text(damaged)},
        {"a state past the states", [](AreaFixture& a) { a.cities[fx::Boston].stateIdx = fx::StateCount; }, noFiles,
         "ELoadMardoError", text(damaged)},
        {"a state index below -1", [](AreaFixture& a) { a.cities[fx::Paris].stateIdx = -3; }, noFiles,
         "ELoadMardoError", text(damaged)},
        {"a country past the countries", [](AreaFixture& a) { a.cities[fx::HiddenTown].cntryIdx = fx::CountryCount; },
         noFiles, "ELoadMardoError", text(damaged)},
        // The city file itself damaged, its lists intact.
        {"city file zeroed", none, zeroed("MARDO.DAT"), "ELoadMardoError", text(damaged)},
        // The first record is Boston: its country byte follows its 6-byte name.
        {"a city's country byte changed", none, flipped("MARDO.DAT", 7), "ELoadMardoError", text(damaged)},
        {"a city's state bytes changed", none, flipped("MARDO.DAT", 9), "ELoadMardoError", text(damaged)},
        {"bytes appended to the city file", none, appended("MARDO.DAT", QByteArray(100, 'A')), "ELoadMardoError",
         text(damaged)},
        // A record appended that reads whole but names country 200.
        {"a record appended", none, recordAppended("MARDO.DAT", QByteArray("\x02Zz\xc8") + QByteArray(83, '\0')),
         "ELoadMardoError", text(damaged)},
        {"minimum wages missing", none, remove("CityMinimumWage.txt"), "EFOpenError",
         [&](const TestFolder& f) { return QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(name("CityMinimumWage.txt")(f)); }},
        {"name changes missing", none, remove("AreaNameUpdates.txt"), "EFOpenError",
         [&](const TestFolder& f) { return QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(name("AreaNameUpdates.txt")(f)); }},
        {"no counties section", [](AreaFixture& a) { a.nameUpdateLines = {QStringLiteral("Old Town\tBoston\tMA")}; },
         noFiles, "Exception", text(QStringLiteral("(counties) not found in AreaNameUpdates file"))},
    };
    // Every case gets its own folder and fixture. Data changes are made before writing and file
    // changes after, and the load must fail and leave DatabaseLoaded false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        AreaFixture fixture;
        c.changeData(fixture);
        fixture.WriteTo(folder);
        c.changeFiles(folder);
        // LoadFailure constructs a fresh TMardoData, so each case loads only its own folder.
        const auto [cls, message] = LoadFailure();
        EXPECT_EQ(cls, c.cls);
        EXPECT_EQ(message, c.message(folder));
        EXPECT_FALSE(DatabaseLoaded());
    }
}

// The counties file and the minimum wages had no checks of their own:
// whatever they held was taken, and county names and indexes of garbage
// showed wherever counties show. Damage is named with the file and what is
// wrong in it.
TEST(AreaFiles, DamagedCountiesAndMinimumWagesNameTheFile)
{
    // detailIsPrefix marks the random-byte cases, where only the start of the message is fixed.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(AreaFixture&)> changeData;
        std::function<QByteArray(const QByteArray& written)> changeBytes;
        QString detail;
        bool detailIsPrefix;
    };
    const auto none = [](AreaFixture&) {};
    const auto asWritten = [](const QByteArray& written) { return written; };
    // The generator is seeded with a constant, so every run produces the same bytes.
    const auto random = [](int size) {
        QRandomGenerator generator(51);
        QByteArray bytes(size, '\0');
        for (char& byte : bytes)
            byte = char(generator.bounded(256));
        return bytes;
    };
    // wholeRecords sets the length of the random and text county files, so the damage is found in
    // their content rather than in a short read.
    const auto wholeRecords = [](int records) { return records * 46; };
    const QByteArray text = QByteArrayLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eius");
    const Case cases[] = {
        {"counties of random bytes", "MARDO.CTY", none,
         [&](const QByteArray&) { return random(wholeRecords(fx::CountyCount)); }, QStringLiteral("county record 1 "),
         true},
        {"counties zeroed", "MARDO.CTY", none,
         [&](const QByteArray& written) { return QByteArray(written.size(), '\0'); },
         QStringLiteral("county record 1 has no name"), false},
        {"counties of text", "MARDO.CTY", none,
         [&](const QByteArray&) { return text.repeated(3).left(wholeRecords(fx::CountyCount)); },
         QStringLiteral("county record 1 gives its name 76 characters, more than its field holds"), false},
        {"counties with every bit flipped", "MARDO.CTY", none,
         [](const QByteArray& written) {
             QByteArray bytes = written;
             for (char& byte : bytes)
                 byte = char(~byte);
             return bytes;
         },
         QStringLiteral("county record 1 gives its name 239 characters, more than its field holds"), false},
        {"a county name with a control character",
         "MARDO.CTY", [](AreaFixture& a) { a.counties[fx::SaintLouisCity].name = QStringLiteral("Saint\u0001Louis"); },
         asWritten, QStringLiteral("county record 2 has a name with control characters"), false},
        {"a county past the states", "MARDO.CTY",
         [](AreaFixture& a) { a.counties[fx::SaintLouisCounty].stateIdx = fx::StateCount; }, asWritten,
         QStringLiteral("county record 3 names the state 8, outside the 8 states"), false},
        {"a county's state below -1", "MARDO.CTY", [](AreaFixture& a) { a.counties[fx::Middlesex].stateIdx = -2; },
         asWritten, QStringLiteral("county record 1 names the state -2, outside the 8 states"), false},
        {"a county past the countries", "MARDO.CTY",
         [](AreaFixture& a) { a.counties[fx::Middlesex].countryIdx = 200; }, asWritten,
         QStringLiteral("county record 1 names the country 200, outside the 6 countries"), false},
        {"minimum wages of random bytes after the heading", "CityMinimumWage.txt", none,
         [&](const QByteArray&) { return QByteArrayLiteral("CityCode\tMinimumWage\r\n") + random(300); },
         QStringLiteral("line 2 holds no "), true},
        {"minimum wages zeroed after the heading", "CityMinimumWage.txt", none,
         [](const QByteArray&) { return QByteArrayLiteral("CityCode\tMinimumWage\r\n") + QByteArray(40, '\0'); },
         QStringLiteral("line 2 holds no city number"), false},
        {"a wage that is text", "CityMinimumWage.txt",
         [](AreaFixture& a) { a.minimumWageLines << QStringLiteral("1\televen"); }, asWritten,
         QStringLiteral("line 5 holds no wage"), false},
        {"a wage with two points", "CityMinimumWage.txt",
         [](AreaFixture& a) { a.minimumWageLines << QStringLiteral("1\t1.2.3"); }, asWritten,
         QStringLiteral("line 5 holds no wage"), false},
        {"a city number past 65535", "CityMinimumWage.txt",
         [](AreaFixture& a) { a.minimumWageLines << QStringLiteral("70000\t9.00"); }, asWritten,
         QStringLiteral("line 5 holds no city number"), false},
        {"a line without a city number", "CityMinimumWage.txt",
         [](AreaFixture& a) { a.minimumWageLines << QStringLiteral("\t9.00"); }, asWritten,
         QStringLiteral("line 5 holds no city number"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        AreaFixture fixture;
        c.changeData(fixture);
        fixture.WriteTo(folder);
        const QString path = ProgramFile(folder, QString::fromLatin1(c.file));
        // The file is replaced by the changed form of what was written. asWritten keeps the bytes
        // as they are, so that case tests the data change alone.
        folder.WriteFile(QStringLiteral("program/") + QString::fromLatin1(c.file), c.changeBytes(TestFolder::ReadFile(path)));
        const auto [cls, message] = LoadFailure();
        EXPECT_EQ(cls, "ELoadMardoError");
        // The expected text is "The file <path> is damaged: " plus the detail. An exact detail
        // must also end the message with a full stop.
        const QString damaged = QStringLiteral("The file ") + path + QStringLiteral(" is damaged: ") + c.detail;
        if (c.detailIsPrefix)
            EXPECT_TRUE(message.startsWith(damaged)) << message.toStdString();
        else
            EXPECT_EQ(message, damaged + QLatin1Char('.'));
        EXPECT_FALSE(DatabaseLoaded());
    }
}

// What the fixture's minimum wages hold beside plain lines is not damage:
// quotes and blanks around a field, an empty wage, an empty line.
TEST(AreaFiles, MinimumWageLinesThatAreNoDamage)
{
    TestFolder folder;
    AreaFixture fixture;
    // The appended lines are an empty one, a wage with only decimals, and the largest city number
    // with a trailing point. All of them load.
    fixture.minimumWageLines << QString() << QStringLiteral("7\t.50") << QStringLiteral("65535\t12.");
    fixture.WriteTo(folder);
    TMardoData data;
    // The empty line is dropped, and the rest are compared in text order, so "65535" comes before
    // "7". The empty wage of city 12 is kept.
    EXPECT_EQ(data.cities->CityMinWages,
              QStringList({QStringLiteral("1\t11.00"), QStringLiteral("12\t"), QStringLiteral("123\t9.99"),
                           QStringLiteral("65535\t12."), QStringLiteral("7\t.50")}));
}

TEST(AreaFiles, CityNamesTooShortAreDamage)
{
    // The generator refuses such names, so the bytes are made by hand.
    for (char length : {char(0), char(1)}) {
        TestFolder folder;
        AreaFixture().WriteTo(folder);
        // The file is one length byte, that many characters and 84 zero bytes, scrambled like the
        // real file. Lengths 0 and 1 must both be refused as damage.
        QByteArray bytes = QByteArray(1, length) + QByteArray(length, 'x') + QByteArray(84, '\0');
        ScrambleCityBytes(bytes);
        folder.WriteFile(QStringLiteral("program/MARDO.DAT"), bytes);
        EXPECT_EQ(LoadFailure().second, QStringLiteral("Zentrimo database is incompatible or damaged.")) << int(length);
    }
}

TEST(AreaFiles, IndexRulesForRepeatedEntries)
{
    TestFolder folder;
    AreaFixture fixture;
    // A second entry of each kind, at the end of the list.
    fixture.states.push_back({QStringLiteral("Zz Second US"), QStringLiteral("UK"), false, 0, 0, 70, 40, 0, fx::UnitedStates, 0});
    fixture.states.push_back({QStringLiteral("Zz Second CA"), QStringLiteral("ZC"), true, 0, 0, 69, 40, 0, fx::Canada, 0});
    // A second "Canada Average" of Canada replaces the first as the national record.
    mkdata::City later = fixture.cities[fx::CanadaAverage];
    later.cityCode = 99;
    // The copy is inserted straight after the first Canada Average, so it is the later match in
    // file order.
    fixture.cities.insert(fixture.cities.begin() + fx::CanadaAverage + 1, later);
    // A country record without a name is not listed.
    mkdata::Country unnamed;
    // Count stays at CountryCount because the unnamed record is not counted.
    fixture.countries.push_back(unnamed);
    fixture.WriteTo(folder);

    TMardoData data;
    EXPECT_EQ(data.states->USStateIdx, fx::AllUS) << "the first code 70";
    EXPECT_EQ(data.states->CanStateIdx, fx::AllCanada) << "the first code 69";
    EXPECT_EQ(data.states->UkStateIdx, fx::StateCount) << "the last UK";
    EXPECT_EQ(data.cities->CanNatCity.cityCode, 99) << "a later match overwrites";
    EXPECT_EQ(data.countries->Count(), fx::CountryCount);
}

TEST(AreaFiles, TheSampleDataLoadsSorted)
{
    TestFolder folder;
    // Loads the shipped sample data. After SetVData, every area is expected to be visible.
    folder.CopySampleData();
    TMardoData data;
    data.SetVData();
    EXPECT_EQ(data.countries->Count(), 13);
    EXPECT_EQ(data.countries->DataFileDate.Text(), QStringLiteral("10/01/2017"));
    EXPECT_GT(data.counties->Count(), 3000);
    EXPECT_GT(data.cities->Count(), 5000);
    EXPECT_GT(QFile(ProgramFile(folder, QStringLiteral("MARDO.DAT"))).size(), 65536);

    // Every list is in the order its lookups search.
    for (const TArea* list : {static_cast<const TArea*>(data.countries.get()), static_cast<const TArea*>(data.states.get()),
                              static_cast<const TArea*>(data.counties.get()), static_cast<const TArea*>(data.cities.get())}) {
        // Each list must rise strictly by CompareKey of the full names, which also rules out two
        // entries with the same key.
        for (int i = 1; i < list->Count(); ++i)
            ASSERT_LT(CompareKey(list->FullAreaName(i - 1, true)), CompareKey(list->FullAreaName(i, true)))
                << list->FullAreaName(i, false).toStdString();
        EXPECT_EQ(list->VCount(), list->Count()) << "every sample area is visible";
    }
    // Figures rise with the reference salaries, and the U.S. average is the national value.
    for (int i = 0; i < data.cities->Count(); ++i)
        for (int level = 0; level < kSalLevelCount; ++level) {
            // Every city has a positive salary and cost-of-living coef at every level.
            ASSERT_GT(data.cities->Rec(i)->salEq[level].coef, 0) << i;
            ASSERT_GT(data.cities->Rec(i)->colEq[level].coef, 0) << i;
        }
    // The U.S. average has coef 1 and intr 0 at every level.
    for (const TCityEqRec& eq : data.cities->UsNatCity.salEq) {
        EXPECT_EQ(eq.coef, 1.0f);
        EXPECT_EQ(eq.intr, 0.0f);
    }
    EXPECT_EQ(data.cities->NationalData.size(), 13u);
    EXPECT_GE(data.cities->SuburbData.Count(), 5);

    // Every country has a minimum wage: its cities' salaries have a floor.
    const auto annualMinimum = [&](const char* name) {
        int found = -1;
        if (!data.cities->Find(QString::fromLatin1(name), true, false, found))
            return -1.0;
        const TCityDataRec* city = data.cities->Rec(found);
        return data.cities->MinimumWage(city->cityCode, city->stateIdx, city->cntryIdx);
    };
    const struct {
        const char* city;
        double annual; // hourly wage x hours a week x 52, in the country's currency
    } wages[] = {
        {"United States Average", 7.25 * 40 * 52}, {"Germany Average", 8.84 * 40 * 52},
        {"Berlin, Germany", 8.84 * 40 * 52},        {"France Average", 9.76 * 35 * 52},
        {"Spain Average", 4.76 * 40 * 52},          {"London, United Kingdom", 7.50 * 40 * 52},
        {"Sweden Average", 110.0 * 40 * 52},        {"Denmark Average", 110.0 * 37 * 52},
    };
    // For example, the U.S. average: 7.25 × 40 × 52 = 15080.
    for (const auto& w : wages)
        EXPECT_NEAR(annualMinimum(w.city), w.annual, 0.01) << w.city;
    // Every national average, not only those listed, must have an annual minimum above 1000.
    for (const TCityDataRec* average : data.cities->NationalData)
        EXPECT_GT(data.cities->MinimumWage(average->cityCode, average->stateIdx, average->cntryIdx), 1000)
            << average->city.Text().toStdString();
}

// Makes one step of the countries write-back fail, chosen by name. The other steps go through to
// CountryFileOps.
class FailingOps : public CountryFileOps {
public:
    explicit FailingOps(QString step) : step_(std::move(step)) {}
    bool WriteNewFile(const QString& path, const QByteArray& bytes) override
    {
        // For "write", half the bytes are written and failure is reported, which leaves a partial
        // new file on disk.
        if (step_ == QLatin1String("write"))
            return WritePart(path, bytes);
        return CountryFileOps::WriteNewFile(path, bytes);
    }
    bool MakeBackup(const QString& current, const QString& backup) override
    {
        // For "backup" and "replace", the step fails before the base is called, so that step
        // leaves the disk untouched.
        return step_ != QLatin1String("backup") && CountryFileOps::MakeBackup(current, backup);
    }
    bool Replace(const QString& newFile, const QString& current) override
    {
        return step_ != QLatin1String("replace") && CountryFileOps::Replace(newFile, current);
    }

private:
    // A disk that fills up half-way through the new file.
    static bool WritePart(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes.left(bytes.size() / 2));
        return false;
    }
    QString step_;
};

TEST(CountriesWriteBack, WritesChangedRatesAndKeepsTheOldFile)
{
    TestFolder folder;
    AreaFixture().WriteTo(folder);
    const QString current = ProgramFile(folder, QStringLiteral("Veriduri.cry"));
    const QByteArray before = TestFolder::ReadFile(current);
    {
        TMardoData data;
        data.countries->Rec(fx::Canada)->exchg.rate = 1.31;
        TRateRec euro{43010, 0.9};
        // Sets the rate and date of the euro countries, France among them. The United Kingdom
        // keeps its 0.75.
        data.countries->ModifyAllEuroCountries(euro);
    }
    EXPECT_EQ(TestFolder::ReadFile(ProgramFile(folder, QStringLiteral("VeridUri.bak"))), before);
    EXPECT_FALSE(QFile::exists(current + QStringLiteral(".new")));
    TMardoData again;
    EXPECT_EQ(again.countries->GetDataRec(fx::Canada).exchg.rate, 1.31);
    EXPECT_EQ(again.countries->GetDataRec(fx::France).exchg.rate, 0.9);
    EXPECT_EQ(again.countries->GetDataRec(fx::France).exchg.date, 43010.0);
    EXPECT_EQ(again.countries->GetDataRec(fx::UnitedKingdom).exchg.rate, 0.75);
}

TEST(CountriesWriteBack, ANewerFileOnDiskIsLeftAlone)
{
    struct Case {
        const char* diskHeader;
        bool written;
    };
    // The date in the disk file's header decides: a later one there wins and nothing is written,
    // while an equal or earlier one is overwritten along with a backup.
    const Case cases[] = {
        {"12/01/2017", false},
        {"10/01/2017", true},
        {"09/30/2017", true},
        {"2017-10-01", true}, // no "/" at the third and sixth place: 01/01/2000
        {"13/45/2017", false}, // not a date: nothing is written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diskHeader);
        TestFolder folder;
        AreaFixture().WriteTo(folder);
        TCountries countries(nullptr);
        countries.Rec(fx::Canada)->exchg.rate = 2.5;
        const QString current = ProgramFile(folder, QStringLiteral("Veriduri.cry"));
        QByteArray disk = TestFolder::ReadFile(current);
        // Overwrites the ten characters after the first byte with the case's header date.
        disk.replace(1, 10, QByteArray(c.diskHeader));
        folder.WriteFile(QStringLiteral("program/Veriduri.cry"), disk);
        ScriptedPresenter boxes;
        countries.SaveCountryData();
        EXPECT_EQ(TestFolder::ReadFile(current) != disk, c.written);
        EXPECT_EQ(QFile::exists(ProgramFile(folder, QStringLiteral("VeridUri.bak"))), c.written);
        // No message box appears in any case, whether the file was written or not.
        EXPECT_TRUE(boxes.Boxes().isEmpty());
    }
}

// A failure at any step of the write-back keeps the file on disk as it was;
// rates nobody changed are not written back at all, so a read-only
// installation closes without a word.
TEST(CountriesWriteBack, AFailureAtAnyStepLeavesAValidFile)
{
    // Each step fails in turn, once with a changed rate and once without.
    for (const bool changed : {true, false}) {
        for (const char* step : {"write", "backup", "replace"}) {
            SCOPED_TRACE(std::string(step) + (changed ? ", rates changed" : ", nothing changed"));
            TestFolder folder;
            AreaFixture().WriteTo(folder);
            const QString current = ProgramFile(folder, QStringLiteral("Veriduri.cry"));
            const QByteArray before = TestFolder::ReadFile(current);
            TCountries countries(nullptr);
            if (changed)
                countries.Rec(fx::Canada)->exchg.rate = 2.5;
            ScriptedPresenter boxes;
            FailingOps ops{QString::fromLatin1(step)};
            // Afterwards the disk file must be unchanged and no .new file left. With a changed
            // rate, one error box shows kCountriesSaveError. Without one, nothing is shown and no
            // backup is made, because unchanged rates are not written at all.
            countries.SaveCountryData(ops);

            EXPECT_EQ(TestFolder::ReadFile(current), before);
            EXPECT_FALSE(QFile::exists(current + QStringLiteral(".new")));
            if (changed) {
                EXPECT_EQ(boxes.Messages(), QStringList({kCountriesSaveError}));
                EXPECT_EQ(boxes.Boxes().at(0).type, TMsgDlgType::mtError);
            } else {
                EXPECT_TRUE(boxes.Boxes().isEmpty());
                EXPECT_FALSE(QFile::exists(ProgramFile(folder, QStringLiteral("VeridUri.bak"))));
            }
            // A fresh read still finds Canada's fixture rate, 1.25.
            TCountries reread(nullptr);
            EXPECT_EQ(reread.GetDataRec(fx::Canada).exchg.rate, 1.25);
        }
    }
}

TEST(CountriesWriteBack, AFailedCreationWritesNothing)
{
    TestFolder folder;
    AreaFixture fixture;
    fixture.countries[fx::Canada].name = QStringLiteral("Kanada");
    fixture.WriteTo(folder);
    const QByteArray before = TestFolder::ReadFile(ProgramFile(folder, QStringLiteral("Veriduri.cry")));
    // Construction throws because Canada is not found. The countries file is then neither
    // rewritten nor backed up.
    EXPECT_THROW(TMardoData(), Exception);
    EXPECT_EQ(TestFolder::ReadFile(ProgramFile(folder, QStringLiteral("Veriduri.cry"))), before);
    EXPECT_FALSE(QFile::exists(ProgramFile(folder, QStringLiteral("VeridUri.bak"))));
}

} // namespace
