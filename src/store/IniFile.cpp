#include "store/IniFile.h"

#include "store/CodePage.h"
#include "store/DurableFile.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>

namespace nw {

namespace {

// A settings file is a few kilobytes; anything far larger is not one, and reading it whole would
// only cost memory.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Windows trims blanks and tabs only; other white space (a no-break space) belongs to the value.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString decode(QByteArrayView bytes)
{
    // A tool that adds a mark to a file that has one leaves two or more; QString::fromUtf8 drops
    // one, and one more would hide the first header from the reader and lose a mark at each
    // rewrite.
    while (bytes.startsWith(utf8Mark))
        bytes = bytes.sliced(utf8Mark.size());
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return fromCodePage(bytes);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The last line end closes a line; it does not open an empty one.
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

// toInt alone would also take surrounding white space; the value is already trimmed of the blanks
// Windows trims, so anything else around the digits makes it no number.
std::optional<int> decimalValue(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QString withoutLineBreaks(const QString& value)
{
    QString result = value;
    result.replace(u'\r', u' ');
    result.replace(u'\n', u' ');
    return result;
}

} // namespace

bool IniFile::load(const QString& path)
{
    sections_.assign(1, Section{});
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (!info.isFile() || info.size() > maxFileSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxFileSize)
        return false;
    parse(bytes);
    return true;
}

void IniFile::parse(const QByteArray& bytes)
{
    sections_.assign(1, Section{});
    const QStringList lines = splitLines(decode(bytes));
    for (const QString& raw : lines) {
        const QString trimmed = trimBlanks(raw);
        if (trimmed.startsWith(u'[')) {
            // As Windows does: the name runs to the last "]"; without one it is no header.
            const qsizetype close = trimmed.lastIndexOf(u']');
            if (close > 0) {
                sections_.push_back(Section{trimBlanks(QStringView(trimmed).sliced(1, close - 1)), {}});
                continue;
            }
        }
        Line line{{}, {}, raw};
        const qsizetype equals = trimmed.indexOf(u'=');
        if (!trimmed.startsWith(u';') && equals > 0) {
            line.key = trimBlanks(QStringView(trimmed).first(equals));
            line.value = trimBlanks(QStringView(trimmed).sliced(equals + 1));
        }
        sections_.back().lines.push_back(std::move(line));
    }
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Section& section = sections_[i];
        if (i > 0) {
            text += u'[';
            text += section.name;
            text += u"]\r\n";
        }
        for (const Line& line : section.lines) {
            text += line.raw;
            text += u"\r\n";
        }
    }
    return text.toUtf8();
}

bool IniFile::save(const QString& path, Access access) const
{
    // The settings file is the program's own; a user who keeps it elsewhere through a link of
    // their own has it written there.
    DurableFile file(path, DurableFile::LinkAtTarget::FollowOwnLinkToFile);
    if (!file.open())
        return false;
    if (access == Access::OwnerOnly && !file.setMode(S_IRUSR | S_IWUSR))
        return false;
    return file.write(toBytes()) && file.commit();
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findLine(section, key) != nullptr;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    const Line* line = findLine(section, key);
    return line ? line->value : fallback;
}

int IniFile::intValue(const QString& section, const QString& key, int fallback) const
{
    const Line* line = findLine(section, key);
    return line ? decimalValue(line->value).value_or(fallback) : fallback;
}

bool IniFile::boolValue(const QString& section, const QString& key, bool fallback) const
{
    const Line* line = findLine(section, key);
    if (!line)
        return fallback;
    const std::optional<int> number = decimalValue(line->value);
    return number ? *number != 0 : fallback;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    if (key.isEmpty())
        return;
    const QString clean = withoutLineBreaks(value);
    if (Line* line = findLine(section, key)) {
        line->value = clean;
        line->raw = line->key + u'=' + clean;
        return;
    }
    Section* target = findSection(section);
    if (!target) {
        // A blank line keeps the new section apart from the one before it, as a person would write it.
        Section& last = sections_.back();
        const bool emptyFile = sections_.size() == 1 && last.lines.empty();
        if (!emptyFile && (last.lines.empty() || !isBlankLine(last.lines.back())))
            last.lines.push_back(Line{});
        sections_.push_back(Section{section, {}});
        target = &sections_.back();
    }
    auto position = target->lines.end();
    while (position != target->lines.begin() && isBlankLine(*std::prev(position)))
        --position;
    target->lines.insert(position, Line{key, clean, key + u'=' + clean});
}

void IniFile::setInt(const QString& section, const QString& key, int value)
{
    setValue(section, key, QString::number(value));
}

void IniFile::setBool(const QString& section, const QString& key, bool value)
{
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    for (Section& candidate : sections_) {
        if (!sameName(candidate.name, section))
            continue;
        std::erase_if(candidate.lines,
                      [&key](const Line& line) { return !line.key.isEmpty() && sameName(line.key, key); });
    }
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        if (!names.contains(sections_[i].name, Qt::CaseInsensitive))
            names.append(sections_[i].name);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    for (const Section& candidate : sections_) {
        if (!sameName(candidate.name, section))
            continue;
        for (const Line& line : candidate.lines) {
            if (!line.key.isEmpty() && !names.contains(line.key, Qt::CaseInsensitive))
                names.append(line.key);
        }
    }
    return names;
}

bool IniFile::isBlankLine(const Line& line)
{
    return line.key.isEmpty() && trimBlanks(line.raw).isEmpty();
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& section : sections_) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

IniFile::Line* IniFile::findLine(const QString& section, const QString& key)
{
    return const_cast<Line*>(std::as_const(*this).findLine(section, key));
}

const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const
{
    if (key.isEmpty())
        return nullptr;
    for (const Section& candidate : sections_) {
        if (!sameName(candidate.name, section))
            continue;
        for (const Line& line : candidate.lines) {
            if (!line.key.isEmpty() && sameName(line.key, key))
                return &line;
        }
    }
    return nullptr;
}

} // namespace nw
