/*
 * Builds and parses member names by registry formats holding one "%1". memberIdSpan splits the
 * format at "%1" into a prefix and a suffix. It matches these case-sensitively at both ends of the
 * name, with either slash between folders, and requires only ASCII digits between them. The ID
 * functions then keep just positive values that fit a qint32. idDigits tries every kind that has a
 * content format, and the first match wins.
 */
#include "ContentMembers.h"

#include "ItemKinds.h"

namespace nw {

namespace {

bool isFolderSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Letter case counts; a separator of the format takes either separator.
bool sameText(QStringView name, QLatin1String format)
{
    // The name must be at least as long as the format; memberIdSpan ensures this by requiring at
    // least one digit between prefix and suffix.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar wanted = format[i];
        if (name[i] != wanted && !(isFolderSeparator(wanted) && isFolderSeparator(name[i])))
            return false;
    }
    return true;
}

std::optional<qint32> validId(QStringView digits)
{
    bool ok = false;
    // toInt fails on overflow, so "2147483648" is refused, "0" parses but fails id > 0, and "007"
    // gives 7.
    const qint32 id = digits.toInt(&ok);
    return ok && id > 0 ? std::optional<qint32>(id) : std::nullopt;
}

// The digits of the ID when the name is a content member's.
QStringView idDigits(QStringView storedName)
{
    for (const ItemKind& kind : itemKinds()) {
        if (!kind.contentMember)
            continue;
        if (const std::optional<MemberIdSpan> span = memberIdSpan(kind.contentMember, storedName))
            return storedName.sliced(span->start, span->length);
    }
    return {};
}

} // namespace

QString memberNameOf(const char* format, qint32 id)
{
    return QString::fromLatin1(format).arg(id);
}

std::optional<MemberIdSpan> memberIdSpan(const char* format, QStringView name)
{
    const QLatin1String whole(format);
    // Only the first "%1" counts; a format without one never matches any name.
    const qsizetype at = whole.indexOf(QLatin1String("%1"));
    if (at < 0)
        return std::nullopt;
    const QLatin1String prefix = whole.left(at);
    const QLatin1String suffix = whole.sliced(at + 2);
    // Format "Syn\syn%1.syn" and name "Syn/syn12.syn" give a prefix of 7 characters and a suffix
    // of 4, so the length is 13 - 7 - 4 = 2 and the span is {7, 2}, holding "12".
    const qsizetype length = name.size() - prefix.size() - suffix.size();
    if (length < 1 || !sameText(name.left(prefix.size()), prefix) || !sameText(name.right(suffix.size()), suffix))
        return std::nullopt;
    for (const QChar c : name.sliced(prefix.size(), length)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return MemberIdSpan{prefix.size(), length};
}

std::optional<qint32> memberIdOf(const char* format, QStringView name)
{
    const std::optional<MemberIdSpan> span = memberIdSpan(format, name);
    return span ? validId(name.sliced(span->start, span->length)) : std::nullopt;
}

QString contentMemberName(qint32 type, qint32 itemId)
{
    const ItemKind* kind = itemKind(type);
    return kind && kind->contentMember ? memberNameOf(kind->contentMember, itemId) : QString();
}

std::optional<qint32> itemIdOfContentMember(const QString& storedName)
{
    return validId(idDigits(storedName));
}

std::optional<qint32> entryIdOfMember(const EntryMemberInfo& entries, const QString& storedName)
{
    return memberIdOf(entries.memberName, storedName);
}

QString outOfRangeContentMemberId(const QString& storedName)
{
    const QStringView digits = idDigits(storedName);
    // A matched span always holds at least one digit, so empty digits mean the name matched no
    // content format; valid IDs also give an empty text.
    return digits.isEmpty() || validId(digits) ? QString() : digits.toString();
}

} // namespace nw
