#pragma once

#include "CliTestSupport.h"
#include "TestPackages.h"
#include "ToolFixtures.h"
#include "ToolRun.h"

#include "cli/Command.h"

#include <QTemporaryDir>

#include <memory>

namespace nw::test {

// What the tests of nwtool's commands share: a program folder of their own (settings, backups),
// a work folder for packages and files, and the packages several commands' tests start from.
class ToolTestCase
{
protected:
    // Fresh folders for one test; false when one cannot be made.
    bool makeFolders();
    // Drops the folders and any write failure a test asked for.
    void dropFolders();

    QString workFile(const QString& name) const { return work_->filePath(name); }
    // A new package made by the tool; empty when that failed.
    QString makePackage(const QString& name = QStringLiteral("p"));
    // Adds through the tool and gives the ID it printed, or -1.
    int add(const QString& package, const QStringList& arguments);
    // Archive items 1 (with the password, when one is given) and 2 holding entries 1 and 2, and a
    // folder 3; entry 1 holds archivedBytes() under the stored name. Built by the store, so the
    // name can be one the tool would never store. Empty when that failed.
    QString archiveFixture(const QString& storedName, const QString& password = {});
    static QByteArray archivedBytes() { return QByteArrayLiteral("stored\tbytes\r\n\0end"); }

    std::unique_ptr<ProgramFolderScope> program_;
    std::unique_ptr<QTemporaryDir> work_;
};

} // namespace nw::test
