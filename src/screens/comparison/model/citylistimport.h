#pragma once
// The comparison list's import of a city list: a comma-separated (or
// semicolon-separated) text file that a spreadsheet wrote, one area per
// line, named by city and state or province, by city and country, or by
// ZIP code. The header line says which column holds what; each further
// line adds at most one row. Lines that match nothing are collected for
// the not-found list.
//
// Files may be Windows-1252 or UTF-8 (recognised by a byte-order mark or
// by valid UTF-8). A file that is not text, or that holds a line longer
// than 65,536 characters, is refused before anything is added.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TCityTable;
class TZipCodeFile;
struct TCityDataRec;

// Column numbers from 1; 0 when the header names none.
struct TCsvColumns {
    int city = 0;
    int state = 0;
    int zip = 0;
    int country = 0;
    // Between the fields of the header and of every line.
    QChar delimiter = QLatin1Char(',');
    // A city or a ZIP column is needed.
    bool Valid() const { return city > 0 || zip > 0; }
};

// The header line: a field containing "CITY", "STATE", "ZIP" or "COUNTRY"
// (in any letter case) names that column; later fields win, and one field
// may name several columns. Fields are separated by ",", or by ";" when
// the line holds a ";" and no "," outside quotes.
TCsvColumns ReadCsvHeader(const QString& line);

// The lines of a file's bytes, decoded; an error text (naming FileName)
// instead when the bytes are no text or a line is too long.
struct TCsvText {
    QStringList lines;
    QString error;
};
constexpr int kMaxCsvLineLength = 64 * 1024;
TCsvText SplitCsvText(const QByteArray& bytes, const QString& fileName);

// The rows an import adds to the table, from a row counter up.
class TCityListImporter {
public:
    // Zips: the ZIP-code file to search, or none (the ZIP column is then
    // ignored).
    TCityListImporter(TCityTable& table, TCsvColumns columns, TZipCodeFile* zips);
    ~TCityListImporter();

    // The row the next area goes to.
    int rowCounter = 0;
    // Overwrite: the table is emptied when the first area is found, so an
    // import that adds nothing leaves it as it was.
    bool clearBeforeFirstRow = false;
    // Lines read after the header, blank ones included.
    int lineCounter = 0;
    bool anyMatched = false;
    // The table filled up before the file ended.
    bool tableFull = false;
    QStringList notFound;
    // The matched lines whose ZIP code of three or four digits was read as
    // five with leading zeros, each with a note of the code read.
    QStringList zipNotes;

    // Imports Lines (those after the header) until they end or the table is
    // full.
    void ImportCsvRows(const QStringList& lines);
    // Adds the area "City, Region" (also without the city's first full stop;
    // a statewide or provincewide record also by its name alone; failing
    // those, as LooseCompareKey folds the names, with "St", "St." and "Ste"
    // read as "Saint" and "Sainte"); false when none is found.
    bool AddCityWithRegion(const QString& city, const QString& region);

private:
    bool ImportLine(const QString& line);
    bool IsKnownState(QString& text) const;
    bool IsKnownCountry(const QString& text) const;
    void AddCityByName(int index);
    // The city whose full name folds to the same key as CityAndRegion.
    bool FindFolded(const QString& cityAndRegion, int& found);
    // The city of the ZIP code: a five-digit code (ZIP+4 too) by its five
    // digits, any other code whole; none when the file does not list the
    // code or names no city of the database. (A code of three or four
    // digits has been padded to five before.)
    const TCityDataRec* CityOfZip(const QString& zip) const;

    TCityTable& table_;
    TCsvColumns columns_;
    TZipCodeFile* zips_;
    QString lastCity_;
    std::vector<std::pair<QString, TCityDataRec*>> cityNumbers_;
    // The cities' data indexes by folded full name, the first of equal keys.
    QHash<QString, int> foldedCities_;
    bool foldedBuilt_ = false;
};

// The lines of the not-found list as the not-found dialog shows them:
// trimmed, one trailing separator dropped, every two separators in a row
// made one (one pass). Delimiter: the file's separator, so that a line of a
// ";"-file reads as the same line of a ","-file would, with ";" for ",".
QString NotFoundEntryText(const QString& entry, QChar delimiter);
// The dialog's text with its first "@file" (any letter case) replaced by
// the quoted file name; a note of the separator when it was not ","; a note
// of the ZIP codes read with leading zeros when the list has such lines.
QString NotFoundLabelText(const QString& designed, const QString& fileName, QChar delimiter, bool zipNotes);

// What the import shows besides message boxes.
struct TCityListImportUi {
    // The not-found dialog with the unmatched lines, the file's name, the
    // separator its fields were read with and the lines found with a ZIP
    // code read with leading zeros (TCityListImporter::zipNotes).
    std::function<void(const QStringList& lines, const QString& fileName, QChar delimiter,
                       const QStringList& zipNotes)>
        showNotFound;
};

// File, Import after the open dialog: asks whether to overwrite or append
// (when the table holds any area), reads the file, matches its lines (by
// ZIP code when the data library has the ZIP-code file) and reports what
// matched nothing and the ZIP codes read with leading zeros. An import that
// adds no area (nothing found, a file that cannot be read, no header)
// leaves the table and its modified flag as they were, also after
// Overwrite: rows not yet saved are never lost to a file that brought
// nothing.
void ImportCityList(TCityTable& table, const QString& fileName, const TCityListImportUi& ui);
