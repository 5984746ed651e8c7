#pragma once
// Starting programs, opening documents and web pages, and context help.
// Programs start through QProcess with an argument list, never through a
// shell; documents, folders and web addresses open through the desktop's
// opener, xdg-open. Whether the desktop could open them is known only a few
// seconds later (watchedprogram.h): when it could not, the user is told
// then, without the caller waiting for it.

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

// Results of ShellExec, by the values of the Windows shell: above 32 is
// success.
enum ShellExecResult : int {
    seBlankFile = 0,
    seFileNotFound = 2,
    seAccessDenied = 5,
    seNoAssociation = 31,
    seSucceeded = 42,
};

// Starts File: an executable file runs with Params as its arguments in the
// working folder Dir (the current folder when empty); any other file, a
// folder or a web address opens with the desktop's default program (Params
// then unused; seSucceeded once it is being opened). Verb is empty or
// "open"; the desktop offers no other verb. Returns seBlankFile without
// doing anything when File is blank.
int ShellExec(const QString& file, const QStringList& params, const QString& dir, const QString& verb = QString());

// Opens the file or folder Path with the desktop's default program for it,
// never running it, whatever its permissions. False when it does not exist;
// when the desktop has no program for it, the user is told.
bool OpenDocument(const QString& path);

// Shows the file Path in the desktop's file manager, selected, where the
// file manager offers that; otherwise opens its folder.
void ShowFileInFolder(const QString& path);

// The value of "Exec" in the "[Desktop Entry]" group of the desktop entry
// (".desktop" file) Path, with the escapes of string values undone; empty
// when there is none or the file cannot be read.
QString DesktopEntryCommand(const QString& path);

// The command that the desktop's default application for files of type Ext
// (".htm" or "htm", any letter case) is started with: the file type's MIME
// type, its default application as "xdg-mime query default" names it, and
// the Exec line of that application's desktop entry, cut before its first
// "%" and trimmed. Empty when any of these is missing or fails, and while
// the desktop has not answered: the first call for a type asks it in the
// background (desktopdefaults.h), never waiting for it.
QString FileTypeOpenCommand(const QString& ext);

// Opens a web address in the user's browser. When the desktop cannot open
// it, an information box says so and names the maker's web address (for a
// local file, names the file). No drive is ever searched for a browser
// program.
void OpenURL(const QString& url);

// Shows help topic Ctx: the program folder's page "help/<Ctx>.html" in the
// program's help window. ShowLibraryHelpContext does the same for the data
// library's pages in "pl/help/". A page that is not there is said to be
// missing. Neither changes the process's current folder.
void ShowHelpContext(int ctx);
void ShowLibraryHelpContext(int ctx);
QString HelpTopicPath(int ctx);
QString LibraryHelpTopicPath(int ctx);
// The information box for a help page that is not installed.
void ShowHelpTopicMissing(const QString& page);

// What shows a help page (an existing HTML file): the program installs its
// help window; without one the page opens like a web address.
using THelpPresenter = std::function<void(const QString& page)>;
void SetHelpPresenter(THelpPresenter presenter);

// What opens documents and web addresses; xdg-open unless a test installed
// its own, which answers at once whether it opened Url (an empty function
// restores the desktop's).
using TUrlOpener = std::function<bool(const QUrl& url)>;
void SetUrlOpener(TUrlOpener opener);
