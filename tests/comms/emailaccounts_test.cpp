/*
 * Tests the e-mail account store: how one account record is scrambled, encoded and decoded in the
 * current and the old size, which passwords fit a record, where the account file is looked for,
 * and how it is written. The fixture builds a TestFolder and gives its path to
 * UserFolderEnvironment, and every path the tests expect lies below that folder. Records builds
 * the expected file bytes with the same encoder the code under test uses. The file tests therefore
 * check record order, size and place, not the scrambling, which has a test of its own.
 */
#include "comms/emailaccounts.h"
#include "foundation/datafiles.h"
#include "foundation/settingskeys.h"
#include "support/testfolder.h"
#include "support/userfolderenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Builds a plain record from UTF-8 text, with each flag stored as 1 or 0, so the flags can be
// compared with 1 after decoding.
TEmailAccountRec Account(const char* name, const char* email, const char* server, const char* user,
                         const char* password, bool selected = false, bool auth = false)
{
    TEmailAccountRec rec;
    rec.displayName.Assign(QString::fromUtf8(name));
    rec.email.Assign(QString::fromUtf8(email));
    rec.server.Assign(QString::fromUtf8(server));
    rec.userName.Assign(QString::fromUtf8(user));
    rec.password.Assign(QString::fromUtf8(password));
    rec.selected = selected ? 1 : 0;
    rec.authRequired = auth ? 1 : 0;
    return rec;
}

// Joins the encoded records, each cut to recSize bytes; the 457-byte records from
// EncodeAccountRecord give 914 bytes for two.
QByteArray Records(const QList<TEmailAccountRec>& accounts, int recSize = kEmailAccountRecSize)
{
    QByteArray bytes;
    for (const TEmailAccountRec& rec : accounts)
        bytes += EncodeAccountRecord(rec).left(recSize);
    return bytes;
}

// The declaration order matters: folder is built before env so its path is ready for env's
// constructor, and env is destroyed first.
class AccountFile : public ::testing::Test {
protected:
    AccountFile() : env(folder.Path()) {}
    // The backup place where the tests expect the account file to be found first and to be
    // written.
    QString BackupFile() const { return folder.PathOf(QStringLiteral("data/Qel Brenmoor/backup/PL/info.ema")); }

    TestFolder folder;
    UserFolderEnvironment env;
};

TEST(AccountRecord, IsScrambledByteByByteWithTheFilesKeyStream)
{
    // The plain record: "Ann" (length 3), the rest of the name zeros, ...,
    // selected 1 and authentication 1 in the last two bytes. The key stream
    // of the format begins 9F BE B2 7B 76 AD 73 BE 4D A1 D9 28 CF 3C 33 D4
    // and ends (bytes 452 to 456) DD 23 45 0C 17.
    const QByteArray stored = EncodeAccountRecord(Account("Ann", "ann@x.example", "smtp.x.example", "", "", true, true));
    ASSERT_EQ(stored.size(), 457);
    EXPECT_EQ(stored.left(16).toHex(' ').toUpper(), QByteArray("9C FF DC 15 76 AD 73 BE 4D A1 D9 28 CF 3C 33 D4"));
    EXPECT_EQ(stored.mid(452).toHex(' ').toUpper(), QByteArray("DD 23 45 0D 16"));
    // Byte 101 is the address's length (13) under key byte 101.
    QByteArray plain = stored;
    // Scrambling works in place, and running it again on the stored bytes gives back the plain
    // record, whose text is then readable.
    ScrambleAccountRecord(plain.data(), int(plain.size()));
    EXPECT_EQ(plain.mid(101, 14), QByteArray("\x0D" "ann@x.example"));
    EXPECT_EQ(plain.mid(404, 1), QByteArray(1, '\0'));
}

TEST(AccountRecord, ReadsBothFormatsBack)
{
    // Accented letters, a port in the server name and punctuation in the password check that all
    // of this text survives encoding and decoding unchanged.
    const TEmailAccountRec rec = Account("Zoë Müller", "z@x.example", "mail.x.example:587", "zoe", "s3cret!", true, true);
    const TEmailAccountRec back = DecodeAccountRecord(EncodeAccountRecord(rec));
    EXPECT_EQ(back.displayName.Text(), QStringLiteral("Zoë Müller"));
    EXPECT_EQ(back.server.Text(), QStringLiteral("mail.x.example:587"));
    EXPECT_EQ(back.password.Text(), QStringLiteral("s3cret!"));
    EXPECT_EQ(back.selected, 1);
    EXPECT_EQ(back.authRequired, 1);
    // The old record is the same 456 bytes without the authentication flag.
    const TEmailAccountRec old = DecodeAccountRecord(EncodeAccountRecord(rec).left(kOldEmailAccountRecSize));
    EXPECT_EQ(old.userName.Text(), QStringLiteral("zoe"));
    EXPECT_EQ(old.selected, 1);
    EXPECT_EQ(old.authRequired, 0);
}

