#pragma once
// The files of the occupational wage data that the data library shares with
// the sibling salary program, and the sibling's own position file: their
// records and their readers. Every reader checks sizes, offsets and lengths
// against the file before it reads, reports a damaged file by name
// (EDamagedFile) and never reads past a record or the end of a file.
//
//   "ZPOesAreas.dat"  the wage areas: one 67-byte record per area key
//                     (state and county), sorted by country id and key
//   "ZpOesData.dat"   the wages: 26-byte records, those of one OES area
//                     together and ascending by SOC number
//   "ZPSocDes.idx"    the occupations: 212-byte records, ascending by SOC
//   "ZpSocDes.Dat"    their descriptions (rich text) back to back
//   "zipdata.dat"     ZIP and postal codes: 60-byte records sorted by code
//   "ZudodIda.pdt"    (sibling folder) an 11-byte header, then 102-byte
//                     position records numbered from 1
//
// Numbers are little-endian; a text field is a length byte and N bytes of
// Windows-1252 text (a length beyond the field counts as the whole field).

#include "areas/arearecords.h"
#include "foundation/myfilestream.h"
#include "foundation/reclist.h"
#include "platform/positionlibrary.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A file whose content contradicts its layout; or one of two files, where
// either may hold the damage (a number in one that the other contradicts).
class EDamagedFile : public Exception {
public:
    EDamagedFile(const QString& fileName, const QString& detail);
    EDamagedFile(const QString& fileName, const QString& otherFileName, const QString& detail);
};

// A file of records read at byte offsets: a file on disk, or bytes in
// memory (tests, fuzzing).
class TRecordSource {
public:
    virtual ~TRecordSource() = default;
    virtual QString Name() const = 0;
    virtual int64_t Size() const = 0;
    // Exactly Count bytes from Offset, else EReadError "Error reading from
    // the file: " and the file's name.
    virtual void ReadAt(int64_t offset, char* buffer, int64_t count) = 0;
    QByteArray ReadAt(int64_t offset, int64_t count);
};

// A file opened for reading through the named file stream (failures to
// open name the file).
class TFileSource : public TRecordSource {
public:
    explicit TFileSource(const QString& fileName);
    QString Name() const override { return stream_.FFileName; }
    int64_t Size() const override { return size_; }
    void ReadAt(int64_t offset, char* buffer, int64_t count) override;

private:
    TMyFileStream stream_;
    int64_t size_;
};

