#pragma once
// Per-user folders that stand in for the Windows special folders.

#include <QString>

// The user's application-data folder: $XDG_DATA_HOME (default
// ~/.local/share), with a trailing "/". Empty when it cannot be determined.
QString UserAppDataFolder();

// The user's configuration folder: $XDG_CONFIG_HOME (default ~/.config),
// with a trailing "/". Empty when it cannot be determined.
QString UserConfigFolder();

// The user's documents folder ($XDG_DOCUMENTS_DIR, by default ~/Documents)
// when it exists, else the home folder; with a trailing "/". Where the user's
// own files are offered to be opened and saved first.
QString UserDocumentsFolder();

// The per-user temporary folder for files shared with the maker's other
// programs, exports and the single-instance lock: $XDG_RUNTIME_DIR/QEL/ when
// XDG_RUNTIME_DIR is set, else "QEL-<user>/" under the system temporary
// folder, created with mode 0700. A folder there that is not a real folder
// owned by this user with no access for others is refused (empty result),
// so nothing is ever written where another user could read or replace it.
QString UserTempFolder();

// Makes Folder with mode 0700 when it is missing, and accepts it only when it
// is a real folder (not a link) owned by this user that nobody else can
// enter: the test every private folder of the program passes.
bool PrivateFolderReady(const QString& folder);
