#pragma once
// The date of the area data: the countries file's header "mm/dd/yyyy",
// read by itself before the area database loads, so that start-up can show
// and check it first. Status bar, splash, reports and clipboard texts show
// it; it must equal the program's own data date.

#include <QDate>
#include <QString>

// The program's fixed data date, "mm/dd/yyyy".
extern const QString kProgramDataDate;

// Reads the header of the countries file in the program folder. A file that
// cannot be read raises the named file stream's error; a header that is no
// date raises ELoadMardoError with the damaged-file message naming the file.
QDate ReadDataFileDate();

// The data date of this run, set at start-up; invalid until then.
QDate DataDate();
void SetDataDate(const QDate& date);

// English month names whatever the user's locale: "October 01, 2017"
// ("mmmm dd, yyyy"), "October 1, 2017" ("mmmm d, yyyy"), "10/01/2017".
QString LongDateText(const QDate& date);
QString LongDateTextNoPad(const QDate& date);
QString NumericDateText(const QDate& date);
