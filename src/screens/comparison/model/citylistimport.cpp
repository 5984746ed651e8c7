/*
 * Imports a spreadsheet's city list into the comparison table. ImportCityList asks whether to
 * overwrite or append, reads the whole file, and has SplitCsvText decode and split it.
 * ReadCsvHeader takes the column numbers and the separator from the first non-blank line. A
 * TCityListImporter then matches each later line by city and region, and failing that by ZIP code,
 * writing rows from rowCounter up inside one table batch. Lines it cannot match, and lines whose
 * ZIP code was padded, are collected for the not-found dialog that the caller's TCityListImportUi
 * shows.
 */
#include "citylistimport.h"

#include "citytable.h"
#include "screens/prevwage/model/prevwagedata.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "foundation/messagedialog.h"
#include "foundation/myfilestream.h"
#include "foundation/reclist.h"
#include "foundation/textformat.h"
#include "platform/cp1252.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace {

// A region after the city's comma is at most this long.
constexpr int kMaxRegionLength = 100;

void Inform(const QString& text)
{
    // An information box with no caption and a single OK button.
    MessageDialog(QString(), text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

QString Field(const QString& line, int column, QChar delimiter)
{
    // A column number of 0 means the header named no such column; it reads as an empty field, so
    // callers only need to test for emptiness.
    return column > 0 ? GetDelimitedFieldTrim(line, column, delimiter, true) : QString();
}

// Spreadsheets under many European locales write ";" between fields. A
// header line is read so when it holds a ";" and no "," outside quotes;
// the data lines may still hold "City, ST" in a field.
QChar CsvDelimiter(const QString& header)
{
    // The first comma outside quotes decides at once, even when a ";" also appears. For example,
    // "City,State;Zip" gives ','. For '"City, ST";Zip' the quoted comma is skipped and ';' is
    // found, so it gives ';'.
    bool quoted = false;
    for (QChar c : header) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            return QLatin1Char(',');
    }
    return header.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
}

// A spreadsheet that took the ZIP column for numbers wrote 02134 as 2134
// and 00501 as 501: three or four digits are a U.S. ZIP code that lost its
// leading zeros.
QString PaddedZipCode(const QString& zip)
{
    // Compiled once for all calls. Only a whole field of three or four digits matches: "501"
    // becomes "00501", while "02134", "12345-6789" and "K1A0B1" pass unchanged.
    static const QRegularExpression shortZip(QStringLiteral("^[0-9]{3,4}$"));
    return shortZip.match(zip).hasMatch() ? zip.rightJustified(5, QLatin1Char('0')) : zip;
}

bool SeparatesWords(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\'');
}

// A LooseCompareKey with "St", "St." and "Saint" (and "Ste", "Ste." and
// "Sainte") as one word, followed by one blank: people write "St. John's",
// "St John's" and "Saint John's", "St-Jérôme" and "Saint-Jérôme" for one
// place, and the key has already made the hyphen a blank and every
// apostrophe form "'". Only a whole word followed by a blank or an
// apostrophe is read so ("Stevens", "Main St" stay).
QString SaintFolded(const QString& key)
{
    // Trace of "ST JOHN'S": the word "ST" is followed by a blank, so "SAINT " is written and the
    // blank skipped. "JOHN" is copied with its "'", then "S", giving "SAINT JOHN'S". A saint word
    // at the very end of the key (end == size) is copied as it is. Every run of separators after a
    // saint word collapses into the one blank. Separators elsewhere are copied unchanged.
    QString folded;
    folded.reserve(key.size() + 8);
    qsizetype i = 0;
    while (i < key.size()) {
        qsizetype end = i;
        while (end < key.size() && !SeparatesWords(key[end]))
            ++end;
        const QString word = key.sliced(i, end - i);
        const bool saint = word == QLatin1String("ST") || word == QLatin1String("ST.") || word == QLatin1String("SAINT");
        const bool sainte =
            word == QLatin1String("STE") || word == QLatin1String("STE.") || word == QLatin1String("SAINTE");
        if ((saint || sainte) && end < key.size()) {
            folded += saint ? QLatin1String("SAINT ") : QLatin1String("SAINTE ");
            while (end < key.size() && SeparatesWords(key[end]))
                ++end;
        } else {
            folded += word;
            while (end < key.size() && SeparatesWords(key[end]))
                folded += key[end++];
        }
        i = end;
    }
    return folded;
}

