#pragma once
// The messages of the maker's usage-activity service: the usage record sent
// by SaveOmbrantActivity and the service's answer, with their XML form
// inside a SOAP 1.2 envelope (soapenvelope.h).
//
// A text or array property remembers whether it was assigned: only an
// assigned one is written (an assigned empty text is written empty), and
// reading a received record marks the properties that were present.
// Numbers, Booleans and the date-time have no such mark and are always
// written. Properties are written in the order they are declared here, as
// elements named exactly like them in the service's namespace.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// A value with the mark of whether it was ever assigned.
template <typename T> class TSpecified {
public:
    TSpecified& operator=(T value)
    {
        value_ = std::move(value);
        specified_ = true;
        return *this;
    }
    const T& operator()() const { return value_; }
    bool Specified() const { return specified_; }

private:
    T value_ {};
    bool specified_ = false;
};

using ArrayOfString = QStringList;

// The usage record.
struct OmbrantActivity {
    TSpecified<QString> OmbrantCode; // the account identity's program code
    TSpecified<QString> ScreenName; // the screen that posted the lines
    TSpecified<QString> LicenseCode; // the account identity's customer code
    TSpecified<QString> QelAccountId; // the account identity's account number
    QDateTime UsageDateTime; // when the lines were sent
    TSpecified<ArrayOfString> Parameters; // the name=value lines
};

// The service's answer (its first element is spelled "Sucess").
struct ActionResult {
    bool Sucess = false;
    TSpecified<QString> ErrorMessage;
};

// The operation's name, SOAP action and parameter elements.
inline constexpr char kSaveOmbrantActivity[] = "SaveOmbrantActivity";

// The request envelope: SaveOmbrantActivity in ServiceNamespace holding
// "ombrantActivity" (the record) and "authorizationId" (the access key),
// the key last.
QByteArray SaveOmbrantActivityRequest(
    const OmbrantActivity& ombrantActivity, const QString& authorizationId, const QString& serviceNamespace);

// The answer: SaveOmbrantActivityResponse holding SaveOmbrantActivityResult.
// A fault raises ESoapFault, anything malformed ESoapError.
ActionResult ReadSaveOmbrantActivityAnswer(const QByteArray& answer);

// A date-time as xs:dateTime: "yyyy-MM-ddThh:mm:ss.zzz" with the offset
// from UTC ("+hh:mm"), whatever the locale. An invalid one is the type's
// least value, "0001-01-01T00:00:00".
QString XsDateTime(const QDateTime& dateTime);
