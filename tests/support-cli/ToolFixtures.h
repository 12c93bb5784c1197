#pragma once

#include "store/NodeData.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace nw::test {

// Dates are stored as "yyyy\MM\dd", so their backslashes come out doubled in TSV.
QString tsvToday();
// One line of nwtool tree --tsv for an item made today; the caption as TSV writes it.
QString tsvRow(int id, int parent, int type, int icon, int encoded, bool isProtected, const QString& tsvCaption);
QStringList firstFields(const QStringList& tsvLines);
// The item's record as the package's Main.xml holds it; nullopt when it has none.
std::optional<TNodeData> storedRecord(const QString& packagePath, qint32 itemId);

// Bytes deflate cannot shrink, so a member of them takes its size on disk.
QByteArray noiseBytes(qsizetype size, quint32 seed);

// Sets the process's current folder for as long as it lives.
class CurrentFolderScope
{
public:
    explicit CurrentFolderScope(const QString& folder);
    ~CurrentFolderScope();
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    QString previous_;
};

// The last-write time archive fixtures give their files, to the second as entries keep it.
QDateTime archivedFileTime();
// Writes the file and dates it archivedFileTime(); false when either failed.
bool writeArchivedFile(const QString& path, const QByteArray& bytes);

} // namespace nw::test
