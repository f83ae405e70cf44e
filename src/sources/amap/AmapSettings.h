#pragma once

#include <QString>

// The user's AMap JavaScript API key and its security code, kept as amapKey and
// amapSecurityCode in section [services] of app/app.ini under the working
// folder. Read at the moment of use; a per-process value set here wins over the
// file (the simulator run sets one, as the simulator accepts any key). GUI
// thread only.
namespace AmapSettings {

QString amapKey();
QString amapSecurityCode();

// Both texts for this process, never saved; empty texts fall back to the file.
void setOverride(const QString &key, const QString &securityCode);
// The settings file to read; app/app.ini under the working folder unless set.
void setSettingsFile(const QString &path);

} // namespace AmapSettings
