/*
 * Keeps the single contact record shared by the whole run, moves it to and from its fixed-size
 * file, and answers the report variables that print it. PersonalHeaderBytes and
 * PersonalHeaderFromBytes turn the 11 fields into 671 bytes of length-prefixed Windows-1252 slots
 * and back. LoadPersonalFile and WritePersonalFile pass those bytes through the file helpers and
 * update the shared PersonalHeader, PersonalDefaultFile and PersonalFileName together.
 * PersonalHeaderVariable answers a variable id through PersonalVariableText, which appends the
 * comma from PersonalFieldSeparator when a later field of the same printed line is filled.
 */
#include "report/personalheader.h"

#include "report/reportvariable.h"
#include "report/settingskeys.h"

#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/textformat.h"
#include "platform/cp1252.h"

#include <algorithm>

// The mask is padded with blanks to 27 characters, the length NormalizePhoneField trims back to;
// PhoneMaskTrimmed is the same text unpadded, for comparing against fields after TrimBlanks.
const QString PhoneMaskText = QStringLiteral("(   )    -").leftJustified(27, QLatin1Char(' '));
const QString PhoneMaskTrimmed = QStringLiteral("(   )    -");
const QString DefaultPersonalFileName = QStringLiteral("QEL.PRF");

TPersonalHeader PersonalHeader;
bool PersonalDefaultFile = true;
QString PersonalFileName = DefaultPersonalFileName;

namespace {

const QString kBackupSub = QStringLiteral("ZD");

QString TrimBlanks(const QString& s)
{
    return TrimLeadingSpaces(TrimTrailingSpaces(s));
}

// Index is not checked: callers keep it in 0..10 by testing the variable id range before
// subtracting 201.
const QString& Field(int index)
{
    return PersonalHeader.fields[size_t(index)];
}

// Filled for the separators and the phone lines: something besides blanks
// and the bare phone mask.
bool FieldFilled(int index)
{
    const QString trimmed = TrimBlanks(Field(index));
    return !trimmed.isEmpty() && trimmed != PhoneMaskTrimmed;
}

// The two runs of fields that print on one line each, in print order.
constexpr std::array<int, 6> kPersonGroup = {pfFirstName, pfLastName, pfTitle, pfPhone, pfFax, pfEMail};
constexpr std::array<int, 5> kCompanyGroup = {pfCompany, pfAddress, pfCity, pfState, pfZip};

// Finds Index in Group and reports through inGroup whether it was there, so the caller tries the
// company group only for a field the person group lacks. Example: pfTitle with only pfEMail filled
// after it gives true.
template <size_t N>
bool LaterFieldFilled(const std::array<int, N>& group, int index, bool& inGroup)
{
    const auto at = std::find(group.begin(), group.end(), index);
    inGroup = at != group.end();
    return inGroup && std::any_of(at + 1, group.end(), FieldFilled);
}

QString PersonalVariableText(int id, const QString& defaultText)
{
    // Variable 200 is the company name, or the caller's defaultText while the default file is in
    // use.
    if (id == 200)
        return PersonalDefaultFile ? defaultText : TrimBlanks(Field(pfCompany));
    if (id == 220)
        return BoolToTF(PersonalDefaultFile);
    if (id == 221)
        return PersonalFieldsEmpty() ? QString() : QStringLiteral("Questions Contact:");
    if (id < 201 || id > 211)
        return {};
    // Ids 201..211 map to field indexes 0..10, e.g. 205 gives 4, pfAddress.
    const int index = id - 201;
    const QString value = TrimBlanks(Field(index));
    // First name and ZIP come back without a separator; PersonalFieldSeparator gives ids 201 and
    // 208 none anyway. Phone and fax holding only the mask print nothing, and e-mail, last on its
    // line, never takes a comma.
    switch (index) {
    case pfFirstName:
    case pfZip: return value;
    case pfPhone:
        return value != PhoneMaskTrimmed ? QStringLiteral("Phone: ") + value + PersonalFieldSeparator(id) : QString();
    case pfFax:
        return value != PhoneMaskTrimmed ? QStringLiteral("FAX: ") + value + PersonalFieldSeparator(id) : QString();
    case pfEMail: return value.isEmpty() ? QString() : QStringLiteral("E-Mail: ") + value;
    default: return value + PersonalFieldSeparator(id);
    }
}

} // namespace

