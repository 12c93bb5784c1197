#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>

namespace nw {

// One XML part of a package in memory: a document element holding records, each value the text
// of a child element.
//
// A part that is present but does not parse is kept as an empty document marked damaged: the
// package never writes a damaged part back, so the member on disk stays as it was and nothing
// the user had is overwritten by an empty list.
class XmlPart
{
public:
    // A new, empty part holding only its document element.
    explicit XmlPart(const std::string& rootName);

    // Parts carry no declaration: they are read as UTF-8, and as Windows-1252 when the bytes are
    // not valid UTF-8 (packages written by 8-bit writers). A document element of another name
    // is bound as it stands. Bytes that do not parse give an empty part marked damaged, with
    // the parser's complaint in parseError().
    static XmlPart fromStoredBytes(const QByteArray& bytes, const std::string& rootName);

    XmlPart(XmlPart&&) noexcept = default;
    XmlPart& operator=(XmlPart&&) noexcept = default;

    pugi::xml_node root() const { return doc_->document_element(); }
    const std::string& rootName() const { return rootName_; }

    bool isDamaged() const { return damaged_; }
    const QString& parseError() const { return parseError_; }
    void markDamaged(const QString& why);

    // The markup of the document element, no declaration, UTF-8, every line break CR LF and
    // one CR LF at the end.
    QByteArray storedForm() const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
    std::string rootName_;
    bool damaged_ = false;
    QString parseError_;
};

// Value access on a record (or any element holding value children).

// The text of the named child; a missing child is added empty (it is then written with the part).
QString childText(pugi::xml_node record, const char* name);

// The child's text as a 32-bit decimal integer; nullopt when it is missing (it is then added
// empty), empty, not a number or out of range. Each caller decides what that means.
std::optional<qint32> childInt(pugi::xml_node record, const char* name);

// Sets the child's text, adding the child at the end when it is missing.
void setChildText(pugi::xml_node record, const char* name, const QString& text);
void setChildInt(pugi::xml_node record, const char* name, qint64 value);

// Reads a decimal 32-bit integer as the XML layer does: optional blanks around an optional sign
// and digits, nothing else.
std::optional<qint32> parseStoredInt(QStringView text);
std::optional<qint32> parseStoredInt(const char* text);

// The records of a list element, in document order.
template <typename Fn> void forEachRecord(pugi::xml_node list, const char* recordName, Fn&& fn)
{
    for (pugi::xml_node record = list.child(recordName); record; record = record.next_sibling(recordName))
        fn(record);
}

} // namespace nw
