#pragma once
// The salary surveys published for a state, province or country, read from
// the survey file "VeridUri.sva" that comes with the area data. Each state
// record names its section of the file (surveySeek, surveyLen); a section
// is a row of entries: four bytes not read, a length byte L and L bytes of
// text "title;publisher;web address". Every read stays inside the section,
// so a damaged section shows what came before the damage and nothing else.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

struct TCityDataRec;
class TMardoData;

extern const QString kSurveyFileName;

// At most this many entries are read from a section, and one fewer shown.
constexpr int kMaxSurveyEntries = 2000;
constexpr int kMaxSurveyRows = 1999;

struct TSurveyEntry {
    QString title;
    QString publisher;
    QString address;
};

// Takes the text up to the first ";" (blanks around it removed) off Text;
// without a ";" the whole remaining text, unchanged, and Text becomes empty.
QString NextSurveyField(QString& text);
// The entries of one section, at most 2,000; an entry whose text runs past
// the section's end is damaged and ends the reading.
QList<TSurveyEntry> FillLinesBuf(const QByteArray& section);
// The rows the list shows: trimmed, up to the first blank title, at most 1,999.
QList<TSurveyEntry> SurveyRows(const QList<TSurveyEntry>& lines);

// The default order: publishers beginning with "QEL " first, then by
// publisher and by title, without regard to letter case.
bool SurveyBefore(const TSurveyEntry& a, const TSurveyEntry& b);
void DefaultSurveySort(QList<TSurveyEntry>& rows);

// A city of Canada, the United Kingdom or the United States with a state.
bool HasSurveys(const TMardoData& data, const TCityDataRec& city);

// Which section a city's surveys come from and the list's caption.
struct TSurveySection {
    int stateIdx = -1;  // -1: the city has no state; nothing is read
    QString caption;
    QString areaName; // named in "Surveys not available for ... at this time."
};
TSurveySection SurveySectionFor(const TMardoData& data, const TCityDataRec& city);
// The section's bytes from the survey file. A section that lies beyond the
// file's end is the file stream's read error; one with a negative position
// or length is damaged and gives no bytes.
QByteArray ReadSurveySection(const TMardoData& data, int stateIdx);
// The entries of the city's section (none for a city without a state).
QList<TSurveyEntry> ReadSurveys(const TMardoData& data, const TSurveySection& section);

// "Surveys not available for " + name + " at this time."
QString SurveysNotAvailable(const QString& areaName);
// The web address an entry links to: only http and https addresses (one
// written without its scheme is taken as http); anything else links nowhere.
QUrl SurveyWebAddress(const QString& text);