void TPersonalHeader::Set(int index, const QString& text)
{
    fields[size_t(index)] = OnOneLine(text.left(kPersonalFieldLength));
}

TPersonalHeader TPersonalHeader::Empty()
{
    return {};
}

TPersonalHeader TPersonalHeader::ClearedForEditing()
{
    TPersonalHeader header;
    header[pfPhone] = PhoneMaskText;
    header[pfFax] = PhoneMaskText;
    return header;
}

void ResetPersonalHeader()
{
    PersonalHeader = TPersonalHeader::Empty();
    PersonalDefaultFile = true;
    PersonalFileName = DefaultPersonalFileName;
}

// Each field takes 61 bytes: "Ann" becomes the length byte 3, the three characters, then 57 zero
// bytes. Windows-1252 has one byte per character, so the byte cut to 60 matches Set's character
// cut.
QByteArray PersonalHeaderBytes(const TPersonalHeader& header)
{
    QByteArray bytes;
    bytes.reserve(kPersonalFileSize);
    for (const QString& field : header.fields) {
        const QByteArray text = ToCp1252(field).left(kPersonalFieldLength);
        bytes.append(char(text.size()));
        bytes.append(text);
        bytes.append(QByteArray(kPersonalFieldLength - text.size(), '\0'));
    }
    return bytes;
}

std::optional<TPersonalHeader> PersonalHeaderFromBytes(const QByteArray& bytes)
{
    if (bytes.size() != kPersonalFileSize)
        return std::nullopt;
    TPersonalHeader header;
    for (int i = 0; i < kPersonalFieldCount; ++i) {
        const int at = i * kPersonalFieldBytes;
        // The uint8_t cast keeps a length byte above 127 from turning negative; a byte of 255
        // reads as 60 characters.
        const int length = std::min<int>(uint8_t(bytes[at]), kPersonalFieldLength);
        header.Set(i, FromCp1252(QByteArrayView(bytes).sliced(at + 1, length)));
    }
    return header;
}

bool LoadPersonalFile(const QString& fileName)
{
    // Read into a buffer of our own: a short file must not leave half a
    // header behind in the record.
    QByteArray bytes(kPersonalFileSize, '\0');
    // The block is read into the local buffer first, so a failed read leaves the record, the flag
    // and the file name unchanged.
    if (!ReadFileBlock(fileName, bytes.data(), kPersonalFileSize, 0))
        return false;
    // The optional always holds a value here, because bytes was created kPersonalFileSize long.
    PersonalHeader = *PersonalHeaderFromBytes(bytes);
    CheckDefaultPersonalFile(fileName);
    PersonalFileName = fileName;
    return true;
}

bool WritePersonalFile(const QString& fileName)
{
    const QByteArray bytes = PersonalHeaderBytes(PersonalHeader);
    if (!WriteFileBlock(fileName, bytes.constData(), kPersonalFileSize, 0))
        return false;
    PersonalFileName = fileName;
    // The backup is made only after a complete write, of the file now in use.
    BackupCopy(fileName, kBackupSub);
    return true;
}

bool SavePersonalFileAs(const QString& chosenName)
{
    QString name = chosenName;
    // Example: "`QEL.PRF" becomes "QEL.PRF" and lets the default file's name be written.
    const qsizetype tick = name.indexOf(QLatin1Char('`'));
    const bool overrideReadOnly = tick >= 0;
    if (overrideReadOnly)
        name.remove(tick, 1);
    CheckDefaultPersonalFile(name);
    bool written = false;
    if (PersonalDefaultFile && !overrideReadOnly)
        MessageDialog(QString(), QStringLiteral("QEL.PRF is a read-only file."), TMsgDlgType::mtInformation,
                      {TMsgDlgBtn::mbOK}, mrOk, 0);
    else
        written = WritePersonalFile(name);
    // With the tick, the flag keeps what CheckDefaultPersonalFile set, so a write over QEL.PRF
    // leaves it marked as the default file.
    if (!overrideReadOnly)
        PersonalDefaultFile = false;
    return written;
}

