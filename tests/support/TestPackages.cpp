/*
 * Builds and inspects packages for tests: options carrying the format's default password and pass
 * phrase, items made through the store's own creation call, and direct reads and writes of single
 * members that bypass Package. Each member helper opens its own PackageArchive on the file path,
 * so it sees only what has been saved to disk.
 */
#include "TestPackages.h"

#include "store/PackageArchive.h"

#include <QFile>

namespace nw::test {

PackageOptions packageOptions(const QString& backupFolder, int language)
{
    PackageOptions options;
    options.packagePassword = AppSettings::defaultPackagePassword();
    options.passPhrase = AppSettings::defaultPassPhrase();
    options.language = language;
    options.backupFolder = backupFolder;
    return options;
}

TNodeData addItem(Package& package, const QString& caption, const QString& typeName, qint32 parentId,
                  const QString& password)
{
    NewItemRequest request;
    request.caption = caption;
    request.typeName = typeName;
    request.parentId = parentId;
    request.password = password;
    // A failure is only printed as a warning, not a test failure, and the caller still gets
    // created.data.
    const CreatedItem created = createItem(package, request);
    if (!created.ok)
        qWarning("the test item could not be created: %s", qPrintable(created.error));
    return created.data;
}

void writeMembers(const QString& packagePath, const std::vector<std::pair<QString, QByteArray>>& members)
{
    PackageArchive archive(packagePath, AppSettings::defaultPackagePassword());
    archive.SelectZipMode(ZipMode::Members);
    std::vector<MemberWrite> writes;
    for (const auto& [name, bytes] : members)
        writes.push_back({name, bytes});
    archive.writeMembers(writes);
}

QByteArray readMember(const QString& packagePath, const QString& memberName)
{
    PackageArchive archive(packagePath, AppSettings::defaultPackagePassword());
    archive.SelectZipMode(ZipMode::Members);
    // A missing or unreadable member gives an empty array, the same as a member that is empty.
    return archive.readMember(memberName).value_or(QByteArray());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace nw::test
