/*
 * These tests cover the personal header file and the shared record built on it. They check the
 * 671-byte layout of 11 fields of 61 bytes, reading and writing with a backup copy, and the
 * warning boxes for failures. They also check the test for the program's own QEL.PRF, phone
 * normalization, the answers the record gives to report variables, and the file named in the
 * settings at start-up. The record, file in use and default flag are globals: the HeaderFolder
 * fixture resets them and routes files, settings and boxes into a test folder. The fixture-less
 * variable tests reset the record themselves.
 */
#include "headerfolder.h"

#include "report/reportvariable.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Covers a letter outside ASCII (ë), a sign that Windows-1252 holds but Latin-1 does not (€), a
// field filled to its 60 characters, and the phone mask.
TPersonalHeader SampleHeader()
{
    TPersonalHeader h;
    h[pfFirstName] = QStringLiteral("Zoë");
    h[pfLastName] = QStringLiteral("Lee");
    h[pfCompany] = QStringLiteral("Acme Pay € Co");
    h[pfAddress] = QString(60, QLatin1Char('A'));
    h[pfPhone] = PhoneMaskText;
    h[pfEMail] = QStringLiteral("zoe@acme.example");
    return h;
}

class HeaderFile : public testing::Test {
protected:
    HeaderFolder f;
};

TEST_F(HeaderFile, IsElevenFieldsOfLengthAndSixtyBytesInWindows1252)
{
    const QByteArray bytes = PersonalHeaderBytes(SampleHeader());
    // 671 is 11 fields times 61 bytes, and field n starts at n*61. So index 2 (the empty title)
    // starts at 122, and index 8 holds the phone mask.
    ASSERT_EQ(bytes.size(), 671);
    EXPECT_EQ(bytes.left(61), FieldBytes("Zo\xEB"));
    // ë and € each take one byte, so each length byte equals the character count.
    EXPECT_EQ(bytes.mid(3 * 61, 61), FieldBytes("Acme Pay \x80 Co"));
    EXPECT_EQ(bytes.mid(4 * 61, 61), FieldBytes(QByteArray(60, 'A')));
    EXPECT_EQ(bytes.mid(2 * 61, 61), FieldBytes(""));
    EXPECT_EQ(bytes.mid(8 * 61, 61), FieldBytes("(   )    -                 "));
}

TEST_F(HeaderFile, RoundTripsThroughTheFileAndLeavesABackupCopy)
{
    PersonalHeader = SampleHeader();
    const QString name = f.folder.PathOf(QStringLiteral("mine.prf"));
    // A successful write also makes the written file the one in use.
    ASSERT_TRUE(WritePersonalFile(name));
    EXPECT_EQ(QFileInfo(name).size(), 671);
    EXPECT_EQ(PersonalFileName, name);
    EXPECT_EQ(TestFolder::ReadFile(f.BackupOf(QStringLiteral("mine.prf"))), TestFolder::ReadFile(name));

    // Resetting first ensures the equality below comes from the load, not from the record left by
    // the write.
    ResetPersonalHeader();
    ASSERT_TRUE(LoadPersonalFile(name));
    EXPECT_EQ(PersonalHeader, SampleHeader());
    EXPECT_EQ(PersonalFileName, name);
    EXPECT_FALSE(PersonalDefaultFile);
    EXPECT_TRUE(f.presenter.Boxes().isEmpty());
}

