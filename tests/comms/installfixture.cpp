/*
 * Builds the small test installation inside a TestFolder. It writes program, data, log and desktop
 * entry files with fixed modification times, executable where they stand for programs. It then
 * records the folders, proxy credentials and service key in settings and creates the registry keys
 * and values of varied kinds that the report and its file and registry log read. The path members
 * are filled first because the desktop entries embed them. The path case cache is cleared once the
 * files exist.
 */
#include "installfixture.h"

#include "comms/settingskeys.h"
#include "foundation/settingskeys.h"
#include "platform/pathcase.h"
#include "platform/registry.h"

#include <QDateTime>
#include <QFile>

// Kept as members so tests can check these values never show up in output, as the zip test does
// for the file and registry log.
const char* const InstallationFixture::kProxyPassword = "s3cret-proxy";
const char* const InstallationFixture::kServiceKey = "key-1234-abcd";

namespace {

// One modification time for every file unless a caller gives another, so any listing that shows
// times is the same on each run.
const QDateTime kChanged(QDate(2024, 3, 5), QTime(14, 7, 9));

// Writes the bytes under the folder and adds execute permission for owner, group and others when
// program is true. It then sets the modification time, which needs the file open, hence the
// read-write open.
void Write(const TestFolder& folder, const QString& relative, const QByteArray& bytes, bool program = false,
           const QDateTime& changed = kChanged)
{
    const QString path = folder.WriteFile(relative, bytes);
    QFile file(path);
    if (program)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(changed, QFileDevice::FileModificationTime);
}

// A minimal desktop entry. An empty exec leaves out the Exec line, giving an entry that starts
// nothing.
QByteArray DesktopEntry(const QString& exec)
{
    QByteArray entry = "[Desktop Entry]\nType=Application\nName=Program\n";
    if (!exec.isEmpty())
        entry += "Exec=" + exec.toUtf8() + "\n";
    return entry;
}

} // namespace

