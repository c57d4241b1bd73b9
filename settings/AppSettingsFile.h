// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSettings>
#include <QString>
#include <memory>

namespace quor {

inline constexpr const char* kSettingsOrganisation = "Nerovane";
inline constexpr const char* kSettingsApplication = "Quor Generator";

// Opens the application's settings store. On Linux the INI file
// "Nerovane/Quor Generator.conf" in the user's configuration folder, looked up afresh at every
// call so that XDG_CONFIG_HOME set while the program runs is honoured; on Windows the
// registry through QSettings' native store.
std::unique_ptr<QSettings> openApplicationSettings();

// The file path (Linux) or registry path (Windows) that openApplicationSettings uses.
QString applicationSettingsPath();

// False when something other than a regular file has the settings file's name (a FIFO, a
// device, a socket, a folder): its open could block for ever or read without end, so it is
// neither read nor written. Looked at without opening it.
bool applicationSettingsFileUsable();

}  // namespace quor
