#pragma once
// Per-user folders that stand in for the Windows special folders.

#include <QString>

// The user's application-data folder: $XDG_DATA_HOME (default
// ~/.local/share), with a trailing "/". Empty when it cannot be determined.
QString UserAppDataFolder();

// The user's configuration folder: $XDG_CONFIG_HOME (default ~/.config),
// with a trailing "/". Empty when it cannot be determined.
QString UserConfigFolder();
