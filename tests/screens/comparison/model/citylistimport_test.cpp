// The city-list import over the area fixture and a small data library whose
// ZIP-code file names the fixture's cities: the header rules, each way a
// line names an area, the ZIP codes of three countries, the two encodings,
// and the questions and refusals around an import.

#include "areafixture.h"
#include "prevwagefixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/settingskeys.h"
#include "platform/pathcase.h"
#include "platform/volumes.h"
#include "screens/comparison/model/citylistimport.h"
#include "screens/comparison/model/citytable.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"
#include "support/testvolumes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace {

class CityListImport : public testing::Test {
protected:
    CityListImport()
    {
        UseTestVolumes(QList<Volume>{});
        AreaFixture().WriteTo(folder);
        library.Write(folder);
        ClearPathCaseCache();
        InitializeMardoDataUnit();
        StartAreaDatabase();
        table = std::make_unique<TCityTable>();
    }
    ~CityListImport() override
    {
        table.reset();
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
        UseTestVolumes(std::nullopt);
    }
    // Imports Bytes as the file Name.
    void Import(const QByteArray& bytes, const QString& name = QStringLiteral("list.csv"))
    {
        const QString path = folder.WriteFile(name, bytes);
        ImportCityList(*table, path,
                       TCityListImportUi{[this](const QStringList& lines, const QString& file, QChar delimiter,
                                                const QStringList& notes) {
                           notFound = lines;
                           notFoundFile = file;
                           notFoundDelimiter = delimiter;
                           zipNotes = notes;
                       }});
    }
    // Each row up to the last area: "name" or "name [ZIP]".
    QStringList Rows() const
    {
        QStringList rows;
        if (table->IsEmpty())
            return rows;
        for (int row = 0; row <= table->LastRow(); ++row)
            rows << table->CityName(row) +
                        (table->ZipCode(row).isEmpty() ? QString() : QStringLiteral(" [") + table->ZipCode(row) + QLatin1Char(']'));
        return rows;
    }
    TCityDataRec Named(int city) const
    {
        TCityDataRec rec = *MardoData->cities->Rec(city);
        rec.city.Assign(MardoData->cities->FullAreaName(city, false));
        return rec;
    }

    TestFolder folder;
    TRunState<TPrevWageSession> session;
    PrevWageFixture library;
    ScriptedPresenter boxes;
    std::unique_ptr<TCityTable> table;
    QStringList notFound;
    QString notFoundFile;
    QChar notFoundDelimiter;
    QStringList zipNotes;
};

const QString kSomeNotFound =
    QStringLiteral("Not all areas in the CSV file could be identified.  Would you like to view these areas?");
const QString kNoneFound =
    QStringLiteral("The CSV file selected does not contain any areas that can be found in the Zentrimo's database.");
const QString kShortZipCodes =
    QStringLiteral("All areas in the CSV file were identified, but some ZIP codes had three or four digits and were "
                   "read with leading zeros.  Would you like to view these lines?");
const QString kOverwriteOrAppend = QStringLiteral("Data in table already exists.  Overwrite or append imported data?");

