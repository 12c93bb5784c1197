#pragma once

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace nw {

// One style of a highlighter: what a kind of token looks like.
struct HighlightStyle
{
    QString name;
    QColor color;
    bool bold = false;
    bool italic = false;
};

// A pair of texts that opens and closes something: a block comment, a fold region.
struct TextPair
{
    QString open;
    QString close;
};

// A language's highlighting, read from its definition file ("<language name>.hgl"). The format is
// a plain INI-like text, described in docs/HIGHLIGHTERS.md: sections [language], [styles],
// [keywords STYLE] (any number), [comments], [strings], [numbers], [markup] and [folds].
class HighlightDefinition
{
public:
    // The styles every definition has, whether it names them or not, at these positions.
    enum FixedStyle : int
    {
        Default = 0,
        Comment = 1,
        String = 2,
        Number = 3,
        Tag = 4,       // markup languages: the tag's name
        Attribute = 5, // markup languages: the other words inside a tag
        FixedStyleCount = 6
    };

    struct WordGroup
    {
        int style = Default;
        QSet<QString> words; // lower-cased when the language ignores case
    };

    // nullopt, with the problem ("line 12: ..."), when the text is no valid definition.
    static std::optional<HighlightDefinition> parse(QStringView text, QString* problem = nullptr);
    // A language without colours: the fixed styles, no words, no numbers.
    static HighlightDefinition plain(const QString& name);
    // The file read as UTF-8; nullopt with the problem when it cannot be read or parsed.
    static std::optional<HighlightDefinition> load(const QString& path, QString* problem = nullptr);

    QString name;
    bool caseSensitive = true;
    QString wordCharacters; // beyond letters, digits and "_", characters that belong to words
    QList<HighlightStyle> styles;
    QList<WordGroup> wordGroups;
    QStringList lineComments;
    QList<TextPair> blockComments;
    QString stringDelimiters;
    QChar escape;
    bool multilineStrings = false;
    bool numbers = true;
    bool markup = false; // "<" … ">" are tags, with their names, attributes and quoted values
    QList<TextPair> folds;

    int styleNamed(QStringView styleName) const; // -1 when there is none
    // The style of a word, or Default when it is in no group.
    int styleOfWord(QStringView word) const;
};

} // namespace nw
