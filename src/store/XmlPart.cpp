#include "XmlPart.h"

#include "CodePage.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>

namespace nw {

namespace {

constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// The markup with every line break (LF, CR LF, a lone CR) written as CR LF, as it is printed:
// parts of many megabytes pass through here at every save, so the runs between breaks are
// copied whole into one buffer that grows by doubling, with no second pass or copy.
class CrLfWriter : public pugi::xml_writer
{
public:
    explicit CrLfWriter(QByteArray& out) : out_(out) {}
    ~CrLfWriter() override { out_.resize(length_); }
    CrLfWriter(const CrLfWriter&) = delete;
    CrLfWriter& operator=(const CrLfWriter&) = delete;

    void write(const void* data, size_t size) override
    {
        const char* from = static_cast<const char*>(data);
        const char* const end = from + size;
        // The LF of a CR LF split between two writes; pugixml writes each piece whole, but
        // nothing promises that.
        if (afterCr_ && from < end && *from == '\n')
            ++from;
        afterCr_ = false;
        while (from < end) {
            const char* brk = from;
            while (brk < end && *brk != '\n' && *brk != '\r')
                ++brk;
            append(from, brk - from);
            if (brk == end)
                break;
            append("\r\n", 2);
            if (*brk == '\r') {
                if (brk + 1 == end)
                    afterCr_ = true;
                else if (brk[1] == '\n')
                    ++brk;
            }
            from = brk + 1;
        }
    }

    void append(const char* data, qsizetype size)
    {
        if (length_ + size > out_.size())
            out_.resize(std::max<qsizetype>(2 * out_.size(), length_ + size + 4096));
        std::memcpy(out_.data() + length_, data, size_t(size));
        length_ += size;
    }

private:
    QByteArray& out_;
    qsizetype length_ = 0;
    bool afterCr_ = false;
};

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
    {
        CrLfWriter writer(markup);
        root().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        writer.append("\r\n", 2);
    }
    // A character reference beyond U+10FFFF or to a surrogate ("&#x110000;", "&#xD800;") reads
    // as bytes that are not UTF-8. Written as they are, the next read would take the whole part
    // for Windows-1252 and garble every other non-ASCII text in it; written as U+FFFD, only the
    // character that never was one is lost. Line breaks are never part of such bytes, so they
    // come through as written.
    if (!isValidUtf8(markup))
        markup = QString::fromUtf8(markup).toUtf8();
    return markup;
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
