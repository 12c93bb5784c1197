#include "ContentMembers.h"

#include "ItemKinds.h"

#include <QRegularExpression>

#include <map>

namespace nw {

namespace {

const QList<QRegularExpression>& patterns()
{
    static const QList<QRegularExpression> list = [] {
        QList<QRegularExpression> compiled;
        for (const ItemKind& kind : itemKinds()) {
            if (kind.contentMemberPattern)
                compiled << QRegularExpression(QString::fromLatin1(kind.contentMemberPattern));
        }
        return compiled;
    }();
    return list;
}

// The digits of the ID when the name is a content member's.
QString idDigits(const QString& storedName)
{
    for (const QRegularExpression& pattern : patterns()) {
        const QRegularExpressionMatch match = pattern.match(storedName);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

std::optional<qint32> validId(const QString& digits)
{
    bool ok = false;
    const qint32 id = digits.toInt(&ok);
    return ok && id > 0 ? std::optional<qint32>(id) : std::nullopt;
}

} // namespace

std::optional<qint32> itemIdOfContentMember(const QString& storedName)
{
    return validId(idDigits(storedName));
}

std::optional<qint32> entryIdOfMember(const EntryMemberInfo& entries, const QString& storedName)
{
    // Asked once per member of a package: each pattern is compiled once.
    thread_local std::map<const char*, QRegularExpression> compiled;
    auto found = compiled.find(entries.memberPattern);
    if (found == compiled.end())
        found = compiled.emplace(entries.memberPattern, QRegularExpression(QString::fromLatin1(entries.memberPattern)))
                    .first;
    const QRegularExpressionMatch match = found->second.match(storedName);
    return match.hasMatch() ? validId(match.captured(1)) : std::nullopt;
}

QString outOfRangeContentMemberId(const QString& storedName)
{
    const QString digits = idDigits(storedName);
    return digits.isEmpty() || validId(digits) ? QString() : digits;
}

} // namespace nw