TEST(AccountRecord, RefusesPasswordsItCannotStoreAsTyped)
{
    // At most 50 characters fit. The accented letters and the euro sign fit while Cyrillic does
    // not, so the check is on whether each character can be stored, not only on the count. An
    // empty password fits.
    EXPECT_TRUE(PasswordFits(QString(50, QLatin1Char('p'))));
    EXPECT_FALSE(PasswordFits(QString(51, QLatin1Char('p'))));
    EXPECT_TRUE(PasswordFits(QStringLiteral("Grüße€")));
    EXPECT_FALSE(PasswordFits(QStringLiteral("пароль")));
    EXPECT_TRUE(PasswordFits(QString()));
}

TEST_F(AccountFile, ReadsEveryWholeRecordAndIgnoresAPartialOne)
{
    // Two whole records and one stray byte: the reader must keep the two and drop the partial
    // third.
    QByteArray bytes = Records({Account("Ann", "ann@x.example", "s", "u", "p"), Account("Bob", "bob@y.example", "s", "u", "p")});
    bytes += '\x55'; // 915 bytes
    folder.WriteFile(QStringLiteral("data/Qel Brenmoor/backup/PL/info.ema"), bytes);
    // Only the backup file exists, so it is found, and its name is in the new format.
    const TAccountFileLocation found = FindAccountFile();
    EXPECT_EQ(found.path, BackupFile());
    EXPECT_FALSE(found.oldFormat);
    TEmailAccounts accounts;
    ReadAccountFile(found, accounts);
    ASSERT_EQ(accounts.Count(), 2);
    // Index 1 holds the second record written, so records keep their file order.
    EXPECT_EQ(accounts.Rec(1)->displayName.Text(), QStringLiteral("Bob"));
}

TEST_F(AccountFile, IsLookedForInTheOrderOfThePlaces)
{
    const QByteArray one = Records({Account("Ann", "ann@x.example", "s", "u", "p")});
    // "EXE" in the paths of the cases is replaced by this base name of the running program.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const struct {
        const char* name;
        QStringList files;                 // below the test folder
        QList<std::pair<const TSetting<QString>*, const char*>> settings;
        const char* expected;              // below the test folder; "" for none
        bool oldFormat;
    } cases[] = {
        {"the backup folder before the program folder",
         {"data/Qel Brenmoor/backup/PL/info.ema", "program/info.ema"}, {}, "data/Qel Brenmoor/backup/PL/info.ema", false},
        {"the program folder, any letter case", {"program/INFO.EMA"}, {}, "program/INFO.EMA", false},
        {"the library's PL folder", {"lib/PL/info.ema"}, {{&Setting::Location, "lib"}}, "lib/PL/info.ema", false},
        {"not the library folder itself", {"lib/info.ema"}, {{&Setting::Location, "lib/"}}, "", false},
        {"a sibling program's folder", {"kwil/info.ema", "nubela/info.ema"},
         {{&Setting::KwilDir, "kwil"}, {&Setting::NubelaDir, "nubela"}}, "kwil/info.ema", false},
        {"the program's own \"1.ema\"", {"program/EXE1.ema"}, {}, "program/EXE1.ema", false},
        {"a sibling's \"1.ema\"", {"ravi/RavizAzi1.ema"}, {{&Setting::RavizAziDir, "ravi"}}, "ravi/RavizAzi1.ema", false},
        {"a new-format file before an old one", {"ravi/RavizAzi1.ema", "program/EXE.ema"},
         {{&Setting::RavizAziDir, "ravi"}}, "ravi/RavizAzi1.ema", false},
        {"an old file", {"durod/DurodAve.ema"}, {{&Setting::DurodAveDir, "durod"}}, "durod/DurodAve.ema", true},
        {"none", {}, {}, "", false},
    };
    // Each case starts from nothing. The earlier case's folders and program-folder files are
    // removed and all five location settings are cleared, since anything left over could be found
    // before this case's file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& top : {QStringLiteral("data"), QStringLiteral("lib"), QStringLiteral("kwil"),
                                   QStringLiteral("nubela"), QStringLiteral("ravi"), QStringLiteral("durod")})
            QDir(folder.PathOf(top)).removeRecursively();
        for (const QString& name : QDir(folder.ProgramFolder()).entryList(QDir::Files))
            QFile::remove(folder.ProgramFolder() + QLatin1Char('/') + name);
        for (const auto* setting : {&Setting::Location, &Setting::KwilDir, &Setting::NubelaDir, &Setting::RavizAziDir,
                                    &Setting::DurodAveDir})
            setting->Remove();
        // The files are written first, then the settings, each holding an absolute path below the
        // test folder.
        for (const QString& file : c.files)
            folder.WriteFile(QString(file).replace(QStringLiteral("EXE"), exe), one);
        for (const auto& [setting, value] : c.settings)
            setting->Write(folder.PathOf(QString::fromUtf8(value)));

        // The cases show the order of the places. The backup folder comes before the program
        // folder. The library is searched only in its PL subfolder, even with a trailing slash. A
        // name ending in "1.ema" is preferred to a plain ".ema", and only a plain ".ema" sets
        // oldFormat.
        const TAccountFileLocation found = FindAccountFile();
        const QString expected = QString::fromUtf8(c.expected).replace(QStringLiteral("EXE"), exe);
        // An empty expected path means no file is found, and FindAccountFile then returns an empty
        // path.
        EXPECT_EQ(found.path, expected.isEmpty() ? QString() : folder.PathOf(expected));
        EXPECT_EQ(found.oldFormat, c.oldFormat);
    }
}

