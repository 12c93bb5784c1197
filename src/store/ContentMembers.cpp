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
        {ContentMemberKind::Rich, QRegularExpression(QStringLiteral(R"(^Rich[/\\]rch([0-9]+)\.Mzx$)"))},
        {ContentMemberKind::Syn, QRegularExpression(QStringLiteral(R"(^Syn[/\\]syn([0-9]+)\.syn$)"))},
        {ContentMemberKind::Spread, QRegularExpression(QStringLiteral(R"(^Spr[/\\]spr([0-9]+)$)"))},
        {ContentMemberKind::Any, QRegularExpression(QStringLiteral(R"(^Cat[/\\]ct([0-9]+)\.xml$)"))},
    };
    return list;
}

// The digits of the ID when the name is a content member's.
QString idDigits(const QString& storedName, ContentMemberKind kind)
{
    for (const Pattern& pattern : patterns()) {
        if (kind != ContentMemberKind::Any && pattern.kind != kind)
            continue;
        const QRegularExpressionMatch match = pattern.expression.match(storedName);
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

std::optional<qint32> itemIdOfContentMember(const QString& storedName, ContentMemberKind kind)
{
    return validId(idDigits(storedName, kind));
}

QString outOfRangeContentMemberId(const QString& storedName)
{
    const QString digits = idDigits(storedName, ContentMemberKind::Any);
    return digits.isEmpty() || validId(digits) ? QString() : digits;
}

} // namespace nw
