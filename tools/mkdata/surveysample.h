#pragma once
// The sample salary-survey file "VeridUri.sva": a list of invented surveys
// (titles, publishers and web addresses under the ".example" domain) for
// every state and province, for the United States and Canada as a whole
// and for the United Kingdom. Its writer follows the file layout on its own.

#include "layoutwriters.h"

#include <QString>
#include <vector>

namespace mkdata {

struct Survey {
    QString title;
    QString publisher;
    QString address; // empty: the entry's text ends after the publisher
};

// One section: each entry is a 4-byte entry number, a length byte and the
// text "title;publisher;address" in Windows-1252.
QByteArray SurveySectionBytes(const std::vector<Survey>& surveys, uint32_t firstNumber = 1);

// The sample surveys of every state record; sets each record's surveySeek
// and surveyLen and returns the file's bytes.
QByteArray BuildSurveyFile(std::vector<State>& states, const QString& dataDate);

} // namespace mkdata
