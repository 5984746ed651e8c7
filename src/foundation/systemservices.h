#pragma once
// What the program asks of the system besides files: its own folder and
// version, the parent process, administrator rights, screen scaling, and the
// program folder recorded for the maker's other programs.

#include <QString>
#include <sys/types.h>

// The executable's folder with a trailing "/". Raises Exception with the
// system's message followed by ": Could not get module filename" when the
// executable's path cannot be read.
QString ModuleFolder();

// Writes the program folder (DataPath, with its trailing "/") as the string
// value ValueName under the current user's platform key, but only
// when that value does not exist yet. Every failure is ignored.
void RecordDataFolder(const QString& valueName);

// The version of an executable as "major.minor.release.build". Linux
// executables carry no version resource: the program's own executable
// answers with the version it was built as, every other file "0.0.0.0".
QString VersionText(const QString& fileName);

// The Windows family tests that callers ask: every system the program runs
// on counts as the NT family with the newer product information.
bool IsWinNT();
bool HasGetProductInfo();

// Administrator rights: IsAdmin is true for root and for members of the
// administrators' groups (sudo, wheel, admin) whether or not they are
// elevated; IsUserAdmin only when the process runs with root rights.
bool IsAdmin();
bool IsUserAdmin();

// The full path of the executable that started process Pid; empty when Pid
// or its parent cannot be found or read.
QString ParentProcessPath(pid_t pid);
QString OwnParentProcessPath();

// X times Dpi over 96, rounded to the nearest integer, halves to the even one.
int ScaleByDpiAt(int x, int dpi);
// Qt lays out in 96-dpi pixels and scales them to the screen itself, so the
// program's own scaling is by 96: ScaleByDpi(x) is x.
int ScaleByDpi(int x);

// The maker's web address: the setting "WebSiteURL", else its default
// (foundation/settingskeys.h).
QString MakerWebAddress();

// The download address that the folder searches hand to the folder finder
// as its download link; set by the main window, empty until then.
QString DownloadAddress();
void SetDownloadAddress(const QString& address);
