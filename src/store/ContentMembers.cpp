#include "ContentMembers.h"

#include <QRegularExpression>

namespace nw {

namespace {

struct Pattern
{
    ContentMemberKind kind;
    QRegularExpression expression;
};

const QList<Pattern>& patterns()
{
    static const QList<Pattern> list{
        {ContentMemberKind::Rich, QRegularExpression(QStringLiteral(R"(^Rich[/\\]rch(\d{1,10})\.Mzx$)"))},
        {ContentMemberKind::Syn, QRegularExpression(QStringLiteral(R"(^Syn[/\\]syn(\d{1,10})\.syn$)"))},
        {ContentMemberKind::Spread, QRegularExpression(QStringLiteral(R"(^Spr[/\\]spr(\d{1,10})$)"))},
        {ContentMemberKind::Any, QRegularExpression(QStringLiteral(R"(^Cat[/\\]ct(\d{1,10})\.xml$)"))},
    };
    return list;
}

} // namespace

std::optional<qint32> itemIdOfContentMember(const QString& storedName, ContentMemberKind kind)
{
    for (const Pattern& pattern : patterns()) {
        if (kind != ContentMemberKind::Any && pattern.kind != kind)
            continue;
        const QRegularExpressionMatch match = pattern.expression.match(storedName);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint32 id = match.captured(1).toInt(&ok);
        return ok ? std::optional<qint32>(id) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace nw
