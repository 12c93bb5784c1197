#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace nw {

// An INI file kept in the Windows conventions: "[Section]" headers and "Key=Value" lines,
// section and key names compared without regard to case, values taken exactly as they stand
// (no quoting, escaping or type guessing, unlike QSettings). Lines that are neither are kept so
// that a hand-edited file survives a rewrite.
class IniFile
{
public:
    // A missing file gives an empty document; an unreadable one too (or one far too large to be a
    // settings file), and load() says false.
    bool load(const QString& path);
    // UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), else Windows-1252,
    // the code page older writers used. Lines end in CR LF, LF or CR.
    void parse(const QByteArray& bytes);
    // UTF-8, every line ended by CR LF, which is what Windows' own readers expect.
    QByteArray toBytes() const;
    // Written through a temporary file and rename; false when the file could not be written.
    // A file that holds secrets is written readable by its owner only.
    enum class Access
    {
        Kept,      // an existing file's permissions, the user's default for a new one
        OwnerOnly, // 0600
    };
    bool save(const QString& path, Access access = Access::Kept) const;

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    // A value that is not a decimal integer gives the fallback, as Windows' readers do.
    int intValue(const QString& section, const QString& key, int fallback) const;
    bool boolValue(const QString& section, const QString& key, bool fallback) const;

    // A key that is already there keeps its place and spelling; a new key goes after the last
    // non-blank line of its section, a new section at the end. Line breaks in the value become
    // blanks (the format cannot hold them), and blanks around it are lost on reading. An empty
    // key is ignored.
    void setValue(const QString& section, const QString& key, const QString& value);
    void setInt(const QString& section, const QString& key, int value);
    void setBool(const QString& section, const QString& key, bool value);
    // Removes every line of the key, duplicates included.
    void removeKey(const QString& section, const QString& key);

    // Names as first spelt in the file, each once; a section that appears twice is one section.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    struct Line
    {
        QString key; // empty for a line that is not "Key=Value"
        QString value;
        QString raw;
    };
    struct Section
    {
        QString name;
        std::vector<Line> lines;
    };
    static bool isBlankLine(const Line& line);
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    // The first line of the key in any section of that name: the first one wins, as in Windows.
    Line* findLine(const QString& section, const QString& key);
    const Line* findLine(const QString& section, const QString& key) const;
    std::vector<Section> sections_{Section{}}; // the first, unnamed one holds lines before any header
};

} // namespace nw
