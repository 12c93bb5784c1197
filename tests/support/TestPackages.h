#pragma once

#include "store/AppSettings.h"
#include "store/ItemCreation.h"
#include "store/Package.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace nw::test {

// Package options with the format's own secrets, a backup folder that may or may not exist, and
// the given text-encoding mode.
PackageOptions packageOptions(const QString& backupFolder = {}, int language = 0);

// A new item through the same path the new item dialog takes.
TNodeData addItem(Package& package, const QString& caption, const QString& typeName = QStringLiteral("Document"),
                  qint32 parentId = 0, const QString& password = {});

// Writes the members as they stand into a package file (parts mode for names without folders),
// for fixtures that the store itself would never write.
void writeMembers(const QString& packagePath, const std::vector<std::pair<QString, QByteArray>>& members);

// One member of a package file, or an empty array.
QByteArray readMember(const QString& packagePath, const QString& memberName);

QByteArray fileBytes(const QString& path);

} // namespace nw::test