void CheckDefaultPersonalFile(const QString& fileName)
{
    // Both slash kinds count as folder separators; with neither, slash is -1 and the whole name is
    // compared. Example: "C:\dir/qel.prf" gives "QEL.PRF".
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    PersonalDefaultFile = fileName.mid(slash + 1).toUpper() == DefaultPersonalFileName;
}

void NormalizePhoneField(QString& field)
{
    // Trailing blanks are chopped only down to 27 characters. "(555) 123-4567" is 14 long and
    // kept; a 13-character entry becomes the mask.
    while (field.size() > PhoneMaskText.size() && field.endsWith(QLatin1Char(' ')))
        field.chop(1);
    if (TrimBlanks(field).isEmpty() || field.size() < 14)
        field = PhoneMaskText;
}

void NormalizePhoneFields(TPersonalHeader& header)
{
    NormalizePhoneField(header[pfPhone]);
    NormalizePhoneField(header[pfFax]);
}

bool PersonalFieldsEmpty()
{
    static const TCharSet brackets = CharSetOf("()-");
    return std::all_of(PersonalHeader.fields.begin(), PersonalHeader.fields.end(),
                       [](const QString& field) { return DeleteCharsAndTrim(field, brackets).isEmpty(); });
}

QString PersonalFieldSeparator(int id)
{
    // Ids 201 (first name), 208 (ZIP), 211 (e-mail) and ids outside 202..210 never take a comma.
    if (id < 202 || id > 210 || id == 208)
        return {};
    const int index = id - 201;
    if (!FieldFilled(index))
        return {};
    bool inGroup = false;
    // Example: id 204 is pfCompany, which the person group lacks, so the company group is tried; a
    // filled address after it gives ",".
    const bool later = LaterFieldFilled(kPersonGroup, index, inGroup) ||
                       (!inGroup && LaterFieldFilled(kCompanyGroup, index, inGroup));
    return later ? QStringLiteral(",") : QString();
}

TPersonalVariableAnswer PersonalHeaderVariable(int id, const QString& name, const QString& defaultText)
{
    // Ids outside 201..211 answer false here, and "NB" never counts as literal.
    if (name == QLatin1String("NB")) {
        // The stored length decides: a phone holding only the mask is set.
        const bool filled = id >= 201 && id <= 211 && !Field(id - 201).isEmpty();
        return {BoolToTF(filled), false};
    }
    // Only text the user typed is literal: id 200 with the default file returns the caller's
    // defaultText, and 220 and 221 return program text.
    const bool typed = (id == 200 && !PersonalDefaultFile) || (id >= 201 && id <= 211);
    return {TrimTrailingSpaces(PersonalVariableText(id, defaultText)), typed};
}

TPersonalVariableAnswer PersonalHeaderVariable(const TVariable& variable, const QString& defaultText)
{
    return PersonalHeaderVariable(variable.id, QString::fromLatin1(variable.name), defaultText);
}

void LoadPersonalFileSetting()
{
    // An empty setting means the default file.
    QString name = DefaultPersonalFileName;
    const QString stored = Setting::PersonalFile.ReadFrom(*SettingsRegistry);
    if (!stored.isEmpty())
        name = stored;
    PersonalHeader = TPersonalHeader::Empty();
    PersonalDefaultFile = true;
    PersonalFileName = name;
    // The default file is never read at start-up: the record stays empty.
    if (name == DefaultPersonalFileName)
        return;
    if (!LoadPersonalFile(name)) {
        // The warning has been shown; falling back to the default file keeps
        // it from coming back at every start.
        PersonalHeader = TPersonalHeader::Empty();
        PersonalFileName = DefaultPersonalFileName;
        PersonalDefaultFile = true;
    } else if (PersonalDefaultFile) {
        PersonalHeader = TPersonalHeader::Empty();
    }
}

bool SavePersonalFileSetting()
{
    Setting::PersonalFile.WriteTo(*SettingsRegistry, PersonalFileName);
    return true;
}
