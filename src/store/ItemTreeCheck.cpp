#include "ItemTreeCheck.h"

#include <unordered_map>
#include <unordered_set>

namespace nw {

namespace {

constexpr int listedAtMost = 20;

QString idList(const std::vector<qint32>& ids, const QString& separator)
{
    QStringList texts;
    for (size_t i = 0; i < ids.size() && i < size_t(listedAtMost); ++i)
        texts << QString::number(ids[i]);
    QString text = texts.join(separator);
    if (ids.size() > size_t(listedAtMost))
        text += QStringLiteral(" and %1 more").arg(ids.size() - size_t(listedAtMost));
    return text;
}

// Cycles among the unreachable items, each once, in the order of its first row. Walks up from
// every unreachable row; a walk ends at the top level, a missing parent, an item a walk has
// passed before, or an item met twice in this walk: a cycle.
std::vector<std::vector<qint32>> cyclesOfParents(const ItemIndex& index)
{
    std::unordered_map<qint32, qint32> parentOf;
    for (const ItemIndex::Row& row : index.rows())
        parentOf.emplace(row.id, row.parent);

    std::vector<std::vector<qint32>> cycles;
    std::unordered_set<qint32> passed;
    for (int rowNumber : index.unreachableRows()) {
        std::vector<qint32> walk;
        std::unordered_map<qint32, size_t> stepOf;
        for (qint32 id = index.rows()[size_t(rowNumber)].id; id != 0 && !passed.count(id);) {
            stepOf.emplace(id, walk.size());
            walk.push_back(id);
            const auto parent = parentOf.find(id);
            if (parent == parentOf.end())
                break;
            const qint32 next = parent->second;
            if (next == id)
                break; // a self-parent is reported on its own
            if (const auto seen = stepOf.find(next); seen != stepOf.end()) {
                std::vector<qint32> cycle(walk.begin() + qsizetype(seen->second), walk.end());
                cycle.push_back(next);
                cycles.push_back(std::move(cycle));
                break;
            }
            id = next;
        }
        passed.insert(walk.begin(), walk.end());
    }
    return cycles;
}

} // namespace

QStringList checkItemTree(const ItemIndex& index)
{
    QStringList problems;
    for (const ItemIndex::Row& row : index.rows()) {
        if (row.id == row.parent && row.id != 0)
            problems
                << QStringLiteral("Main.xml record %1: item %2 names itself as its parent").arg(row.xml).arg(row.id);
    }
    for (const std::vector<qint32>& cycle : cyclesOfParents(index))
        problems
            << QStringLiteral("Main.xml: items %1 form a cycle of parents").arg(idList(cycle, QStringLiteral(" -> ")));

    const std::vector<int>& unreachable = index.unreachableRows();
    if (!unreachable.empty()) {
        std::vector<qint32> ids;
        ids.reserve(unreachable.size());
        for (int rowNumber : unreachable)
            ids.push_back(index.rows()[size_t(rowNumber)].id);
        problems << QStringLiteral("Main.xml: %1 items cannot be reached from the top level: %2")
                        .arg(ids.size())
                        .arg(idList(ids, QStringLiteral(", ")));
    }
    return problems;
}

} // namespace nw
