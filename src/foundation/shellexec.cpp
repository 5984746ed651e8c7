/*
 * Carries out the requests that shellexec.h declares. Documents, folders and web addresses reach
 * the desktop through OpenThroughDesktop, which gives them to an opener a test installed or to
 * xdg-open, started as a watched program. A refusal reaches the user through SayNotOpened: at once
 * for an installed opener, and only after xdg-open has ended for the desktop's. Help pages go
 * through ShowHelpPage, which checks that the file exists and then gives it to the installed
 * presenter or, lacking one, to OpenURL. FileTypeOpenCommand chains a MIME lookup, the desktop's
 * default-application answer, DesktopEntryPath and DesktopEntryCommand.
 */
#include "shellexec.h"

#include "datafiles.h"
#include "desktopdefaults.h"
#include "messagedialog.h"
#include "systemservices.h"
#include "watchedprogram.h"

#include "platform/filemanager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Empty until SetUrlOpener installs one; while it is empty, OpenThroughDesktop uses xdg-open.
TUrlOpener urlOpener;
// Empty until SetHelpPresenter installs one; while it is empty, help pages open like web
// addresses.
THelpPresenter helpPresenter;

void Inform(const QString& text)
{
    MessageDialog(QString(), text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

void SayNoBrowser()
{
    Inform(QStringLiteral("No program on this system opens web addresses.\n\nIf you have a browser, use ") +
           MakerWebAddress() + QStringLiteral(" to visit Qel's web site."));
}

// Tells the user that nothing on this system opens Target.
void SayNotOpened(const QUrl& target)
{
    // Anything that is not a local file, such as a web or mailto address, is reported as a missing
    // browser.
    if (!target.isLocalFile()) {
        SayNoBrowser();
        return;
    }
    const QString path = target.toLocalFile();
    Inform(QStringLiteral("No program on this system opens the ") +
           (QFileInfo(path).isDir() ? QStringLiteral("folder") : QStringLiteral("file")) + QStringLiteral(" \"") +
           path + QStringLiteral("\"."));
}

// Hands Url to the desktop's opener, xdg-open, run directly: whether a
// browser or file manager took it shows only in its exit status, which
// comes later; when it says no, the user is told.
void OpenThroughDesktop(const QUrl& url)
{
    // An installed opener answers at once, so the user is told before this returns.
    if (urlOpener) {
        if (!urlOpener(url))
            SayNotOpened(url);
        return;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        SayNotOpened(url);
        return;
    }
    // A local file goes to xdg-open as a plain path, and anything else as its fully encoded text.
    const QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    // The lambda holds its own copy of Url, so the message can still name it after this function
    // has returned.
    StartWatchedProgram(opener, {argument}, nullptr, [url](const TWatchedEnd& end) {
        if (!end.ok)
            SayNotOpened(url);
    });
}

// "https://...", "mailto:..." and the like: a scheme of two or more
// characters (a drive letter is one) before the first ":". A path has none.
bool IsAddress(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

void ShowHelpPage(const QString& path)
{
    // The presenter and OpenURL are only ever given a file that exists.
    if (!QFileInfo(path).isFile()) {
        ShowHelpTopicMissing(path);
        return;
    }
    if (helpPresenter)
        helpPresenter(path);
    else
        OpenURL(QUrl::fromLocalFile(path).toString());
}

// The file of a desktop entry: in the user's and then the system's
// "applications" folders, where "kde4-viewer.desktop" may also be
// "kde4/viewer.desktop".
QString DesktopEntryPath(const QString& id)
{
    // An id that holds a "/" or does not end in ".desktop" is never looked up, and the result is
    // empty.
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')))
        return {};
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString direct = folder + QLatin1Char('/') + id;
        if (QFileInfo(direct).isFile())
            return direct;
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            // A file at "kde4/viewer.desktop" gives "kde4-viewer.desktop" once its "/" is turned
            // into "-", so it matches that id.
            if (QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-')) == id)
                return path;
        }
    }
    return {};
}

} // namespace

int ShellExec(const QString& file, const QStringList& params, const QString& dir, const QString& verb)
{
    const QString target = file.trimmed();
    if (target.isEmpty())
        return seBlankFile;
    // Any verb other than "open", in any letter case, is refused before the file is even looked
    // at.
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return seNoAssociation;
    // An address is checked before the file, so text with a scheme never reaches QFileInfo.
    if (IsAddress(target)) {
        OpenThroughDesktop(QUrl(target));
        return seSucceeded;
    }
    const QFileInfo info(target);
    if (!info.exists())
        return seFileNotFound;
    if (info.isFile() && info.isExecutable()) {
        // A program that cannot be started is reported as access denied; its working folder is
        // Dir.
        return QProcess::startDetached(info.absoluteFilePath(), params, dir) ? seSucceeded : seAccessDenied;
    }
    // A file that is not executable, or a folder, opens with the desktop's default program.
    OpenThroughDesktop(QUrl::fromLocalFile(info.absoluteFilePath()));
    return seSucceeded;
}

QString DesktopEntryCommand(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Only keys under the "[Desktop Entry]" header count. Any other group, such as an
            // action's, switches reading off until that header comes again.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inEntry || equals < 0 || line.left(equals).trimmed() != QLatin1String("Exec"))
            continue;
        const QString raw = line.mid(equals + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash at the very end of the value is kept as it stands.
            if (raw[i] != QLatin1Char('\\') || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar next = raw[++i];
            // "\s" becomes a blank, and any other escaped character is kept without its backslash,
            // so "\\" gives one backslash.
            value += next == QLatin1Char('s')   ? QChar(u' ')
                     : next == QLatin1Char('n') ? QChar(u'\n')
                     : next == QLatin1Char('t') ? QChar(u'\t')
                     : next == QLatin1Char('r') ? QChar(u'\r')
                                                : next;
        }
        // The first Exec key in the group is the answer, even when its value is empty.
        return value;
    }
    return {};
}

bool OpenDocument(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    OpenThroughDesktop(QUrl::fromLocalFile(info.absoluteFilePath()));
    return true;
}

void ShowFileInFolder(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    ShowItemInFileManager(info.absoluteFilePath(), [folder](bool shown) {
        if (!shown)
            OpenDocument(folder);
    });
}

QString FileTypeOpenCommand(const QString& ext)
{
    QString suffix = ext.trimmed();
    // ".htm" and "htm" both end up as "htm", which is then matched by extension as "file.htm".
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    if (suffix.isEmpty())
        return {};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + suffix, QMimeDatabase::MatchExtension);
    // An extension that the database does not know gives its default type, which has no useful
    // application.
    if (!type.isValid() || type.isDefault())
        return {};
    // Asked once in the background: the first call for a type is answered
    // before the desktop has told.
    AskDefaultApplication(type.name());
    const QString entry = DesktopEntryPath(DefaultApplicationAnswer(type.name()).value_or(QString()));
    if (entry.isEmpty())
        return {};
    const QString command = DesktopEntryCommand(entry);
    // With Exec "viewer --new %U", the cut leaves "viewer --new". When there is no "%", indexOf
    // gives -1 and left keeps the whole command.
    return command.left(command.indexOf(QLatin1Char('%'))).trimmed();
}

