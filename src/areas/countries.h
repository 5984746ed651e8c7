#pragma once
// The countries with their currencies and exchange rates, read from
// "Veriduri.cry" and written back when the area database is freed.

#include "area.h"
#include "arearecords.h"

#include <QByteArray>

// The file operations of the write-back, replaceable so that tests can make
// each step fail.
class CountryFileOps {
public:
    virtual ~CountryFileOps() = default;
    virtual bool ReadHeader(const QString& path, QByteArray& header);
    // Writes the whole new file under a temporary name.
    virtual bool WriteNewFile(const QString& path, const QByteArray& bytes);
    // Keeps the current file as the backup copy (the current file stays).
    virtual bool MakeBackup(const QString& current, const QString& backup);
    // Puts the new file in the place of the current one in one step.
    virtual bool Replace(const QString& newFile, const QString& current);
    virtual void Remove(const QString& path);
};

class TCountries : public TArea {
public:
    // Reads the countries file of the program folder.
    explicit TCountries(TMardoData* pOwner);

    int USIdx = -1;
    int UKIdx = -1;
    int CanIdx = -1;
    int FranceIdx = -1;
    TShortString<10> DataFileDate; // the file's header, "mm/dd/yyyy"

    bool HasArea(int id, const TArea& Area, int areaIdx) const override;
    QString GetAreaName(int i) const override;

    TCountriesDataRec* Rec(int i) const { return static_cast<TCountriesDataRec*>(data.Items(i)); }
    // A zero-filled record when i is out of range.
    TCountriesDataRec GetDataRec(int i) const;
    // The id of the country at i (0 when i is out of range), without a copy
    // of its record: asked for every area when the visible lists are built.
    int IdOf(int i) const;
    void SetDataRec(int i, const TCountriesDataRec& rec);
    QString Currency(int i) const;
    void ModifyAllEuroCountries(const TRateRec& rr);

    // Writes the countries back unless nothing changed since they were read
    // or the file on disk is newer; a failure shows a box and keeps the file
    // on disk as it was.
    void SaveCountryData();
    void SaveCountryData(CountryFileOps& ops);

    QByteArray FileBytes() const;

private:
    // Reads the header and the records of the file at Path.
    void ReadCountries(const QString& path);

    // The file as this list would write it right after reading it.
    QByteArray loadedBytes_;
};

extern const QString kCountriesFileName;
extern const QString kCountriesBackupName;
extern const QString kCountriesSaveError;
