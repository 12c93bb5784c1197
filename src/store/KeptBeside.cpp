/*
 * Holds the nwKept element of a record as an ordered vector of key and value pairs. readFrom
 * decodes children marked as Base64, and writeTo rebuilds the element, choosing plain text or
 * Base64 for each value. The accessors touch only the vector, so changes reach the record only
 * through writeTo.
 */
#include "KeptBeside.h"

#include "Base64.h"

#include <algorithm>

namespace nw {

namespace {

constexpr const char* encodingAttribute = "encoding";
constexpr const char* base64Encoding = "base64";

// For example "Room 4" is kept as text, while " Room", "é" or a value with a line break goes to
// Base64.
bool storedAsText(const QString& value)
{
    if (value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' ')))
        return false;
    return std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

} // namespace

KeptBeside KeptBeside::readFrom(pugi::xml_node record)
{
    KeptBeside kept;
    const pugi::xml_node element = record.child(elementName);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // Comments and text between the elements are skipped.
        if (child.type() != pugi::node_element)
            continue;
        const QString key = QString::fromUtf8(child.name());
        const QString text = QString::fromUtf8(child.child_value());
        // Any other value of the attribute, or none, reads the text as it stands.
        const bool encoded = QLatin1String(child.attribute(encodingAttribute).value()) == QLatin1String(base64Encoding);
        kept.values_.emplace_back(key, encoded ? QString::fromUtf8(base64Bytes(text)) : text);
    }
    return kept;
}

void KeptBeside::writeTo(pugi::xml_node record) const
{
    // Removes every nwKept child, not only the first, so the record ends with at most one.
    while (pugi::xml_node old = record.child(elementName))
        record.remove_child(old);
    if (values_.empty())
        return;
    pugi::xml_node element = record.append_child(elementName);
    for (const auto& [key, value] : values_) {
        pugi::xml_node child = element.append_child(key.toUtf8().constData());
        // An empty value leaves an empty element, which readFrom reads back as an empty string, so
        // empty values survive a round trip.
        if (value.isEmpty())
            continue;
        if (storedAsText(value)) {
            child.text().set(value.toUtf8().constData());
        } else {
            child.append_attribute(encodingAttribute).set_value(base64Encoding);
            child.text().set(base64TextForm(value.toUtf8()).toUtf8().constData());
        }
    }
}

QString KeptBeside::value(QStringView key) const
{
    const auto found =
        std::find_if(values_.begin(), values_.end(), [&](const auto& each) { return each.first == key; });
    return found == values_.end() ? QString() : found->second;
}

QStringList KeptBeside::values(QStringView key) const
{
    QStringList found;
    for (const auto& [each, value] : values_) {
        if (each == key)
            found << value;
    }
    return found;
}

bool KeptBeside::contains(QStringView key) const
{
    return std::any_of(values_.begin(), values_.end(), [&](const auto& each) { return each.first == key; });
}

void KeptBeside::set(const QString& key, const QString& value)
{
    setValues(key, value.isEmpty() ? QStringList() : QStringList{value});
}

void KeptBeside::setValues(const QString& key, const QStringList& values)
{
    // An invalid key asserts in debug builds and is otherwise ignored.
    Q_ASSERT(isValidKey(key));
    if (!isValidKey(key))
        return;
    // A key keeps its place among the others, so that rewriting one value reorders nothing.
    auto at = std::find_if(values_.begin(), values_.end(), [&](const auto& each) { return each.first == key; });
    // When the key is absent, the position is the end, so its new values are appended.
    const auto position = at - values_.begin();
    remove(key);
    // Because remove has shrunk the vector, the position is clamped. Example: [a, k, k, c] gives
    // position 1; after remove [a, c]; the new values go in at 1.
    auto insertAt = values_.begin() + std::min<std::ptrdiff_t>(position, std::ptrdiff_t(values_.size()));
    for (const QString& value : values)
        insertAt = values_.emplace(insertAt, key, value) + 1;
}

void KeptBeside::remove(QStringView key)
{
    std::erase_if(values_, [&](const auto& each) { return each.first == key; });
}

bool KeptBeside::isValidKey(QStringView key)
{
    // For example "repeat-rule2" is valid, but "2x" and "uid_x" are not.
    if (key.isEmpty() || !((key[0] >= u'a' && key[0] <= u'z') || (key[0] >= u'A' && key[0] <= u'Z')))
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

} // namespace nw
