#pragma once

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <utility>
#include <vector>

namespace nw {

// Data the format has no place for, kept with the record it belongs to (a calendar entry's full
// repeat rule and UID, a contact's company and further phones): one child element "nwKept" at
// the end of the record, holding one element per value, named by its key. Readers of the format
// look up the elements they know by name and pass over this one; because it lies inside the
// record, it is removed, copied into another package and purged exactly with its record.
//
// A value made of printable ASCII without a blank at either end is written as the element's text;
// any other value (line breaks, blanks at an end, characters beyond ASCII) as the Base64 of its
// UTF-8 bytes, marked by the attribute encoding="base64", so that no writer of the 8-bit form
// can change a character of it. A key may hold several values, kept in their order; keys this
// program does not know (written by a later version) are kept as they are.
class KeptBeside
{
public:
    static constexpr const char* elementName = "nwKept";

    // What the record keeps; nothing when it has no such element. Never changes the record.
    static KeptBeside readFrom(pugi::xml_node record);
    // Replaces what the record keeps by these values; with none, the element is removed, so a
    // record that keeps nothing looks exactly as the format writes it.
    void writeTo(pugi::xml_node record) const;

    bool isEmpty() const { return values_.empty(); }
    // The key's first value; empty when it has none.
    QString value(QStringView key) const;
    QStringList values(QStringView key) const;
    bool contains(QStringView key) const;
    // Replaces every value of the key by this one; an empty value removes the key.
    void set(const QString& key, const QString& value);
    // Replaces every value of the key by these, empty ones included, in this order.
    void setValues(const QString& key, const QStringList& values);
    void remove(QStringView key);

    // Letters, digits and "-", starting with a letter: what an element name may be in any writer.
    static bool isValidKey(QStringView key);

    friend bool operator==(const KeptBeside&, const KeptBeside&) = default;

private:
    std::vector<std::pair<QString, QString>> values_;
};

} // namespace nw