class TMemorySource : public TRecordSource {
public:
    TMemorySource(QString name, QByteArray bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
    QString Name() const override { return name_; }
    int64_t Size() const override { return bytes_.size(); }
    void ReadAt(int64_t offset, char* buffer, int64_t count) override;

private:
    QString name_;
    QByteArray bytes_;
};

// Reports how far a read of a whole file has come; it may raise to stop it
// (the user's Cancel).
using TReadStep = std::function<void(int64_t done, int64_t total)>;

// ---------------------------------------------------------- wage areas

constexpr int kOesAreaRecSize = 67;
// Country ids of the areas the wage data serve.
constexpr uint8_t kOesCanadaId = 30;
constexpr uint8_t kOesUnitedKingdomId = 192;
constexpr uint8_t kOesUnitedStatesId = 193;

struct TOesAreaRec {
    int64_t areaCode = 0;   // the OES area the wages belong to
    TShortString<45> name;  // in capitals
    int32_t areaKey = 0;    // state code x 10000 + county code (999: no county)
    int32_t dataOffset = 0; // of the area's first record in "ZpOesData.dat"
    uint8_t countryId = 0;
};
using TOesAreaList = TTypedRecList<TOesAreaRec>;

TOesAreaRec ParseOesAreaRec(const char* record);
// Every record of the file, in file order, into List (emptied first).
void ReadOesAreaIndex(TRecordSource& file, TOesAreaList& list, const TReadStep& step);

// ---------------------------------------------------------------- wages

constexpr int kOesDataRecSize = 26;

struct TOesDataRec {
    int64_t areaCode = 0;
    int32_t socNumber = 0; // six digits: 111011
    uint8_t wageType = 0;  // 1: the OES estimate of the area itself
    int32_t meanWage = 0;  // whole currency units a year; 0 when not published
    int32_t level1Wage = 0;
    int32_t level4Wage = 0;
    uint8_t countryId = 0;
};
using TOesDataList = TTypedRecList<TOesDataRec>;

TOesDataRec ParseOesDataRec(const char* record);
// The wage records of Area, from its data offset up to the first record of
// another area or the end of the file, appended to Records. CheckCancel
// runs before each block read and may raise. The first record must belong
// to the area: "Error reading OES data file." otherwise. An offset where no
// record can begin is the damage of AreaIndexName, the file the area's
// record came from; one past the file's end may be either file's.
void ReadOesRecords(TRecordSource& file, const TOesAreaRec& area, const QString& areaIndexName,
                    std::vector<TOesDataRec>& records, const std::function<void()>& checkCancel);
// Makes List hold Records, reusing the blocks it has.
void ReplaceOesRecords(TOesDataList& list, const std::vector<TOesDataRec>& records);

// ---------------------------------------------------------- occupations

constexpr int kSocDesRecSize = 212;

struct TSocDesRec {
    TShortString<200> title;
    int32_t socNumber = 0;
    int32_t desOffset = 0;  // in "ZpSocDes.Dat"
    uint16_t desLength = 0; // bytes
};
using TSocDesList = TTypedRecList<TSocDesRec>;

TSocDesRec ParseSocDesRec(const char* record);
// Every record into List (emptied first), each title without its trailing
// blanks.
void ReadSocDescriptionIndex(TRecordSource& file, TSocDesList& list, const TReadStep& step);
// The rich text of an occupation's description in "ZpSocDes.Dat".
QByteArray ReadSocDescription(TRecordSource& file, const TSocDesRec& rec);

// ---------------------------------------------------------- ZIP codes

constexpr int kZipCodeRecSize = 60;

struct TZipCodeFileRec {
    TShortString<7> zip; // upper case, no blanks
    TShortString<30> poCity;
    TShortString<2> poState;
    uint16_t qelCityCode = 0; // the number (cityCode) of the program's closest city
    double longitude = 0;
    double lat = 0;
};

TZipCodeFileRec ParseZipCodeRec(const char* record);

// A code as the file lists it: blanks removed, in capitals, and a U.S.
// ZIP+4 code ("02108-1234" or "021081234") as its five-digit ZIP code.
QString ZipCodeKey(const QString& typed);

// "zipdata.dat", searched by halving on disk: each probe reads one record.
class TZipCodeFile {
public:
    // Raises EDamagedFile when the size is no whole number of records.
    explicit TZipCodeFile(std::unique_ptr<TRecordSource> file);
    int Count() const { return count_; }
    TZipCodeFileRec Record(int index);
    // The index of Code, compared byte by byte with each record's code;
    // a code that is not there gives the record where the search ended, a
    // neighbour of where it would stand. -1 only for an empty file. Rec
    // holds the record read last.
    int FindClosest(const QString& code, TZipCodeFileRec& rec);
    // The index of Code only when the file lists it; -1 otherwise.
    int Find(const QString& code, TZipCodeFileRec& rec);

private:
    std::unique_ptr<TRecordSource> file_;
    int count_ = 0;
};

// ----------------------------------------------- the sibling's positions

constexpr int kPdtHeaderSize = 11;
constexpr int kPdtRecSize = 102;

// What the program reads of a record of "ZudodIda.pdt".
struct TPdtRec {
    int32_t dotCode = 0;
    uint16_t nocCode = 0;
    int32_t nationalSalary = 0; // U.S. dollars a year
    uint8_t dotFlag = 0;        // 1: dotCode is a DOT code, else the maker's own
};

TPdtRec ParsePdtRec(const char* record);
// The number of whole records the file holds.
int PdtRecordCount(const TRecordSource& file);
// Record RecordNumber (from 1); a number the file does not hold raises
// EReadError naming the file.
TPdtRec ReadPdtRecord(TRecordSource& file, int recordNumber);

// What the program reads of the position library's 228-byte position
// record (platform/positionlibrary.h).
struct TPositionRec {
    QString title;             // at most 70 characters
    int32_t jobNumber = 0;     // for the census service
    int32_t dotCode = 0;       // equals the .pdt record's
    int32_t altNumber = 0;
    uint16_t recordNumber = 0; // for every call into the library and the .pdt record
    int32_t socNumber = 0;
    char svpDigit = 0;         // "1" and up
};
constexpr int kPositionTitleLength = 70;

TPositionRec ParsePositionRec(const QByteArray& record);