TEST_F(HeaderFile, LengthBytesAboveSixtyReadSixtyAndLeaveTheNextFieldAlone)
{
    // A length byte of 255 over 60 bytes of text: only 60 are read, and the next field is still
    // taken from offset 61.
    QByteArray bytes = FieldBytes(QByteArray(60, 'x'), 255) + FieldBytes("Lee");
    bytes += QByteArray(671 - bytes.size(), '\0');
    const std::optional<TPersonalHeader> header = PersonalHeaderFromBytes(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ((*header)[pfFirstName], QString(60, QLatin1Char('x')));
    EXPECT_EQ((*header)[pfLastName], QStringLiteral("Lee"));
    // One byte short of 671 and the whole parse fails.
    EXPECT_FALSE(PersonalHeaderFromBytes(bytes.left(670)));
}

// A read that fails shows the warning box and changes nothing.
TEST_F(HeaderFile, AFailedReadKeepsTheRecordAndTheFileInUse)
{
    struct Case {
        const char* what;
        QString path;
        const char* message;
    };
    // 61 + 609 = 670 bytes, one short of a full file.
    const QString shortFile = f.folder.WriteFile(QStringLiteral("short.prf"), FieldBytes("Bob") + QByteArray(609, 'z'));
    const Case cases[] = {
        {"shorter than 671 bytes", shortFile, "Error reading data from file: "},
        {"missing", f.folder.PathOf(QStringLiteral("none.prf")), "Error opening file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // State is set before each case so that its survival proves the failed load touched
        // nothing.
        PersonalHeader = SampleHeader();
        PersonalDefaultFile = true;
        PersonalFileName = QStringLiteral("before.prf");
        const qsizetype boxes = f.presenter.Boxes().size();
        EXPECT_FALSE(LoadPersonalFile(c.path));
        EXPECT_EQ(PersonalHeader, SampleHeader());
        EXPECT_EQ(PersonalFileName, QStringLiteral("before.prf"));
        EXPECT_TRUE(PersonalDefaultFile);
        ASSERT_EQ(f.presenter.Boxes().size(), boxes + 1);
        EXPECT_EQ(f.presenter.Boxes().last().message, QString::fromLatin1(c.message) + c.path);
    }
}

TEST_F(HeaderFile, AFailedWriteKeepsTheFileInUse)
{
    PersonalHeader = SampleHeader();
    PersonalFileName = QStringLiteral("before.prf");
    const QString folderAsFile = f.folder.PathOf(QStringLiteral("taken.prf"));
    // A directory at the file's path makes the open fail.
    QDir().mkpath(folderAsFile);
    EXPECT_FALSE(WritePersonalFile(folderAsFile));
    EXPECT_EQ(f.presenter.Messages(), QStringList{QStringLiteral("Error opening file: ") + folderAsFile});
    EXPECT_EQ(f.presenter.Boxes().constFirst().type, TMsgDlgType::mtWarning);

    // A file that cannot be created at all gets the same box, with the
    // system's reason.
    const QString inMissingFolder = f.folder.PathOf(QStringLiteral("no/such/folder.prf"));
    EXPECT_FALSE(WritePersonalFile(inMissingFolder));
    EXPECT_EQ(f.presenter.Messages().last(),
              QStringLiteral("Error creating file: ") + inMissingFolder + QStringLiteral(".  No such file or directory"));
    EXPECT_EQ(PersonalFileName, QStringLiteral("before.prf"));
    // Neither failure creates the backup folder.
    EXPECT_FALSE(QDir(f.BackupOf(QString())).exists());
}

// Print shows a control character in a field as a blank; the record holds
// the blank from the moment the field is set, so the file never holds the
// character and a file that does reads it as a blank.
TEST_F(HeaderFile, ControlCharactersBecomeBlanksWhenAFieldIsSet)
{
    // CR and LF each become a blank, so two blanks sit between the lines, and 0x85 shows that C1
    // controls count too. The 62-character case keeps the first 60 characters, with the tab turned
    // to a blank at position 60.
    const struct {
        const char* what;
        QString set;
        QString held;
    } cases[] = {
        {"tab", QStringLiteral("Ann\tLee"), QStringLiteral("Ann Lee")},
        {"line end", QStringLiteral("Main St\r\nSuite 4"), QStringLiteral("Main St  Suite 4")},
        {"start of heading and delete", QStringLiteral("A\x01" "B\x7F" "C"), QStringLiteral("A B C")},
        {"a C1 control", QStringLiteral("x") + QChar(0x85) + QStringLiteral("y"), QStringLiteral("x y")},
        {"longer than the field", QString(59, QLatin1Char('a')) + QStringLiteral("\tbc"), QString(59, QLatin1Char('a')) + QLatin1Char(' ')},
        {"plain text", QStringLiteral("Zoë"), QStringLiteral("Zoë")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPersonalHeader header;
        header.Set(pfCompany, c.set);
        EXPECT_EQ(header[pfCompany], c.held);
        const QByteArray bytes = PersonalHeaderBytes(header);
        // Searches from the company field's first text byte to the end, so neither that field nor
        // any later field may hold the controls.
        for (const char control : {'\t', '\r', '\n', '\x01', '\x7F'})
            EXPECT_FALSE(bytes.mid(pfCompany * kPersonalFieldBytes + 1).contains(control));
    }

    // A file written with them (by an earlier version) reads them as blanks.
    QByteArray bytes = FieldBytes("Ann\tLee") + FieldBytes("\x01" "B\x7F");
    bytes += QByteArray(kPersonalFileSize - bytes.size(), '\0');
    const QString old = f.folder.WriteFile(QStringLiteral("old.prf"), bytes);
    ASSERT_TRUE(LoadPersonalFile(old));
    EXPECT_EQ(PersonalHeader[pfFirstName], QStringLiteral("Ann Lee"));
    EXPECT_EQ(PersonalHeader[pfLastName], QStringLiteral(" B "));
}

TEST_F(HeaderFile, SavingAsTheDefaultFileIsRefusedUnlessTheNameHoldsABacktick)
{
    PersonalHeader = SampleHeader();
    const QString defaultFile = f.folder.PathOf(QStringLiteral("elsewhere/qel.prf"));
    QDir().mkpath(QFileInfo(defaultFile).absolutePath());
    PersonalDefaultFile = true;
    // Saving to a name that is the program's file is refused with a box. The flag ends false and
    // the file in use becomes DefaultPersonalFileName.
    SavePersonalFileAs(defaultFile);
    EXPECT_EQ(f.presenter.Messages(), QStringList{QStringLiteral("QEL.PRF is a read-only file.")});
    EXPECT_FALSE(QFileInfo::exists(defaultFile));
    EXPECT_FALSE(PersonalDefaultFile);
    EXPECT_EQ(PersonalFileName, DefaultPersonalFileName);

    // With a back-tick in the name, the file is written as qel.prf itself (671 bytes there), the
    // file in use becomes that path, and no new box appears.
    SavePersonalFileAs(f.folder.PathOf(QStringLiteral("elsewhere/qel`.prf")));
    EXPECT_EQ(f.presenter.Boxes().size(), 1);
    EXPECT_EQ(QFileInfo(defaultFile).size(), 671);
    EXPECT_EQ(PersonalFileName, defaultFile);
    EXPECT_TRUE(PersonalDefaultFile) << "the back-tick keeps the flag as the name set it";

    const QString own = f.folder.PathOf(QStringLiteral("own.prf"));
    // An ordinary name saves and clears the flag.
    SavePersonalFileAs(own);
    EXPECT_EQ(QFileInfo(own).size(), 671);
    EXPECT_EQ(PersonalFileName, own);
    EXPECT_FALSE(PersonalDefaultFile);
}

TEST(PersonalHeaderDefaults, TheDefaultFileIsQelPrfInAnyFolderAndCase)
{
    // The name counts in any case and after either kind of separator. A longer extension, a prefix
    // or an empty name does not.
    const struct {
        const char* name;
        bool isDefault;
    } cases[] = {{"QEL.PRF", true},       {"/a/b/qel.prf", true}, {"C:\\Prog\\Qel.Prf", true},
                 {"/a/QEL.PRF.bak", false}, {"/a/myqel.prf", false}, {"", false}};
    for (const auto& c : cases) {
        // Starting from the opposite value makes each case prove that the check sets the flag,
        // whichever way it goes.
        PersonalDefaultFile = !c.isDefault;
        CheckDefaultPersonalFile(QString::fromLatin1(c.name));
        EXPECT_EQ(PersonalDefaultFile, c.isDefault) << c.name;
    }
}

TEST(PersonalHeaderDefaults, PhoneFieldsShorterThanANumberBecomeTheMask)
{
    // The full phone "(555) 123-4567" has 14 characters, and one fewer gives the mask. Blanks past
    // the 27th character are dropped: 14 characters plus 20 blanks become 27, and the 32-character
    // extension loses its one trailing blank.
    const struct {
        QString field;
        QString normalized;
    } cases[] = {
        {QString(), PhoneMaskText},
        {QStringLiteral("    "), PhoneMaskText},
        {QStringLiteral("(555) 123-456"), PhoneMaskText},
        {QStringLiteral("(555) 123-4567"), QStringLiteral("(555) 123-4567")},
        {PhoneMaskText + QStringLiteral("   "), PhoneMaskText},
        {QStringLiteral("(555) 123-4567 ext. 12345678901 "), QStringLiteral("(555) 123-4567 ext. 12345678901")},
        {QStringLiteral("(555) 123-4567") + QString(20, QLatin1Char(' ')), QStringLiteral("(555) 123-4567") + QString(13, QLatin1Char(' '))},
    };
    for (const auto& c : cases) {
        QString field = c.field;
        NormalizePhoneField(field);
        EXPECT_EQ(field, c.normalized) << c.field.toStdString();
    }
}

// The record behind each group of variable cases.
TPersonalHeader Scenario(char which)
{
    TPersonalHeader h;
    switch (which) {
    case 'A': // a full person line up to the phone, a company line without ZIP
        h[pfFirstName] = QStringLiteral("Ann");
        // Blanks around the last name and company check that the answers trim them.
        h[pfLastName] = QStringLiteral(" Lee ");
        h[pfCompany] = QStringLiteral("Acme ");
        h[pfAddress] = QStringLiteral("1 Main St");
        h[pfCity] = QStringLiteral("Springfield");
        h[pfState] = QStringLiteral("IL");
        h[pfPhone] = QStringLiteral("(555) 123-4567") + QString(13, QLatin1Char(' '));
        h[pfFax] = PhoneMaskText;
        break;
    case 'D': // title and e-mail after a masked phone; state and ZIP only
        h[pfLastName] = QStringLiteral("Lee");
        h[pfTitle] = QStringLiteral("Director");
        h[pfState] = QStringLiteral("IL");
        h[pfZip] = QStringLiteral("62701");
        h[pfPhone] = PhoneMaskText;
        h[pfEMail] = QStringLiteral("lee@x.example");
        break;
    case 'M': // only the masks: no contact block
        h[pfPhone] = PhoneMaskText;
        h[pfFax] = PhoneMaskText;
        break;
    default: // 'N': a new installation
        break;
    }
    return h;
}

TEST(PersonalHeaderVariables, AnswerFromTheRecord)
{
    struct Case {
        char scenario;
        bool defaultFile;
        const char* name;
        int id;
        const char* expected;
        bool literal;
    };
    // For 'A', 202 trims the last name and adds a comma because the phone follows, while 207 has
    // no comma since the ZIP is empty. With the name "NB" the answer is T or F: for example, 203
    // with the title empty gives F.
    const Case cases[] = {
        {'A', false, "", 200, "Acme", true},
        {'A', false, "", 201, "Ann", true},
        {'A', false, "", 202, "Lee,", true},          // the phone follows in the group
        {'A', false, "", 203, "", true},              // empty: no separator
        {'A', false, "", 204, "Acme,", true},
        {'A', false, "", 205, "1 Main St,", true},
        {'A', false, "", 206, "Springfield,", true},
        {'A', false, "", 207, "IL", true},            // no ZIP after the state
        {'A', false, "", 208, "", true},
        {'A', false, "", 209, "Phone: (555) 123-4567", true},   // fax only the mask, no e-mail
        {'A', false, "", 210, "", true},
        {'A', false, "", 211, "", true},
        {'A', false, "", 220, "F", false},
        {'A', false, "", 221, "Questions Contact:", false},
        {'A', false, "", 212, "", false},
        {'A', false, "", 999, "", false},
        {'A', false, "NB", 201, "T", false},
        {'A', false, "NB", 202, "T", false},
        {'A', false, "NB", 203, "F", false},
        {'A', false, "NB", 204, "T", false},
        {'A', false, "NB", 205, "T", false},
        {'A', false, "NB", 206, "T", false},
        {'A', false, "NB", 207, "T", false},
        {'A', false, "NB", 208, "F", false},
        {'A', false, "NB", 209, "T", false},
        {'A', false, "NB", 210, "T", false},          // the mask is stored, so it counts
        {'A', false, "NB", 211, "F", false},
        {'A', false, "NB", 200, "F", false},
        {'A', false, "NB", 212, "F", false},
        {'A', true, "", 200, "Default Co", false},    // the default file answers the host's text
        {'A', true, "", 220, "T", false},
        {'D', false, "", 202, "Lee,", true},
        {'D', false, "", 203, "Director,", true},     // the e-mail follows
        {'D', false, "", 204, "", true},
        {'D', false, "", 207, "IL,", true},           // the ZIP follows
        {'D', false, "", 208, "62701", true},
        {'D', false, "", 209, "", true},              // only the mask
        {'D', false, "", 210, "FAX:", true},          // an empty fax from a file, trailing blank gone
        {'D', false, "", 211, "E-Mail: lee@x.example", true},
        {'D', false, "NB", 209, "T", false},
        {'M', false, "", 221, "", false},
        {'M', false, "", 209, "", true},
        {'N', true, "", 200, "Default Co", false},
        {'N', true, "", 209, "Phone:", true},
        {'N', true, "", 220, "T", false},
        {'N', true, "", 221, "", false},
        {'N', true, "NB", 209, "F", false},
    };
    for (const Case& c : cases) {
        PersonalHeader = Scenario(c.scenario);
        PersonalDefaultFile = c.defaultFile;
        // The third argument is the host's text, which 200 answers whenever the default file is in
        // use, as in the 'N' and default 'A' cases.
        const TPersonalVariableAnswer answer =
            PersonalHeaderVariable(c.id, QString::fromLatin1(c.name), QStringLiteral("Default Co"));
        EXPECT_EQ(answer.text, QString::fromLatin1(c.expected)) << c.scenario << ' ' << c.name << c.id;
        EXPECT_EQ(answer.literal, c.literal) << c.scenario << ' ' << c.name << c.id;
    }
    // These tests have no fixture, so they reset the shared record themselves for the tests after
    // them.
    ResetPersonalHeader();
}

TEST(PersonalHeaderVariables, AreAnsweredForATemplateVariable)
{
    PersonalHeader = Scenario('A');
    PersonalDefaultFile = false;
    TVariable v;
    v.name = "NB";
    v.id = 203;
    // The TVariable overload answers from its name and id, just as the two-argument form does.
    EXPECT_EQ(PersonalHeaderVariable(v).text, QStringLiteral("F"));
    v.name.clear();
    v.id = 204;
    EXPECT_EQ(PersonalHeaderVariable(v).text, QStringLiteral("Acme,"));
    ResetPersonalHeader();
}

class HeaderSetting : public testing::Test {
protected:
    QString WriteHeaderFile(const QString& relative)
    {
        TPersonalHeader h;
        h[pfFirstName] = QStringLiteral("Ann");
        return f.folder.WriteFile(relative, PersonalHeaderBytes(h));
    }
    HeaderFolder f;
};

TEST_F(HeaderSetting, ANewInstallationPrintsNoContactBlock)
{
    // With no setting stored, start-up uses the program's file, and the record gives no contact
    // block (221 empty, 220 T).
    LoadPersonalFileSetting();
    EXPECT_EQ(PersonalFileName, QStringLiteral("QEL.PRF"));
    EXPECT_EQ(PersonalHeaderVariable(221, QString()).text, QString());
    EXPECT_EQ(PersonalHeaderVariable(220, QString()).text, QStringLiteral("T"));
    EXPECT_TRUE(SavePersonalFileSetting());
    EXPECT_EQ(f.settings.ReadString(QStringLiteral("Personal File")), QStringLiteral("QEL.PRF"));
    EXPECT_TRUE(f.presenter.Boxes().isEmpty());
}

TEST_F(HeaderSetting, TheFileInUseComesBackAtTheNextStart)
{
    const QString own = WriteHeaderFile(QStringLiteral("own.prf"));
    // The setting "Personal File" names the file to load at start-up.
    f.settings.WriteString(QStringLiteral("Personal File"), own);
    LoadPersonalFileSetting();
    EXPECT_EQ(PersonalHeader[pfFirstName], QStringLiteral("Ann"));
    EXPECT_FALSE(PersonalDefaultFile);
    EXPECT_EQ(PersonalFileName, own);
    SavePersonalFileSetting();
    EXPECT_EQ(f.settings.ReadString(QStringLiteral("Personal File")), own);
}

TEST_F(HeaderSetting, TheDefaultFileNamedByItsPathStartsEmpty)
{
    const QString defaultFile = WriteHeaderFile(QStringLiteral("program/QEL.PRF"));
    // A full path, an empty value and the bare name all mean the program's file. That file is not
    // read, so the record comes back empty although the file holds a first name, and the left-over
    // city is cleared too.
    for (const QString& stored : {defaultFile, QString(), QStringLiteral("QEL.PRF")}) {
        f.settings.WriteString(QStringLiteral("Personal File"), stored);
        PersonalHeader[pfCity] = QStringLiteral("left over");
        LoadPersonalFileSetting();
        EXPECT_EQ(PersonalHeader, TPersonalHeader::Empty()) << stored.toStdString();
        EXPECT_TRUE(PersonalDefaultFile);
    }
    EXPECT_TRUE(f.presenter.Boxes().isEmpty());
}

TEST_F(HeaderSetting, AMissingFileWarnsOnceAndTheDefaultTakesItsPlace)
{
    const QString gone = f.folder.PathOf(QStringLiteral("gone.prf"));
    f.settings.WriteString(QStringLiteral("Personal File"), gone);
    LoadPersonalFileSetting();
    EXPECT_EQ(f.presenter.Messages(), QStringList{QStringLiteral("Error opening file: ") + gone});
    EXPECT_EQ(PersonalHeader, TPersonalHeader::Empty());
    EXPECT_TRUE(PersonalDefaultFile);
    // Saving after the failed load stores the program's file name, so the next start opens nothing
    // that can fail.
    SavePersonalFileSetting();
    LoadPersonalFileSetting();
    EXPECT_EQ(f.presenter.Boxes().size(), 1) << "the next start is quiet";
    EXPECT_EQ(PersonalFileName, QStringLiteral("QEL.PRF"));
}

TEST_F(HeaderSetting, AShortFileAtStartUpIsReportedOnceToo)
{
    // 100 bytes, well under 671.
    const QString shortFile = f.folder.WriteFile(QStringLiteral("short.prf"), QByteArray(100, '\3'));
    f.settings.WriteString(QStringLiteral("Personal File"), shortFile);
    LoadPersonalFileSetting();
    SavePersonalFileSetting();
    LoadPersonalFileSetting();
    EXPECT_EQ(f.presenter.Messages(), QStringList{QStringLiteral("Error reading data from file: ") + shortFile});
    EXPECT_EQ(PersonalHeader, TPersonalHeader::Empty());
}

} // namespace

namespace {

TEST(DefaultPersonalFile, BesideTheProgramIsAnEmptyHeader)
{
    // Reads the QEL.PRF kept in the program's folder, not a copy in the test folder.
    const QByteArray bytes = TestFolder::ReadFile(QStringLiteral(ZENTRIMO_PROGRAM_DIR "/QEL.PRF"));
    const std::optional<TPersonalHeader> header = PersonalHeaderFromBytes(bytes);
    // The size in the message separates a file that is too short from one with the wrong content.
    ASSERT_TRUE(header) << "size " << bytes.size();
    EXPECT_EQ(*header, TPersonalHeader::Empty());
}

} // namespace