TEST(CityListHeader, NamesTheColumnsItsFieldsContain)
{
    const struct {
        QString line;
        int city, state, zip, country;
        bool valid;
        char delimiter = ',';
    } cases[] = {
        {QStringLiteral("City,State"), 1, 2, 0, 0, true},
        {QStringLiteral(" zip code "), 0, 0, 1, 0, true},
        {QStringLiteral("\"City, State\",Zip,Country"), 1, 1, 2, 3, true},
        {QStringLiteral("Capacity,Country"), 1, 0, 0, 2, true},
        {QStringLiteral("city,Town,CITY"), 3, 0, 0, 0, true},
        {QStringLiteral("Name,State,Country"), 0, 2, 0, 3, false},
        {QString(), 0, 0, 0, 0, false},
        // What spreadsheets write under many European locales.
        {QStringLiteral("City;State;Zip"), 1, 2, 3, 0, true, ';'},
        {QStringLiteral("\"City, State\";Country"), 1, 1, 0, 2, true, ';'},
        {QStringLiteral("City,State;Zip"), 1, 2, 2, 0, true, ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const TCsvColumns columns = ReadCsvHeader(c.line);
        EXPECT_EQ(columns.city, c.city);
        EXPECT_EQ(columns.state, c.state);
        EXPECT_EQ(columns.zip, c.zip);
        EXPECT_EQ(columns.country, c.country);
        EXPECT_EQ(columns.Valid(), c.valid);
        EXPECT_EQ(columns.delimiter, QLatin1Char(c.delimiter));
    }
}

// A line of a ";"-file is cleaned by the rule of a ","-file with its own
// separator: it reads as the same line of a ","-file would.
TEST(CityListNotFound, EntriesAndTheDialogsText)
{
    const struct {
        QString entry;
        char delimiter;
        QString shown;
    } cases[] = {
        {QStringLiteral("  Paris,  "), ',', QStringLiteral("Paris")},
        {QStringLiteral("Atlantis,,MA,,"), ',', QStringLiteral("Atlantis,MA,")},
        {QStringLiteral("a,,,,b"), ',', QStringLiteral("a,,b")},
        {QStringLiteral("Nowhere,TX,"), ',', QStringLiteral("Nowhere,TX")},
        {QString::fromUtf8("Köln,,"), ',', QString::fromUtf8("Köln,")},
        {QStringLiteral("All cities beyond Boston, row 3 of the CSV file."), ',',
         QStringLiteral("All cities beyond Boston, row 3 of the CSV file.")},
        // The same lines written with ";".
        {QStringLiteral("  Paris;  "), ';', QStringLiteral("Paris")},
        {QStringLiteral("Atlantis;;MA;;"), ';', QStringLiteral("Atlantis;MA;")},
        {QStringLiteral("a;;;;b"), ';', QStringLiteral("a;;b")},
        {QStringLiteral("Nowhere;TX;"), ';', QStringLiteral("Nowhere;TX")},
        {QString::fromUtf8("Köln;;"), ';', QString::fromUtf8("Köln;")},
        // Commas inside its fields are text.
        {QStringLiteral("\"Saint Louis, MO\";;"), ';', QStringLiteral("\"Saint Louis, MO\";")},
        {QStringLiteral("Springfield,, IL;"), ';', QStringLiteral("Springfield,, IL")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotFoundEntryText(c.entry, QLatin1Char(c.delimiter)), c.shown) << c.entry.toStdString();

    EXPECT_EQ(NotFoundLabelText(QStringLiteral("not found in the file @FILE by the import; @file"), QStringLiteral("/a/b.csv"),
                                QLatin1Char(','), false),
              QStringLiteral("not found in the file \"/a/b.csv\" by the import; @file"));
    EXPECT_EQ(NotFoundLabelText(QStringLiteral("not found in the file @file."), QStringLiteral("b.csv"), QLatin1Char(';'), false),
              QStringLiteral("not found in the file \"b.csv\".\n\nRead with ';' between fields"));
    EXPECT_EQ(NotFoundLabelText(QStringLiteral("not found in @file."), QStringLiteral("b.csv"), QLatin1Char(','), true),
              QStringLiteral("not found in \"b.csv\".\n\nThe lines ending in \"(ZIP code ... read as ...)\" were found: their "
                             "ZIP codes of three or four digits were read as U.S. ZIP codes with leading zeros."));
}

TEST_F(CityListImport, EachWayALineNamesAnArea)
{
    const struct {
        const char* what;
        QByteArray file;
        QStringList rows;
        QStringList notFound;
        char delimiter = ',';
        QStringList zipNotes = {};
    } cases[] = {
        {"city and state",
         "City,State\r\nBoston,MA\r\nCambridge,Massachusetts\r\n\"Saint Louis, MO\",\r\nSt. Louis,Missouri\r\n"
         "Toronto,ON\r\nMassachusetts Statewide,MA\r\nParis,\r\n\r\nAtlantis,MA\r\n",
         {"Boston, Massachusetts", "Cambridge, Massachusetts", "Saint Louis, Missouri", "Saint Louis, Missouri",
          "Toronto, Ontario", "Massachusetts Statewide, United States"},
         {"Paris,", "Atlantis,MA"}},
        {"city and country",
         "City,Country\nParis,France\nLondon,United Kingdom\nMontreal,Canada\nToronto,\n",
         {"Paris, France", "London, United Kingdom"},
         {"Montreal,Canada", "Toronto,"}},
        {"state column empty, country given",
         "CITY,STATE,COUNTRY\rParis,,France\rBoston,MA,\r",
         {"Paris, France", "Boston, Massachusetts"},
         {}},
        {"city and state in one quoted column",
         "\"City, State\"\n\"Boston, MA\"\n\"London, United Kingdom\"\nBoston\n",
         {"Boston, Massachusetts", "London, United Kingdom"},
         {"Boston"}},
        // A five-digit code (ZIP+4 too) matches on its five digits, any
        // other code only whole; a code that is not listed is not found,
        // and neither is a city the regions never show.
        {"ZIP codes of three countries",
         "Zip Code\n02108\nM5V 2T6\nsw1a 1aa\nH2X3Y7\n63101\n02108-1234\n021081234\nZZ99ZZ\nM5V2T9\n02110\n"
         "0210\n",
         {"Boston, Massachusetts [02108]", "Toronto, Ontario [M5V2T6]", "London, United Kingdom [sw1a1aa]",
          QString::fromUtf8("Montréal, Quebec [H2X3Y7]"), "Saint Louis, Missouri [63101]",
          "Boston, Massachusetts [02108-1234]", "Boston, Massachusetts [021081234]"},
         {"ZZ99ZZ", "M5V2T9", "02110", "0210"}},
        // A spreadsheet dropped the leading zero: three or four digits are
        // read as five, stored so and noted; a padded code not listed is
        // not found.
        {"ZIP codes that lost their leading zeros",
         "City,State,Zip\n,,2108\nCambridge,MA,2139\n,,210\n,,21\n,,2108 \n",
         {"Boston, Massachusetts [02108]", "Cambridge, Massachusetts [02139]", "Boston, Massachusetts [02108]"},
         {",,210", ",,21"},
         ',',
         {",,2108  (ZIP code 2108 read as 02108)", "Cambridge,MA,2139  (ZIP code 2139 read as 02139)",
          ",,2108  (ZIP code 2108 read as 02108)"}},
        {"a city found by name keeps its ZIP code",
         "City,State,Zip\nCambridge,MA,99999\n,,02139\nAtlantis,MA,\n",
         {"Cambridge, Massachusetts [99999]", "Cambridge, Massachusetts [02139]"},
         {"Atlantis,MA,"}},
        {"UTF-8 with accents",
         "City,State\nMontréal,QC\nTORONTO,Ontario\n",
         {QString::fromUtf8("Montréal, Quebec"), "Toronto, Ontario"},
         {}},
        {"UTF-8 with its byte-order mark",
         "\xEF\xBB\xBF" "City,State/Province\nMontréal,Quebec\n",
         {QString::fromUtf8("Montréal, Quebec")},
         {}},
        {"Windows-1252 with accents",
         "City,State\r\nMontr\xe9" "al,QC\r\nZ\xfcrich,MA\r\n",
         {QString::fromUtf8("Montréal, Quebec")},
         {QString::fromUtf8("Zürich,MA")}},
        {"semicolons between the fields",
         "City;State;Country\nBoston;MA;\n\"Saint Louis, MO\";;\nParis;;France\nAtlantis;MA;\n",
         {"Boston, Massachusetts", "Saint Louis, Missouri", "Paris, France"},
         {"Atlantis;MA;"},
         ';'},
        {"semicolons in a quoted heading only",
         "\"City; Town\",State\nBoston,MA\n",
         {"Boston, Massachusetts"},
         {}},
        // Compared as they fold only when the exact comparison finds nothing.
        {"a blank for the hyphen of a name",
         "City,State\nSpringfield Chicopee,MA\nSpringfield-Chicopee,Massachusetts\n",
         {"Springfield-Chicopee, Massachusetts", "Springfield-Chicopee, Massachusetts"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table->Clear(true);
        boxes.Clear();
        notFound.clear();
        zipNotes.clear();
        if (!c.notFound.isEmpty())
            boxes.Answer(mrYes);
        Import(c.file);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(notFound, c.notFound);
        EXPECT_EQ(zipNotes, c.zipNotes);
        if (!c.notFound.isEmpty()) {
            EXPECT_EQ(notFoundDelimiter, QLatin1Char(c.delimiter));
        }
        EXPECT_EQ(boxes.Messages(), c.notFound.isEmpty() ? QStringList() : QStringList{kSomeNotFound});
        EXPECT_TRUE(table->Modified);
    }
    EXPECT_EQ(notFoundFile, folder.PathOf(QStringLiteral("list.csv")));
}

// Every line found, but a ZIP code was read with leading zeros: the user is
// offered the lines all the same.
TEST_F(CityListImport, ZipCodesReadWithLeadingZerosAreShownWhenAllIsFound)
{
    boxes.Answer(mrYes);
    Import("Zip\n2108\n02139\n");
    EXPECT_EQ(Rows(), QStringList({"Boston, Massachusetts [02108]", "Cambridge, Massachusetts [02139]"}));
    EXPECT_EQ(boxes.Messages(), QStringList{kShortZipCodes});
    EXPECT_TRUE(notFound.isEmpty());
    EXPECT_EQ(zipNotes, QStringList{"2108  (ZIP code 2108 read as 02108)"});
    EXPECT_EQ(notFoundFile, folder.PathOf(QStringLiteral("list.csv")));
}

TEST_F(CityListImport, AZipCodeThatIsNotListedIsNotFound)
{
    Import("ZIP\n02110\n");
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(boxes.Messages(), QStringList{kNoneFound});
}

TEST_F(CityListImport, EveryAreaIsSearchedWhateverTheFilterShows)
{
    MardoData->SetVDataFilter(vdfUK);
    boxes.Answer(mrYes);
    Import("City,State,Country,Zip\nBoston,MA,,\nParis,,France,\nLondon,,United Kingdom,\n,,,63101\nAtlantis,MA,,\n");
    EXPECT_EQ(Rows(), QStringList({"Boston, Massachusetts", "Paris, France", "London, United Kingdom",
                                   "Saint Louis, Missouri [63101]"}));
    EXPECT_EQ(notFound, QStringList({"Atlantis,MA,,"}));
    EXPECT_EQ(MardoData->VDataFilter(), vdfUK) << "the filter is as it was";
    EXPECT_EQ(MardoData->cities->VCount(), 2) << "London and the United Kingdom's average";
}

TEST_F(CityListImport, WithoutTheZipCodeFileZipCodesAreIgnored)
{
    ASSERT_TRUE(QFile::remove(folder.PathOf(QStringLiteral("platform/PL/zipdata.dat"))));
    ClearPathCaseCache();
    boxes.Answer(mrOk);
    Import("City,State,ZIP\nBoston,MA,02108\n,,02139\n");
    EXPECT_EQ(Rows(), QStringList({"Boston, Massachusetts"}));
    ASSERT_GE(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages().first().startsWith(QStringLiteral("The ZIP code file zipdata.dat was not found")))
        << boxes.Messages().first().toStdString();
    EXPECT_TRUE(boxes.Messages().first().endsWith(QStringLiteral("\r\rZIP Codes will be ignored.")));
}

// An import that adds no area leaves the table and its modified flag as
// they were, whichever the user chose: also Overwrite, which empties the
// table only once the file has brought a first area (rows not yet saved
// must not go for a file that brings nothing).
TEST_F(CityListImport, RefusalsLeaveTheTableAsItWas)
{
    const QString invalidHeader = QStringLiteral(
        "The CSV file selected does not contain valid header information.\r\rPlease label the relevant columns in "
        "the CSV file with these labels: CITY, STATE, ZIP CODE or ZIP, COUNTRY.  The first row with text must be the "
        "row with one or more of these labels. \r\rIf a ZIP code is present, city and state are not required, and "
        "vice versa.  City and state may be in the same column if separated by a comma and surrounded by quotation "
        "marks.  Country is only required for cities not in the U.S. and Canada.");
    const QString path = folder.PathOf(QStringLiteral("refused.csv"));
    const QString gone = folder.PathOf(QStringLiteral("gone.csv"));
    const struct {
        const char* what;
        std::optional<QByteArray> file; // none: the file cannot be read
        QString message;
    } cases[] = {
        {"no header", "Name,Value\nBoston,MA\n", invalidHeader},
        {"only blank lines", "\n  \n\n", invalidHeader},
        {"not text", QByteArray("City,State\nBoston,MA\n\0\0\x01\x02", 25),
         QStringLiteral("The file ") + path +
             QStringLiteral(" is not a text file.  Please save the city list from your spreadsheet as a CSV file and "
                            "import that file.")},
        {"a line too long", "City,State\nBoston,MA\n" + QByteArray(70000, 'x') + "\n",
         QStringLiteral("Line 3 of the file ") + path +
             QStringLiteral(" is longer than 65,536 characters: the file is no city list.  Nothing was imported.")},
        {"nothing matched", "City,State\nAtlantis,MA\n", kNoneFound},
        {"nothing matched but blank lines", "City,State\n\n  \n", kNoneFound},
        {"a file that cannot be read", std::nullopt, QStringLiteral("Please close your file and try again.")},
    };
    const struct {
        const char* what;
        int answer;
    } answers[] = {{"append", mrNo}, {"overwrite", mrYes}};
    for (const auto& a : answers) {
        for (const bool modified : {false, true}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(a.what) + ", " + (modified ? "modified, " : "saved, ") + c.what);
                table->Clear(true);
                table->SetCityRow(0, Named(fx::Paris));
                table->SetCityRow(1, Named(fx::London));
                table->Modified = modified;
                boxes.Clear();
                boxes.Answer(a.answer);
                notFound.clear();
                if (c.file)
                    Import(*c.file, QStringLiteral("refused.csv"));
                else
                    ImportCityList(*table, gone, {});
                EXPECT_EQ(boxes.Messages(), QStringList({kOverwriteOrAppend, c.message}));
                EXPECT_EQ(Rows(), QStringList({"Paris, France", "London, United Kingdom"}));
                EXPECT_EQ(table->Modified, modified);
                EXPECT_TRUE(notFound.isEmpty());
            }
        }
    }
}

// Any area in the table is asked about: two rows, and also one area alone
// in row 0 (which a table of one area and an empty table share as their
// last row). Only an empty table is filled without the question.
TEST_F(CityListImport, OverwriteAppendOrCancel)
{
    const struct {
        int rowsBefore;
        int answer;
        QStringList rows;
        bool modified;
    } cases[] = {
        {2, mrYes, {"Boston, Massachusetts"}, true},
        {2, mrNo, {"Paris, France", "London, United Kingdom", "Boston, Massachusetts"}, true},
        {2, mrCancel, {"Paris, France", "London, United Kingdom"}, false},
        {1, mrYes, {"Boston, Massachusetts"}, true},
        {1, mrNo, {"Paris, France", "Boston, Massachusetts"}, true},
        {1, mrCancel, {"Paris, France"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rowsBefore) + " rows, answer " + std::to_string(c.answer));
        table->Clear(true);
        table->SetCityRow(0, Named(fx::Paris));
        if (c.rowsBefore > 1)
            table->SetCityRow(1, Named(fx::London));
        table->Modified = false;
        boxes.Clear();
        boxes.Answer(c.answer);
        Import("City,State\nBoston,MA\n");
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(table->Modified, c.modified);
        ASSERT_EQ(boxes.Boxes().size(), 1);
        const MessageBoxRequest& box = boxes.Boxes().first();
        EXPECT_EQ(box.caption, QStringLiteral("Overwrite or Append To Data In Table"));
        EXPECT_EQ(box.message, kOverwriteOrAppend);
        EXPECT_EQ(box.buttonCaptions, QStringList({"Overwrite", "Append", "Cancel"}));
        EXPECT_EQ(box.defaultResult, int(mrNo)) << "Append is the default";
    }

    // An empty table: no question.
    table->Clear(true);
    boxes.Clear();
    Import("City,State\nBoston,MA\n");
    EXPECT_EQ(Rows(), QStringList({"Boston, Massachusetts"}));
    EXPECT_TRUE(boxes.Boxes().isEmpty());

    // Overwrite, and nothing matched: the table keeps its rows
    // (RefusalsLeaveTheTableAsItWas has every way of adding nothing).
    boxes.Clear();
    boxes.Answer(mrYes);
    Import("City,State\nAtlantis,MA\n");
    EXPECT_EQ(Rows(), QStringList({"Boston, Massachusetts"}));
    EXPECT_EQ(boxes.Messages().value(1), kNoneFound);

    // Overwrite with a first line not found: the rows go when the second
    // line brings an area, and the list holds only what the file brought.
    table->SetCityRow(1, Named(fx::Paris));
    boxes.Clear();
    boxes.Answer(mrYes);
    boxes.Answer(mrNo);
    Import("City,State\nAtlantis,MA\nCambridge,MA\n");
    EXPECT_EQ(Rows(), QStringList({"Cambridge, Massachusetts"}));
    EXPECT_TRUE(table->Modified);
}

TEST_F(CityListImport, RowsAreAddedUpToTheTablesCapacity)
{
    {
        TCityTable::TBatch batch(*table);
        for (int row = 0; row < kCityTableCapacity - 1; ++row)
            table->SetCityRow(row, Named(fx::Paris));
    }
    boxes.Answer(mrNo);  // Append
    boxes.Answer(mrOk);  // the table is full
    boxes.Answer(mrYes); // view the lines left out
    Import("City,State\n\nBoston,MA\nCambridge,MA\nToronto,ON\n");
    EXPECT_EQ(table->CityName(kCityTableCapacity - 1), QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(boxes.Messages().mid(1), QStringList({"The maximum number of rows of data has been exceeded.", kSomeNotFound}));
    EXPECT_EQ(notFound, QStringList({"All cities beyond Boston, row 2 of the CSV file."}))
        << "the blank line counts in the line number";

    // Full to the last row: appending is refused at once.
    boxes.Clear();
    boxes.Answer(mrNo);
    Import("City,State\nBoston,MA\n");
    EXPECT_EQ(boxes.Messages().mid(1),
              QStringList({"The last row of the table contains data so appending data is not possible."}));
}

// The sample data and the data library the build generates.
class SampleCityListImport : public testing::Test {
protected:
    SampleCityListImport()
    {
        UseTestVolumes(QList<Volume>{});
        folder.CopySampleData();
        InitializeMardoDataUnit();
        StartAreaDatabase();
        // The library is where the user once chose it.
        Setting::Location.Write(QStringLiteral(ZENTRIMO_LIBRARY_DIR "/"));
        table = std::make_unique<TCityTable>();
    }
    ~SampleCityListImport() override
    {
        table.reset();
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
        UseTestVolumes(std::nullopt);
    }
    TestFolder folder;
    TRunState<TPrevWageSession> session;
    ScriptedPresenter boxes;
    std::unique_ptr<TCityTable> table;
};

TEST_F(SampleCityListImport, ZipCodesMatchWholeOrByTheirFiveDigits)
{
    // zipdata.dat lists G3B3W1 (Saint Jean sur Richelieu) beside G3B3W7
    // (Drummondville), 02108 (Boston) and SW194LG (Swindon); it lists no
    // 99999, M5V2T6 or SW1A1AA.
    // A spreadsheet writes 02134 and 00501 as 2134 and 501.
    const struct {
        const char* zip;
        const char* area; // none: listed as not found
        const char* stored = nullptr; // the ZIP code the row keeps when not as written
    } cases[] = {
        {"G3B3W1", "Saint Jean sur Richelieu, Quebec"},
        {"g3b 3w7", "Drummondville, Quebec"},
        {"02108", "Boston, Massachusetts"},
        {"02108-1234", "Boston, Massachusetts"},
        {"SW19 4LG", "Swindon, United Kingdom"},
        {"2134", "Brookline, Massachusetts", "02134"},
        {"501", "Holtsville, New York", "00501"},
        {"99999", nullptr},
        {"M5V 2T6", nullptr},
        {"sw1a 1aa", nullptr},
        {"G3B3W", nullptr},
        {"50", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zip);
        table->Clear(true);
        boxes.Clear();
        QStringList notFound;
        QStringList zipNotes;
        const QString path = folder.WriteFile(QStringLiteral("zips.csv"), QByteArray("ZIP\n") + c.zip + "\n");
        ImportCityList(*table, path,
                       TCityListImportUi{[&](const QStringList& lines, const QString&, QChar, const QStringList& notes) {
                           notFound = lines;
                           zipNotes = notes;
                       }});
        if (c.stored) {
            EXPECT_EQ(table->CityName(0), QString::fromUtf8(c.area));
            EXPECT_EQ(table->ZipCode(0), QString::fromLatin1(c.stored));
            EXPECT_EQ(boxes.Messages(), QStringList{kShortZipCodes});
            EXPECT_EQ(zipNotes, QStringList{QString::fromLatin1(c.zip) + QStringLiteral("  (ZIP code ") + c.zip +
                                            QStringLiteral(" read as ") + c.stored + QLatin1Char(')')});
        } else if (c.area) {
            EXPECT_EQ(table->CityName(0), QString::fromUtf8(c.area));
            EXPECT_EQ(table->LastRow(), 0);
            EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Messages().join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_TRUE(table->IsEmpty()) << table->CityName(0).toStdString();
            EXPECT_EQ(boxes.Messages(), QStringList{kNoneFound});
        }
    }
}

// The data hold "Saint John's", "Saint Jérôme", "Sainte Adèle", "Saint
// Albert" and "Port Saint Lucie"; lists write St, St. and Saint (Ste, Ste.
// and Sainte) for one another, with a blank, a hyphen or an apostrophe
// after them, and the typographic apostrophe for a typed one.
TEST_F(SampleCityListImport, SaintIsFoundHoweverItIsWritten)
{
    const struct {
        const char* line;
        const char* area; // none: not found
    } cases[] = {
        {"\"St. John’s, NL\"", "Saint John's, Newfoundland & Labrador"},
        {"\"St John’s, NL\"", "Saint John's, Newfoundland & Labrador"},
        {"\"Saint John's, NL\"", "Saint John's, Newfoundland & Labrador"},
        {"\"St-John’s, NL\"", "Saint John's, Newfoundland & Labrador"},
        {"\"St-Jérôme, QC\"", "Saint Jérôme, Quebec"},
        {"\"St. Jérôme, QC\"", "Saint Jérôme, Quebec"},
        {"\"St.-Jerome, Quebec\"", "Saint Jérôme, Quebec"},
        {"\"St’Jérôme, QC\"", "Saint Jérôme, Quebec"},
        {"\"Ste-Adèle, QC\"", "Sainte Adèle, Quebec"},
        {"\"Ste. Adele, QC\"", "Sainte Adèle, Quebec"},
        {"\"St-Albert, AB\"", "Saint Albert, Alberta"},
        {"\"Port St. Lucie, FL\"", "Port Saint Lucie, Florida"},
        // Not a whole word, or no word after it: nothing is read as Saint.
        {"\"Stjerome, QC\"", nullptr},
        {"\"Ste Jerome, QC\"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        table->Clear(true);
        boxes.Clear();
        const QString path = folder.WriteFile(QStringLiteral("saints.csv"), QByteArray("City\n") + c.line + "\n");
        ImportCityList(*table, path, {});
        if (c.area) {
            EXPECT_EQ(table->CityName(0), QString::fromUtf8(c.area));
            EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Messages().join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_TRUE(table->IsEmpty()) << table->CityName(0).toStdString();
        }
    }
}

TEST_F(SampleCityListImport, NamesAreFoundAsPeopleWriteThem)
{
    // The data holds "Knik Fairview", "Helena West Helena", "Candler McAfee"
    // and "'Ahuimanu"; lists write them with hyphens, accents, the okina and
    // the typographic apostrophe that spreadsheets put for a typed one.
    const QString path = folder.WriteFile(QStringLiteral("folded.csv"),
                                          "City,State\n\"Knik-Fairview, Alaska\",\nHelena-West Helena,AR\n"
                                          "Candler-McAfee,Georgia\nʻĀhuimanu,HI\n‘Āhuimanu,Hawaii\n'Ahuimanu,HI\n’Ahuimanu,HI\n"
                                          "Knik,Alaska\n");
    boxes.Answer(mrYes);
    QStringList notFound;
    ImportCityList(*table, path,
                   TCityListImportUi{
                       [&](const QStringList& lines, const QString&, QChar, const QStringList&) { notFound = lines; }});
    QStringList rows;
    for (int row = 0; row <= table->LastRow(); ++row)
        rows << table->CityName(row);
    EXPECT_EQ(rows, QStringList({"Knik Fairview, Alaska", "Helena West Helena, Arkansas", "Candler McAfee, Georgia",
                                 "'Ahuimanu, Hawaii", "'Ahuimanu, Hawaii", "'Ahuimanu, Hawaii", "'Ahuimanu, Hawaii"}));
    EXPECT_EQ(notFound, QStringList({"Knik,Alaska"})) << "a name is folded, never shortened";
}

} // namespace
