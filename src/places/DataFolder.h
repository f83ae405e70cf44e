#pragma once

#include <QString>

// The per-user folder that holds the division list, without a trailing separator.
// Empty until resolveDataFolder() has run.
const QString &dataFolder();

// Works out the per-user data folder, creates its last level when missing and
// remembers it. Linux: $XDG_DATA_HOME/Quorvant, or ~/.local/share/Quorvant when
// that variable does not name a folder. Windows: %APPDATA%\Quorvant, or
// C:\Quorvant when APPDATA does not name a folder. Never fails; a folder that
// cannot be made simply leaves later readers without their files.
void resolveDataFolder();