// Shown when no line holds text, or when the header names neither a CITY nor a ZIP column
// (TCsvColumns::Valid).
const QString kInvalidHeader = QStringLiteral(
    "The CSV file selected does not contain valid header information.\r\rPlease label the relevant columns in the "
    "CSV file with these labels: CITY, STATE, ZIP CODE or ZIP, COUNTRY.  The first row with text must be the row "
    "with one or more of these labels. \r\rIf a ZIP code is present, city and state are not required, and vice "
    "versa.  City and state may be in the same column if separated by a comma and surrounded by quotation marks.  "
    "Country is only required for cities not in the U.S. and Canada.");

} // namespace

TCsvColumns ReadCsvHeader(const QString& line)
{
    TCsvColumns columns;
    columns.delimiter = CsvDelimiter(line);
    const QString upper = line.toUpper();
    for (int field = 1;; ++field) {
        bool missing = false;
        // The header is upper-cased first, so the contains tests below ignore letter case. Fields
        // are numbered from 1 until GetDelimitedField reports the field missing, which ends the
        // loop.
        const QString text = GetDelimitedField(upper, field, columns.delimiter, true, missing, true);
        if (missing)
            break;
        if (text.contains(QLatin1String("CITY")))
            columns.city = field;
        if (text.contains(QLatin1String("STATE")))
            columns.state = field;
        if (text.contains(QLatin1String("ZIP")))
            columns.zip = field;
        if (text.contains(QLatin1String("COUNTRY")))
            columns.country = field;
    }
    return columns;
}