void OpenURL(const QString& url)
{
    const QString text = url.trimmed();
    // Text without a scheme goes through fromUserInput, which can turn a bare host or a local path
    // into a full address.
    const QUrl address = IsAddress(text) ? QUrl(text) : QUrl::fromUserInput(text);
    // Blank or unparsable text never reaches the desktop; it is reported as a missing browser.
    if (address.isValid() && !address.isEmpty())
        OpenThroughDesktop(address);
    else
        SayNoBrowser();
}

QString HelpTopicPath(int ctx)
{
    return DataPath(QStringLiteral("help\\") + QString::number(ctx) + QStringLiteral(".html"));
}

void ShowHelpContext(int ctx)
{
    ShowHelpPage(HelpTopicPath(ctx));
}

QString LibraryHelpTopicPath(int ctx)
{
    return DataPath(QStringLiteral("pl\\help\\") + QString::number(ctx) + QStringLiteral(".html"));
}

void ShowLibraryHelpContext(int ctx)
{
    ShowHelpPage(LibraryHelpTopicPath(ctx));
}

void ShowHelpTopicMissing(const QString& page)
{
    MessageDialog(QString(), QStringLiteral("The help page ") + page + QStringLiteral(" is not installed."),
                  TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

void SetUrlOpener(TUrlOpener opener)
{
    urlOpener = std::move(opener);
}

void SetHelpPresenter(THelpPresenter presenter)
{
    helpPresenter = std::move(presenter);
}