// Each path member builds on an earlier one. This works only because the header declares root
// before programs, and programs before the members built from it.
InstallationFixture::InstallationFixture(const TestFolder& folder)
    : root(folder.Path()), programs(root + QStringLiteral("/programs/Qel/")),
      zentrimo(programs + QStringLiteral("Zentrimo/")), setupLogs(programs + QStringLiteral("pl/")),
      library(root + QStringLiteral("/shared/Qel Duvizazo Raveriv/")), desktop(root + QStringLiteral("/desktop")),
      applications(root + QStringLiteral("/applications"))
{
    // A 1234-byte data file, all zero except its first 11 bytes. The report takes the program's
    // data date from this file, as the named pipe test shows by replacing it.
    QByteArray countries(1234, '\0');
    countries.replace(0, 11, QByteArray("\x0a" "10/01/2017"));
    // The program file gets execute bits and a modification time of its own.
    Write(folder, QStringLiteral("programs/Qel/Zentrimo/zentrimo"), "\x7f" "ELF\n", true,
          QDateTime(QDate(2023, 12, 31), QTime(0, 30, 5)));
    Write(folder, QStringLiteral("programs/Qel/Zentrimo/Veriduri.cry"), countries);
    Write(folder, QStringLiteral("programs/Qel/Zentrimo/readme.txt"), QByteArray(2048, 'r'));
    // An empty hidden file and a help subfolder give the program folder entries of more than one
    // kind.
    Write(folder, QStringLiteral("programs/Qel/Zentrimo/.hidden"), QByteArray());
    Write(folder, QStringLiteral("programs/Qel/Zentrimo/help/index.html"), "<html></html>");
    // The second program's folder holds only a settings file and no program file.
    Write(folder, QStringLiteral("programs/Qel/Kwil/kwil.ini"), "[Kwil]\nOn=1\n");
    Write(folder, QStringLiteral("programs/Qel/pl/setup log ZD.txt"), "ZD installed\n");
    Write(folder, QStringLiteral("programs/Qel/pl/setup.ZD.log"), "ZD installed (older log)\n");
    Write(folder, QStringLiteral("programs/Qel/pl/setup.PL.log"), "PL installed\n");
    // This log and the one in the library's pl folder share a file name but differ in content. The
    // zip and mail tests expect them as setup log DVD.txt and setup log DVD (2).txt.
    Write(folder, QStringLiteral("programs/Qel/pl/setup log DVD.txt"), "DVD of the programs\n");
    Write(folder, QStringLiteral("shared/Qel Duvizazo Raveriv/qel"), "\x7f" "ELF\n", true);
    Write(folder, QStringLiteral("shared/Qel Duvizazo Raveriv/PL/DataDate.txt"), "10/01/2017");
    Write(folder, QStringLiteral("shared/Qel Duvizazo Raveriv/PL/QelUpdate"), "\x7f" "ELF\n", true);
    // A one-million-byte file in a subfolder of the library.
    Write(folder, QStringLiteral("shared/Qel Duvizazo Raveriv/PL/sub/oes.dat"), QByteArray(1000000, 'o'));
    Write(folder, QStringLiteral("shared/Qel Duvizazo Raveriv/pl/setup log DVD.txt"), "DVD of the library\n\n");

    // Exec lines point into the program folder: one takes a field code after the program, and one
    // opens the help page through xdg-open. Of the next two entries, one has no Exec line and one
    // runs an unrelated command.
    Write(folder, QStringLiteral("desktop/Zentrimo.desktop"), DesktopEntry(zentrimo + QStringLiteral("zentrimo %F")));
    Write(folder, QStringLiteral("desktop/Zentrimo Help.desktop"),
          DesktopEntry(QStringLiteral("xdg-open ") + zentrimo + QStringLiteral("help/index.html")));
    Write(folder, QStringLiteral("desktop/Kwil.desktop"), DesktopEntry(QString()));
    Write(folder, QStringLiteral("desktop/Notes.desktop"), DesktopEntry(QStringLiteral("notes")));
    // The paths are quoted because the library folder name contains spaces. The update entry also
    // carries an argument after the quoted path.
    Write(folder, QStringLiteral("applications/Qel's Duvizazo Raveriv.desktop"),
          DesktopEntry(QLatin1Char('"') + library + QStringLiteral("qel\"")));
    Write(folder, QStringLiteral("applications/Qel Update.desktop"),
          DesktopEntry(QLatin1Char('"') + library + QStringLiteral("PL/QelUpdate\" --check")));
    // Cleared after the files exist, so path case lookups do not reuse results from before they
    // were written.
    ClearPathCaseCache();

    // Settings pointing at the folders made above, plus the proxy credentials and the service key.
    Setting::VeridUriDir.Write(zentrimo);
    Setting::KwilDir.Write(programs + QStringLiteral("Kwil"));
    Setting::Location.Write(library);
    Setting::ProxyUser.Write(QStringLiteral("ana"));
    Setting::ProxyPassword.Write(QLatin1String(kProxyPassword));
    Setting::ActivityServiceKey.Write(QLatin1String(kServiceKey));
    // Keys and values of several kinds: an empty string, a marker value, integers (one negative),
    // a float, binary data, strings with control characters and a 1200-character string.
    Registry platform;
    platform.OpenKey(PlatformKey.Path(), true);
    platform.WriteString(QStringLiteral("SMTPPassword"), QString());
    Registry maker;
    maker.OpenKey(MakerKeyPath(), true);
    maker.WriteString(QStringLiteral("Installed"), QStringLiteral("yes"));
    Registry program;
    program.OpenKey(ProgramKey.Path(), true);
    program.WriteInteger(QStringLiteral("Window Left"), 1);
    // Scrambled texts hold control characters.
    program.WriteString(QStringLiteral("Base City"), QStringLiteral(u"\u0001B\u001f\u00e9"));
    program.WriteString(QStringLiteral("Dest City"), QStringLiteral(u"\u007fx\u0085"));
    program.WriteInteger(QStringLiteral("Flags"), -1);
    program.WriteFloat(QStringLiteral("Ratio"), 1.5);
    program.WriteBinaryData(QStringLiteral("Scrambled"), QByteArray("\x01\xab", 2));
    program.WriteString(QStringLiteral("Notes"), QString(1200, QLatin1Char('n')));
    Registry deeper;
    // A subkey below the program key, whose one value is named as not visited.
    deeper.OpenKey(ProgramKey.Path() + QStringLiteral("\\Deep"), true);
    deeper.WriteString(QStringLiteral("Hidden"), QStringLiteral("not visited"));
    Registry sibling;
    // Opened with the same flag as the keys above and given no values.
    sibling.OpenKey(SiblingKey.Path(), true);
}
