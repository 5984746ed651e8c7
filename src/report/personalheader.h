#pragma once
// The user's own contact block for reports ("Questions Contact:" with name,
// title, company, address, phone, fax and e-mail): one record for the whole
// run, the ".prf" file it comes from, the "Personal File" setting that
// names that file, and the answers to the template variables 200 to 211,
// 220, 221 and "NB".

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

struct TVariable;

// The fields in their file order; a field's number (1..11) is its index + 1,
// and its variable id is 200 + that number.
enum TPersonalField : int {
    pfFirstName,
    pfLastName,
    pfTitle,
    pfCompany,
    pfAddress,
    pfCity,
    pfState,
    pfZip,
    pfPhone,
    pfFax,
    pfEMail,
};
constexpr int kPersonalFieldCount = 11;
// Each field is a length byte and 60 character bytes; the file is the 11
// fields and nothing else.
constexpr int kPersonalFieldLength = 60;
constexpr int kPersonalFieldBytes = kPersonalFieldLength + 1;
constexpr int kPersonalFileSize = kPersonalFieldCount * kPersonalFieldBytes;

// The phone and fax edits show this when no digit is typed: "(   )    -"
// followed by blanks to 27 characters.
extern const QString PhoneMaskText;
// The mask text trimmed: a phone or fax holding only this counts as empty.
extern const QString PhoneMaskTrimmed;
// The default header file, in the program's folder; the dialog never writes it.
extern const QString DefaultPersonalFileName;

struct TPersonalHeader {
    std::array<QString, kPersonalFieldCount> fields;

    QString& operator[](TPersonalField f) { return fields[f]; }
    // Sets field Index (0..10) as reports print it and its file keeps it:
    // at most 60 characters, every control character a blank (OnOneLine),
    // so a tab or line end pasted into a field never reaches the file.
    void Set(int index, const QString& text);
    const QString& operator[](TPersonalField f) const { return fields[f]; }
    bool operator==(const TPersonalHeader&) const = default;

    // Every field empty (the record at start-up).
    static TPersonalHeader Empty();
    // What "&Clear" leaves: phone and fax hold the mask text, the rest empty.
    static TPersonalHeader ClearedForEditing();
};

// The header in use, whether it is the default file (or none at all), and
// the name of the file in use.
extern TPersonalHeader PersonalHeader;
extern bool PersonalDefaultFile;
extern QString PersonalFileName;

// Back to the start of a run: empty record, default flag set, "QEL.PRF".
void ResetPersonalHeader();

// The 671 file bytes of a header (Windows-1252, unused bytes zero).
QByteArray PersonalHeaderBytes(const TPersonalHeader& header);
// The header in Bytes; none when Bytes is not 671 long. A length byte above
// 60 is taken as 60: a field never borrows its neighbour's bytes. Fields are
// set with Set, so control characters in a file read as blanks.
std::optional<TPersonalHeader> PersonalHeaderFromBytes(const QByteArray& bytes);

// Reads a header file into the record. On failure (the file is missing,
// shorter than 671 bytes, unreadable) the warning box names the file and
// the record, the flag and the file in use stay as they were; on success
// the flag is set by CheckDefaultPersonalFile and the file is in use.
bool LoadPersonalFile(const QString& fileName);
// Writes the record as the whole file (created when absent), beside the old
// file and put in its place when complete (WriteFileBlock). On success the
// file is in use and a backup copy goes to the "ZD" backup folder; on
// failure the warning box names the file and the reason, an older file
// stays as it was (a new one is not made) and nothing else changes.
bool WritePersonalFile(const QString& fileName);
// The "&Save" of the dialog once the user has chosen a name: the first "`"
// in the name is dropped and lets the default file's name through; without
// it, saving as QEL.PRF (in any folder) is refused with "QEL.PRF is a
// read-only file.", and at the end the default flag is cleared. True when
// the file was written.
bool SavePersonalFileAs(const QString& chosenName);

// Default flag := the name without its folder, upper-cased, is "QEL.PRF".
void CheckDefaultPersonalFile(const QString& fileName);

// "(   )    -" kept for a short phone: while longer than 27 characters and
// ending with a blank, one blank goes; then a field that is blank or
// shorter than 14 characters becomes the mask text.
void NormalizePhoneField(QString& field);
// Phone and fax normalized as the dialog expects them.
void NormalizePhoneFields(TPersonalHeader& header);

// True when every field is empty once "(", ")" and "-" are deleted and the
// blanks trimmed (a phone holding only the mask is empty).
bool PersonalFieldsEmpty();
// "," after field (id - 200) when a later field of its group is filled:
// (first name, last name, title, phone, fax, e-mail) and (company, address,
// city, state, ZIP). Only for 202..207, 209 and 210, and only when the field
// itself is filled; else empty.
QString PersonalFieldSeparator(int id);

// A header variable's value. Literal is set when the text holds what the
// user typed: the report must print it as it stands, never read it as
// template commands.
struct TPersonalVariableAnswer {
    QString text;
    bool literal = false;
};

// The value of variable Name/Id from the record. defaultText answers 200
// while the default file is in use (the report screens pass their own).
TPersonalVariableAnswer PersonalHeaderVariable(int id, const QString& name, const QString& defaultText = QString());
TPersonalVariableAnswer PersonalHeaderVariable(const TVariable& variable, const QString& defaultText = QString());

// The settings procedures, run with the program's settings key open.
// At start-up a header file that cannot be read is reported once and the
// default file takes its place, so the next start does not complain again.
void LoadPersonalFileSetting();
bool SavePersonalFileSetting();
