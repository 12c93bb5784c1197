/*
 * Shared setup for nwtool command tests. makeFolders gives each test a fresh program folder and
 * work folder, and dropFolders must follow to delete them and clear any injected write failure.
 * Packages come either from the tool itself (makePackage, add) or are built straight through the
 * store when a test needs content the tool would not write (archiveFixture).
 */
#include "ToolTestCase.h"

#include "RequireOk.h"

#include "store/AppSettings.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "types/archive/ArchiveStorage.h"

#include <QDebug>

namespace nw::test {

bool ToolTestCase::makeFolders()
{
    program_ = std::make_unique<ProgramFolderScope>();
    work_ = std::make_unique<QTemporaryDir>();
    return program_->isValid() && work_->isValid();
}

void ToolTestCase::dropFolders()
{
    // -1 clears any write failure a test injected, so the next test writes normally.
    PackageArchive::failWritesAfterForTesting(-1);
    work_.reset();
    program_.reset();
}

QString ToolTestCase::makePackage(const QString& name)
{
    const ToolRun run = nwtool({QStringLiteral("new"), workFile(name)});
    if (run.exitCode != cli::ExitOk) {
        qWarning() << "nwtool new failed:" << run.err;
        return {};
    }
    // The tool is given the name without extension and creates the file with ".zxx" appended.
    return workFile(name + QStringLiteral(".zxx"));
}

int ToolTestCase::add(const QString& package, const QStringList& arguments)
{
    const ToolRun run = nwtool(QStringList{QStringLiteral("add"), package} + arguments);
    bool ok = false;
    // Success needs exit code ok, output that is just an integer apart from surrounding
    // whitespace, and nothing on stderr; any one missing gives -1.
    const int id = run.out.trimmed().toInt(&ok);
    if (run.exitCode != cli::ExitOk || !ok || !run.err.isEmpty()) {
        qWarning() << "nwtool add" << arguments << "gave" << run.exitCode << run.out << run.err;
        return -1;
    }
    return id;
}

QString ToolTestCase::archiveFixture(const QString& storedName, const QString& password)
{
    const QString source = workFile(QStringLiteral("archived.bin"));
    const QString other = workFile(QStringLiteral("other.bin"));
    // Both sources carry archivedFileTime(), so the entries' stored times are fixed and known to
    // the tests.
    if (!writeArchivedFile(source, archivedBytes()) || !writeArchivedFile(other, "other"))
        return {};
    const QString path = workFile(QStringLiteral("archive.zxx"));
    Package package(packageOptions());
    nw::test::requireOk(package.OpenPackage(path));
    // Items get IDs 1, 2 and 3 in the order added, and only the first takes the password.
    const TNodeData first = addItem(package, QStringLiteral("Files"), QStringLiteral("Archive"), 0, password);
    const TNodeData second = addItem(package, QStringLiteral("Other"), QStringLiteral("Archive"));
    addItem(package, QStringLiteral("Folder"), QStringLiteral("Folder/Directory"));
    ArchiveStorage storage(package);
    if (!storage.LoadPart().ok)
        return {};
    // The entry is built from the source file and renamed before storing, so its stored name can
    // differ from any name the tool would choose.
    std::optional<rArchive> entry = storage.newEntry(source, first.ItemID);
    if (!entry)
        return {};
    entry->FileName = storedName;
    if (!storage.files().storeFile(source, entry->ItemID).ok)
        return {};
    storage.AddRecord(*entry);
    // The second entry goes through the ordinary AddEntry path. The package is saved under its
    // path without extension.
    if (!storage.AddEntry(other, second.ItemID).ok || !package.SavePackage(withoutExtension(path)).ok)
        return {};
    return path;
}

} // namespace nw::test
