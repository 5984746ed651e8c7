/*
 * Reads the salary survey entries for a city's state, province or country and prepares them for
 * the list. SurveySectionFor chooses the state record and caption, ReadSurveySection takes that
 * record's bytes from the survey file, FillLinesBuf splits them into entries and SurveyRows trims
 * and caps them; ReadSurveys chains the last three. DefaultSurveySort gives the list's first
 * order, and SurveyWebAddress turns an entry's text into a link or nothing.
 */
#include "salarysurveys.h"

#include "areas/arearecords.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "foundation/datafiles.h"
#include "foundation/myfilestream.h"
#include "foundation/textformat.h"
#include "platform/cp1252.h"

#include <algorithm>

const QString kSurveyFileName = QStringLiteral("VeridUri.sva");

namespace {

constexpr int kEntryLeadBytes = 4;

bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

int CompareNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

QString NextSurveyField(QString& text)
{
    // Each call removes one field and its ";" from the text, so the caller takes fields left to
    // right.
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    if (semicolon < 0) {
        // The last field keeps its blanks here; SurveyRows trims it later.
        QString rest = text;
        text.clear();
        return rest;
    }
    const QString field = TrimLeadingSpaces(TrimTrailingSpaces(text.left(semicolon)));
    text.remove(0, semicolon + 1);
    return field;
}

QList<TSurveyEntry> FillLinesBuf(const QByteArray& section)
{
    QList<TSurveyEntry> lines;
    // Each entry has four lead bytes, then the length byte. For example, an entry with length 10
    // at p = 4 has its text at 5 to 14, and the next length byte is at 4 + 10 + 1 + 4 = 19.
    qsizetype p = kEntryLeadBytes; // the length byte of the first entry
    while (p < section.size() && lines.size() < kMaxSurveyEntries) {
        const int length = uint8_t(section[p]);
        // An entry whose text would pass the section's end stops the loop, so only whole entries
        // before it are kept.
        if (p + 1 + length > section.size())
            break;
        QString text = FromCp1252(QByteArrayView(section.constData() + p + 1, length));
        TSurveyEntry entry;
        entry.title = NextSurveyField(text);
        entry.publisher = NextSurveyField(text);
        entry.address = NextSurveyField(text);
        lines << entry;
        p += length + 1 + kEntryLeadBytes;
    }
    return lines;
}

QList<TSurveyEntry> SurveyRows(const QList<TSurveyEntry>& lines)
{
    QList<TSurveyEntry> rows;
    for (const TSurveyEntry& line : lines) {
        // A blank title ends the list, even if entries with titles follow it.
        if (Blank(line.title) || rows.size() >= kMaxSurveyRows)
            break;
        rows << TSurveyEntry{line.title.trimmed(), line.publisher.trimmed(), line.address.trimmed()};
    }
    return rows;
}

bool SurveyBefore(const TSurveyEntry& a, const TSurveyEntry& b)
{
    // The "QEL " test is case-sensitive, unlike the comparisons below.
    const bool ownA = a.publisher.startsWith(QLatin1String("QEL "));
    const bool ownB = b.publisher.startsWith(QLatin1String("QEL "));
    if (ownA != ownB)
        return ownA;
    if (const int c = CompareNoCase(a.publisher, b.publisher))
        return c < 0;
    return CompareNoCase(a.title, b.title) < 0;
}

void DefaultSurveySort(QList<TSurveyEntry>& rows)
{
    // The sort is stable, so entries equal in publisher and title keep their file order.
    std::stable_sort(rows.begin(), rows.end(), SurveyBefore);
}

bool HasSurveys(const TMardoData& data, const TCityDataRec& city)
{
    const int id = data.countries->GetDataRec(city.cntryIdx).id;
    // A city in one of the three countries but with no state index (-1) has no surveys.
    return (id == kCanadaId || id == kUnitedKingdomId || id == kUnitedStatesId) && city.stateIdx != -1;
}

TSurveySection SurveySectionFor(const TMardoData& data, const TCityDataRec& city)
{
    const TStates& states = *data.states;
    int a = city.stateIdx;
    // The national United Kingdom city uses the United Kingdom section, whatever its own state
    // index is.
    if (city.cityCode == data.cities->UKNatCity.cityCode)
        a = states.UkStateIdx;
    TSurveySection section;
    if (a == 255 || a == states.CanStateIdx) {
        section.stateIdx = states.CanStateIdx;
        section.caption = QStringLiteral("Common Surveys For All Canadian Cities");
    } else if (a == states.USStateIdx) {
        section.stateIdx = a;
        section.caption = QStringLiteral("Common Surveys For All U.S. Cities");
    } else if (a == states.UkStateIdx) {
        section.stateIdx = a;
        section.caption = QStringLiteral("Common Surveys For All U.K. Cities");
    } else if (a >= 0 && a < states.Count()) {
        section.stateIdx = a;
        const TStateDataRec state = states.GetDataRec(a);
        const QString name = ProperCase(state.name.Text());
        section.caption = state.code == 11 ? name + QStringLiteral(" Salary Surveys")
                                           : QStringLiteral("Surveys for the ") +
                                                 (state.canada ? QStringLiteral("Province") : QStringLiteral("State")) +
                                                 QStringLiteral(" of ") + name;
    } else {
        // No state record is read for a city without a state: its list is empty.
        section.caption = QStringLiteral("Salary Surveys");
        // Here stateIdx stays -1, and ReadSurveys then returns no entries.
        section.areaName = data.cities->FullAreaNamePtr(&city, false);
        return section;
    }
    section.areaName = states.GetDataRec(section.stateIdx).name.Text();
    return section;
}

QByteArray ReadSurveySection(const TMardoData& data, int stateIdx)
{
    const TStateDataRec state = data.states->GetDataRec(stateIdx);
    TMyFileStream file(DataPath(kSurveyFileName), fmOpenRead | fmShareDenyNone);
    // A section with no position or no length gives no bytes. Because the file is opened before
    // this test, a missing file still fails here.
    if (state.surveySeek < 0 || state.surveyLen <= 0)
        return {};
    // The sum is taken in 64 bits so that a large position plus length cannot overflow before it
    // is compared with the file size.
    if (int64_t(state.surveySeek) + state.surveyLen > file.Size())
        throw EReadError(QStringLiteral("Error reading from the file: ") + file.FFileName);
    return ReadingFile(file.FFileName, [&] {
        // The buffer is left uninitialised because ReadBuffer fills all surveyLen bytes.
        QByteArray bytes(state.surveyLen, Qt::Uninitialized);
        file.Seek(state.surveySeek, TSeekOrigin::soBeginning);
        file.ReadBuffer(bytes.data(), bytes.size());
        return bytes;
    });
}

QList<TSurveyEntry> ReadSurveys(const TMardoData& data, const TSurveySection& section)
{
    if (section.stateIdx < 0)
        return {};
    return SurveyRows(FillLinesBuf(ReadSurveySection(data, section.stateIdx)));
}

QString SurveysNotAvailable(const QString& areaName)
{
    return QStringLiteral("Surveys not available for ") + areaName + QStringLiteral(" at this time.");
}

QUrl SurveyWebAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // In strict mode, text with characters a URL may not hold is invalid rather than fixed up.
    QUrl url(trimmed, QUrl::StrictMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Other schemes, such as mail or file addresses, and addresses without a host give an empty
    // URL, which callers treat as no link.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url;
}
