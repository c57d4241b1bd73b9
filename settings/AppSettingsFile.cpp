// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSettingsFile.h"

#include <QStandardPaths>
#include <filesystem>

namespace quor {

#ifdef Q_OS_WIN

std::unique_ptr<QSettings> openApplicationSettings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     kSettingsOrganisation, kSettingsApplication);
}

// A temporary QSettings is built only to ask it for its fileName.
QString applicationSettingsPath() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganisation,
                   kSettingsApplication)
      .fileName();
}

// On Windows the native store is not checked for a file type.
bool applicationSettingsFileUsable() {
  return true;
}

#else

QString applicationSettingsPath() {
  // QSettings resolves its default folders once per process; this lookup reads the
  // environment every time.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return folder + "/" + kSettingsOrganisation + "/" + kSettingsApplication + ".conf";
}

std::unique_ptr<QSettings> openApplicationSettings() {
  // Reads and writes INI text at the path looked up on this call.
  return std::make_unique<QSettings>(applicationSettingsPath(), QSettings::IniFormat);
}

bool applicationSettingsFileUsable() {
  // A failed status is not reported. Its type is then none, which exists treats as absent, so the
  // file counts as usable.
  std::error_code unknown;
  const auto status =
      std::filesystem::status(applicationSettingsPath().toStdString(), unknown);
  // A missing file is usable because the store creates it on write; an existing one must be a
  // regular file.
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

#endif

}  // namespace quor
