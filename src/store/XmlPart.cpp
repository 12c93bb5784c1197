#include "XmlPart.h"

#include "CodePage.h"

#include <charconv>
#include <cstring>
#include <sstream>

namespace nw {

namespace {

constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

class ByteArrayWriter : public pugi::xml_writer
{
public:
    explicit ByteArrayWriter(QByteArray& out) : out_(out) {}
    void write(const void* data, size_t size) override { out_.append(static_cast<const char*>(data), qsizetype(size)); }

private:
    QByteArray& out_;
};

QByteArray withCrLfLineEnds(const QByteArray& markup)
{
    // Copies the runs between line breaks whole: parts of many megabytes pass through here at
    // every save.
    QByteArray out;
    out.reserve(markup.size() + markup.size() / 16 + 2);
    const char* data = markup.constData();
    const qsizetype size = markup.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        out.append(data + runStart, i - runStart);
        out.append("\r\n", 2);
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        runStart = i + 1;
    }
    out.append(data + runStart, size - runStart);
    out.append("\r\n", 2);
    return out;
}

} // namespace

XmlPart::XmlPart(const std::string& rootName) : doc_(std::make_unique<pugi::xml_document>()), rootName_(rootName)
{
    doc_->append_child(rootName_.c_str());
}

XmlPart XmlPart::fromStoredBytes(const QByteArray& bytes, const std::string& rootName)
{
    XmlPart part(rootName);
    part.doc_->reset();
    const QByteArray utf8 = isValidUtf8(bytes) ? bytes : fromCodePage(bytes).toUtf8();
    const pugi::xml_parse_result result =
        part.doc_->load_buffer(utf8.constData(), size_t(utf8.size()), parseOptions, pugi::encoding_utf8);
    if (!result) {
        part = XmlPart(rootName);
        part.markDamaged(
            QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(result.description())).arg(result.offset));
    } else if (!part.doc_->document_element()) {
        part = XmlPart(rootName);
        part.markDamaged(QStringLiteral("no document element"));
    }
    return part;
}

void XmlPart::markDamaged(const QString& why)
{
    damaged_ = true;
    parseError_ = why;
}

QByteArray XmlPart::storedForm() const
{
    QByteArray markup;
    ByteArrayWriter writer(markup);
    root().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // A character reference beyond U+10FFFF or to a surrogate ("&#x110000;", "&#xD800;") reads
    // as bytes that are not UTF-8. Written as they are, the next read would take the whole part
    // for Windows-1252 and garble every other non-ASCII text in it; written as U+FFFD, only the
    // character that never was one is lost.
    if (!isValidUtf8(markup))
        markup = QString::fromUtf8(markup).toUtf8();
    return withCrLfLineEnds(markup);
}

QString childText(pugi::xml_node record, const char* name)
{
    pugi::xml_node child = record.child(name);
    if (!child) {
        record.append_child(name);
        return {};
    }
    return QString::fromUtf8(child.child_value());
}

std::optional<qint32> childInt(pugi::xml_node record, const char* name)
{
    pugi::xml_node child = record.child(name);
    if (!child) {
        record.append_child(name);
        return std::nullopt;
    }
    return parseStoredInt(child.child_value());
}

void setChildText(pugi::xml_node record, const char* name, const QString& text)
{
    pugi::xml_node child = record.child(name);
    if (!child)
        child = record.append_child(name);
    if (text.isEmpty()) {
        // An empty value is written as an empty element, the same whether it was just created
        // or emptied.
        while (child.first_child())
            child.remove_child(child.first_child());
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    child.text().set(utf8.constData());
}

void setChildInt(pugi::xml_node record, const char* name, qint64 value)
{
    pugi::xml_node child = record.child(name);
    if (!child)
        child = record.append_child(name);
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *end = '\0';
    child.text().set(buffer);
}

std::optional<qint32> parseStoredInt(const char* text)
{
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    if (begin < end && *begin == '+') {
        ++begin;
        if (begin < end && *begin == '-')
            return std::nullopt;
    }
    if (begin == end)
        return std::nullopt;
    qint32 value = 0;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<qint32> parseStoredInt(QStringView text)
{
    const QByteArray latin = text.toLatin1();
    return parseStoredInt(latin.constData());
}

} // namespace nw