TEST_F(AccountFile, IsWrittenWholeForItsUserOnly)
{
    TEmailAccounts accounts;
    accounts.Add(Account("Ann", "ann@x.example", "s", "u", "secret", true));
    accounts.Add(Account("Bob", "bob@y.example", "s", "u", ""));
    // WriteAccountFile returns the path it wrote. The content is exactly the records in list
    // order, with no header.
    EXPECT_EQ(WriteAccountFile(accounts), BackupFile());
    EXPECT_EQ(TestFolder::ReadFile(BackupFile()), Records({*accounts.Rec(0), *accounts.Rec(1)}));

    struct stat file{}, pl{};
    ASSERT_EQ(::stat(QFile::encodeName(BackupFile()).constData(), &file), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(BackupFile()).absolutePath()).constData(), &pl), 0);
    // Only the owner may read and write the file, and only the owner may enter the PL folder made
    // for it.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(pl.st_mode & 0777, 0700u);
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(BackupFile()).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("info.ema")});

    // No accounts: an empty file, not a missing one.
    TEmailAccounts none;
    // Writing an empty list replaces the file from the write above.
    WriteAccountFile(none);
    EXPECT_TRUE(TestFolder::ReadFile(BackupFile()).isEmpty());
}

TEST_F(AccountFile, AFailedWriteLeavesTheOldFileAndNamesIt)
{
    // A folder in the file's place cannot be replaced by the new file.
    QDir().mkpath(BackupFile() + QStringLiteral("/kept"));
    TEmailAccounts accounts;
    accounts.Add(Account("Ann", "ann@x.example", "s", "u", "p"));
    // The write must throw EFCreateError, and its message must start with the target path.
    try {
        WriteAccountFile(accounts);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error creating file: ") + BackupFile())) << e.what();
    }
    // The folder in the way is left as it was, and no new or temporary file is left in PL.
    EXPECT_TRUE(QFileInfo(BackupFile() + QStringLiteral("/kept")).isDir());
    EXPECT_EQ(QDir(QFileInfo(BackupFile()).absolutePath()).entryList(QDir::Files), QStringList());
}

// Letter case is ignored in both the file name and the "PL" folder name. With true the search goes
// into the PL subfolder, even when the folder path ends in a slash; with false only the folder
// itself is searched. An empty folder path gives an empty result.
TEST(AccountFileFolder, IsFoundWithAndWithoutATrailingSlashAndPL)
{
    TestFolder folder;
    folder.WriteFile(QStringLiteral("lib/Pl/INFO.ema"), "x");
    EXPECT_EQ(FindFileInFolder(folder.PathOf(QStringLiteral("lib")), QStringLiteral("info.ema"), true),
              folder.PathOf(QStringLiteral("lib/Pl/INFO.ema")));
    EXPECT_EQ(FindFileInFolder(folder.PathOf(QStringLiteral("lib/")), QStringLiteral("info.ema"), true),
              folder.PathOf(QStringLiteral("lib/Pl/INFO.ema")));
    EXPECT_EQ(FindFileInFolder(folder.PathOf(QStringLiteral("lib")), QStringLiteral("info.ema"), false), QString());
    EXPECT_EQ(FindFileInFolder(QString(), QStringLiteral("info.ema"), false), QString());
}

} // namespace