TCsvText SplitCsvText(const QByteArray& bytes, const QString& fileName)
{
    TCsvText text;
    // Text in any 8-bit encoding or in UTF-8 holds no zero byte; UTF-16 text and binary files do.
    if (bytes.contains('\0')) {
        text.error = QStringLiteral("The file ") + fileName +
                     QStringLiteral(" is not a text file.  Please save the city list from your spreadsheet as a CSV "
                                    "file and import that file.");
        return text;
    }
    // One decision for the whole file: a byte-order mark or valid UTF-8
    // throughout, else Windows-1252. Both keep CR and LF as they are.
    QString decoded = DecodeUserText(bytes);
    // Without this, the byte-order mark would become part of the first line's first field.
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    // Lines end in CR LF, LF or CR; a last line end adds no line.
    qsizetype start = 0;
    const auto addLine = [&](qsizetype end) {
        const QString line = decoded.sliced(start, end - start);
        if (line.size() > kMaxCsvLineLength) {
            if (text.error.isEmpty())
                text.error = QStringLiteral("Line ") + IntToText(0, false, true, text.lines.size() + 1) +
                             QStringLiteral(" of the file ") + fileName +
                             QStringLiteral(" is longer than 65,536 characters: the file is no city list.  Nothing was "
                                            "imported.");
        }
        text.lines << line;
    };
    for (qsizetype i = 0; i < decoded.size() && text.error.isEmpty(); ++i) {
        const QChar c = decoded[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        addLine(i);
        // CR LF counts as one line end. For "a\r\nb": at the CR, "a" is added and the LF skipped,
        // so start becomes 3, and the tail "b" is added after the loop. Blank lines between two
        // ends are kept as empty lines, so lineCounter counts them.
        if (c == QLatin1Char('\r') && i + 1 < decoded.size() && decoded[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (text.error.isEmpty() && start < decoded.size())
        addLine(decoded.size());
    // On error the caller gets the message and no lines at all.
    if (!text.error.isEmpty())
        text.lines.clear();
    return text;
}

// ------------------------------------------------------------- importer

TCityListImporter::TCityListImporter(TCityTable& table, TCsvColumns columns, TZipCodeFile* zips)
    : table_(table), columns_(columns), zips_(columns.zip > 0 ? zips : nullptr)
{
    // The city-number list is built only when a ZIP file will be searched. CityOfZip
    // binary-searches it, so it must be ordered by its number text.
    if (zips_)
        cityNumbers_ = MardoData->cities->FillQelNumList();
}

TCityListImporter::~TCityListImporter() = default;

void TCityListImporter::ImportCsvRows(const QStringList& lines)
{
    // A list names its areas whatever the user's filter shows.
    TAllAreasShown allAreas(*MardoData);
    // Inside the batch, each SetCityRow only marks the table. One full recalculation and one
    // repaint follow when the batch ends, also after the early return for a full table.
    TCityTable::TBatch batch(table_);
    for (const QString& read : lines) {
        // Checked before the next line is read. The note names the city field and number of the
        // last line read, which may have been blank or unmatched.
        if (rowCounter >= kCityTableCapacity) {
            Inform(QStringLiteral("The maximum number of rows of data has been exceeded."));
            notFound << QStringLiteral("All cities beyond ") + lastCity_ + QStringLiteral(", row ") +
                            QString::number(lineCounter) + QStringLiteral(" of the CSV file.");
            tableFull = true;
            return;
        }
        ++lineCounter;
        const QString line = read.trimmed();
        // Set before the blank test, so a blank line also empties it. ImportLine starts from this
        // field.
        lastCity_ = Field(line, columns_.city, columns_.delimiter);
        if (line.isEmpty())
            continue;
        if (ImportLine(line))
            anyMatched = true;
        else
            notFound << line;
    }
}

bool TCityListImporter::ImportLine(const QString& line)
{
    // The region is taken from the first source that names a known state or country: the part
    // after a comma in the city field, then the state column, then the country column. For
    // example, "Springfield, IL" splits into "Springfield" and "IL". IsKnownState may replace the
    // region text with ExpandAbbrev's result before IsKnownCountry reads it.
    QString city = lastCity_;
    QString region;
    if (columns_.city > 0) {
        const qsizetype comma = city.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            region = city.mid(comma + 1).left(kMaxRegionLength).trimmed();
            city = city.left(comma).trimmed();
            if (!IsKnownState(region) && !IsKnownCountry(region))
                region.clear();
        }
    }
    if (region.isEmpty() && columns_.state > 0) {
        region = Field(line, columns_.state, columns_.delimiter);
        if (!IsKnownState(region))
            region.clear();
    }
    if (region.isEmpty() && columns_.country > 0) {
        region = Field(line, columns_.country, columns_.delimiter);
        if (!IsKnownCountry(region))
            region.clear();
    }
    // Only when both a city and a region are present is AddCityWithRegion tried; it adds a row on
    // success.
    bool matched = columns_.city > 0 && !region.isEmpty() && AddCityWithRegion(city, region);

    if (!zips_)
        return matched;
    QString zip = Field(line, columns_.zip, columns_.delimiter);
    // Blanks inside the code are dropped: "K1A 0B1" becomes "K1A0B1".
    zip.remove(QLatin1Char(' '));
    if (zip.isEmpty())
        return matched;
    const QString written = zip;
    zip = PaddedZipCode(zip);
    // The ZIP code names the area only when the name lookup failed. A row found by name still gets
    // the line's ZIP code stored below.
    if (!matched) {
        if (const TCityDataRec* rec = CityOfZip(zip)) {
            const int countryId = MardoData->countries->GetDataRec(rec->cntryIdx).id;
            // The ZIP code's city is then looked up like a named line. The region is the state's
            // name for the two countries with states in this lookup, and the country's name
            // otherwise.
            const QString zipRegion = countryId == kCanadaId || countryId == kUnitedStatesId
                                          ? MardoData->states->GetDataRec(rec->stateIdx).name.Text()
                                          : MardoData->countries->GetDataRec(rec->cntryIdx).name.Text();
            matched = AddCityWithRegion(rec->city.Text(), zipRegion);
        }
    }
    if (matched) {
        // AddCityByName increments rowCounter after filling a row, so rowCounter - 1 is the row
        // just added.
        table_.SetRowZipCode(rowCounter - 1, zip);
        // A note is added only when padding changed the code, for example "2134" read as "02134".
        if (zip != written)
            zipNotes << line + QStringLiteral("  (ZIP code ") + written +
                            QStringLiteral(" read as ") + zip + QLatin1Char(')');
    }
    return matched;
}

bool TCityListImporter::IsKnownState(QString& text) const
{
    // The caller's text is replaced by ExpandAbbrev's result even when no state is found by it.
    if (text.isEmpty())
        return false;
    text = MardoData->states->ExpandAbbrev(text);
    int found = -1;
    return MardoData->states->Find(text, true, false, found);
}

bool TCityListImporter::IsKnownCountry(const QString& text) const
{
    int found = -1;
    return !text.isEmpty() && MardoData->countries->Find(text, true, false, found);
}

bool TCityListImporter::AddCityWithRegion(const QString& city, const QString& region)
{
    // Attempts stop at the first hit. For "St. Louis" with region "Missouri", the tries are "ST.
    // LOUIS, MISSOURI", then "ST LOUIS, MISSOURI" (only the first full stop is removed), then both
    // forms folded.
    TCities& cities = *MardoData->cities;
    // In capitals, as names are compared: "ST" then also finds "SAINT".
    const QString upperCity = UpperCaseAscii(city);
    const QString upperRegion = QStringLiteral(", ") + UpperCaseAscii(region);
    QString withoutStop = upperCity;
    if (const qsizetype stop = withoutStop.indexOf(QLatin1Char('.')); stop >= 0)
        withoutStop.remove(stop, 1);
    int found = -1;
    bool ok = cities.Find(upperCity + upperRegion, true, false, found);
    if (!ok && withoutStop != upperCity)
        ok = cities.Find(withoutStop + upperRegion, true, false, found);
    // A statewide or provincewide record is searched by the city field alone, without the region.
    if (!ok && (upperCity.contains(QLatin1String("STATEWIDE")) || upperCity.contains(QLatin1String("PROVINCEWIDE"))))
        ok = cities.Find(upperCity, false, false, found);
    if (!ok)
        ok = FindFolded(upperCity + upperRegion, found) ||
             (withoutStop != upperCity && FindFolded(withoutStop + upperRegion, found));
    if (ok)
        AddCityByName(found);
    return ok;
}

bool TCityListImporter::FindFolded(const QString& cityAndRegion, int& found)
{
    // Built on the first name the exact comparison misses: most lists
    // never need it.
    if (!foldedBuilt_) {
        // Built once per importer. Each visible position is keyed by its folded full name and
        // mapped to the data index behind it (VData). The contains test keeps the first position
        // for equal keys.
        const TCities& cities = *MardoData->cities;
        for (int position = 0; position < cities.VCount(); ++position) {
            const QString key = SaintFolded(LooseCompareKey(cities.VFullAreaName(position, false)));
            if (!foldedCities_.contains(key))
                foldedCities_.insert(key, cities.VData[size_t(position)]);
        }
        foldedBuilt_ = true;
    }
    // The requested name is folded in the same way, so that both sides compare alike.
    const auto at = foldedCities_.constFind(SaintFolded(LooseCompareKey(cityAndRegion)));
    if (at == foldedCities_.cend())
        return false;
    found = at.value();
    return true;
}

void TCityListImporter::AddCityByName(int index)
{
    // The row holds a copy of the city's record, named by its full area name cut to the table's
    // name length, as rows added elsewhere are.
    TCityDataRec rec = *MardoData->cities->Rec(index);
    rec.city.Assign(MardoData->cities->FullAreaName(index, false).left(kTableNameLength));
    if (clearBeforeFirstRow) {
        // Inside ImportCsvRows' batch, so the emptied table is not repainted before the new rows
        // are.
        table_.Clear(true);
        clearBeforeFirstRow = false;
    }
    table_.SetCityRow(rowCounter, rec);
    ++rowCounter;
}

const TCityDataRec* TCityListImporter::CityOfZip(const QString& zip) const
{
    // A code that is not listed names no city: a neighbour's city may lie
    // in another state.
    TZipCodeFileRec rec;
    // A negative result from Find means the file holds no entry for the code.
    if (zips_->Find(ZipCodeKey(zip), rec) < 0)
        return nullptr;
    // The list is keyed by the city code as text, so the order is textual: "100" sorts before
    // "99". The list must follow this same comparison for lower_bound to find entries.
    const QString number = QString::number(rec.qelCityCode);
    const auto at = std::lower_bound(cityNumbers_.begin(), cityNumbers_.end(), number,
                                     [](const auto& entry, const QString& key) { return entry.first < key; });
    return at != cityNumbers_.end() && at->first == number ? at->second : nullptr;
}

// ------------------------------------------------------------ not found

QString NotFoundEntryText(const QString& entry, QChar delimiter)
{
    // One pass replaces pairs without overlap: "Boston;;02134;" becomes "Boston;02134", but
    // "a;;;b" becomes "a;;b".
    QString text = entry.trimmed();
    if (text.endsWith(delimiter))
        text.chop(1);
    text.replace(QString(2, delimiter), QString(delimiter));
    return text;
}

QString NotFoundLabelText(const QString& designed, const QString& fileName, QChar delimiter, bool zipNotes)
{
    QString text = designed;
    // Only the first "@file" is replaced; 5 is its length.
    const qsizetype at = text.indexOf(QLatin1String("@file"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, 5, QLatin1Char('"') + fileName + QLatin1Char('"'));
    // The lines were split at another separator than the user may think.
    if (delimiter != QLatin1Char(','))
        text += QStringLiteral("\n\nRead with '") + delimiter + QStringLiteral("' between fields");
    if (zipNotes)
        text += QStringLiteral("\n\nThe lines ending in \"(ZIP code ... read as ...)\" were found: their ZIP codes of "
                               "three or four digits were read as U.S. ZIP codes with leading zeros.");
    return text;
}

// --------------------------------------------------------------- import

namespace {

// Which rows the import fills: from Row, over what the table holds when
// Overwrite; none when the user cancelled.
struct TImportStart {
    bool go = false;
    bool overwrite = false;
    int row = 0;
};

TImportStart AskImportStart(const TCityTable& table)
{
    // A lone area in row 0 is data too: it is not replaced without asking.
    TImportStart start{true, false, 0};
    // An empty table gets the import from row 0 without a question.
    if (table.IsEmpty())
        return start;
    // The Yes, No and Cancel buttons carry the captions Overwrite, Append and Cancel. Any answer
    // other than Yes or No, such as Cancel, stops the import.
    const int answer = MessageDialogCaptions(
        QStringLiteral("Overwrite or Append To Data In Table"),
        QStringLiteral("Data in table already exists.  Overwrite or append imported data?"), TMsgDlgType::mtConfirmation,
        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 0, mrNo,
        {QStringLiteral("Overwrite"), QStringLiteral("Append"), QStringLiteral("Cancel")});
    if (answer == mrYes)
        start.overwrite = true;
    else if (answer == mrNo)
        start.row = table.LastRow() + 1;
    else
        start.go = false;
    return start;
}

// The data library's ZIP-code file when the library is there; none (the
// ZIP column is then ignored) after saying why.
std::unique_ptr<TZipCodeFile> ZipCodeFileForImport()
{
    // When the data library is not there, the import goes on without ZIP codes. The same holds
    // when opening the file throws: the error's text is shown with a note, and nothing is
    // rethrown.
    if (!SiblingDataAvailable(QStringLiteral("Import data by ZIP Code. ZIP Codes will be ignored otherwise."), true,
                              false))
        return nullptr;
    try {
        return OpenZipCodeFile();
    } catch (const Exception& e) {
        Inform(e.Message() + QStringLiteral("\r\rZIP Codes will be ignored."));
        return nullptr;
    }
}

} // namespace

void ImportCityList(TCityTable& table, const QString& fileName, const TCityListImportUi& ui)
{
    const TImportStart start = AskImportStart(table);
    if (!start.go)
        return;
    if (start.row >= kCityTableCapacity) {
        Inform(QStringLiteral("The last row of the table contains data so appending data is not possible."));
        return;
    }
    QFile file;
    const TFileOpening opening = OpenRegularFile(file, fileName);
    RaiseIfNoRegularFile(opening, fileName);
    if (!opening.Opened()) {
        Inform(QStringLiteral("Please close your file and try again."));
        return;
    }
    // The whole file is read into memory and split at once. It is closed before any row is
    // changed.
    const TCsvText text = ReadingFile(fileName, [&] { return SplitCsvText(file.readAll(), fileName); });
    file.close();
    if (!text.error.isEmpty()) {
        MessageDialog(QString(), text.error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
        return;
    }

    // The header is the first non-blank line; the lines before it are ignored, and only the lines
    // after it are imported. An all-blank file leaves the default columns, which are not valid.
    qsizetype header = 0;
    while (header < text.lines.size() && text.lines[header].trimmed().isEmpty())
        ++header;
    const TCsvColumns columns = header < text.lines.size() ? ReadCsvHeader(text.lines[header]) : TCsvColumns{};
    if (!columns.Valid()) {
        Inform(kInvalidHeader);
        return;
    }
    // The ZIP-code file is opened, and its message may appear, only when the header names a ZIP
    // column.
    const std::unique_ptr<TZipCodeFile> zips = columns.zip > 0 ? ZipCodeFileForImport() : nullptr;

    TCityListImporter importer(table, columns, zips.get());
    importer.rowCounter = start.row;
    importer.clearBeforeFirstRow = start.overwrite;
    importer.ImportCsvRows(text.lines.mid(header + 1));
    // With no match the flag stays untouched, and after Overwrite the table was never cleared.
    if (!importer.anyMatched) {
        Inform(QStringLiteral("The CSV file selected does not contain any areas that can be found in the Zentrimo's "
                              "database."));
        return;
    }
    table.Modified = true;
    // ZIP codes read otherwise than written are shown as the lines not found
    // are, also when every line was found.
    QString question;
    if (!importer.notFound.isEmpty())
        question = QStringLiteral("Not all areas in the CSV file could be identified.  Would you like to view these "
                                  "areas?");
    else if (!importer.zipNotes.isEmpty())
        question = QStringLiteral("All areas in the CSV file were identified, but some ZIP codes had three or four "
                                  "digits and were read with leading zeros.  Would you like to view these lines?");
    // The question comes only when there is something to list. An unset showNotFound shows nothing
    // even after Yes.
    if (!question.isEmpty() &&
        MessageDialog(QString(), question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes,
                      0) == mrYes &&
        ui.showNotFound)
        ui.showNotFound(importer.notFound, fileName, columns.delimiter, importer.zipNotes);
}
