// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quor {

// The folder beside the executable wins only when it exists as a directory. Otherwise the path is
// joined from QUOR_DATA_FROM_BIN and the name, and cleanPath folds its "." and ".." segments, so
// the answer reads as a plain path.
QString programDataFolder(const QString& programFolder, const QString& name) {
  const QDir program(programFolder);
  const QString beside = program.filePath(name);
  if (QFileInfo(beside).isDir()) return beside;
  return QDir::cleanPath(program.filePath(QStringLiteral(QUOR_DATA_FROM_BIN "/") + name));
}

QString programDataFolder(const QString& name) {
  return programDataFolder(QCoreApplication::applicationDirPath(), name);
}

}  // namespace quor
