#include "HighlightDefinition.h"

#include <QFile>
#include <QRegularExpression>

namespace nw {

namespace {

const QList<HighlightStyle>& fixedStyles()
{
    // The order matches the FixedStyle positions 0 to 5. [styles] may restyle these by name, but
    // readStyle replaces them in place, so they never move.
    static const QList<HighlightStyle> styles{
        {QStringLiteral("default"), QColor(0, 0, 0)},     {QStringLiteral("comment"), QColor(0, 128, 0), false, true},
        {QStringLiteral("string"), QColor(163, 21, 21)},  {QStringLiteral("number"), QColor(9, 134, 88)},
        {QStringLiteral("tag"), QColor(128, 0, 0), true}, {QStringLiteral("attribute"), QColor(255, 0, 0)},
    };
    return styles;
}

QStringList wordsOf(QStringView text)
{
    QStringList words;
    // Only spaces separate words; trimming removes other blanks at a word's edges, while a tab
    // inside a word keeps it one word.
    for (const QStringView word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString trimmed = word.trimmed().toString();
        if (!trimmed.isEmpty())
            words << trimmed;
    }
    return words;
}

// Only "yes" and "no", in any case, are accepted; "true" or "1" gives nullopt.
std::optional<bool> yesOrNo(QStringView value)
{
    if (value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// Reads a definition line by line; the first problem ends the reading.
class DefinitionParser
{
public:
    // The members keep the state of one reading, which is why parse builds a new parser for every
    // text.
    std::optional<HighlightDefinition> run(QStringView text, QString* problem);

private:
    bool fail(const QString& what)
    {
        // A lineNumber_ of 0 means no single line is at fault, so the text carries no "line N:"
        // prefix.
        problem_ = lineNumber_ > 0 ? QStringLiteral("line %1: %2").arg(lineNumber_).arg(what) : what;
        return false;
    }
    bool startSection(QStringView header);
    bool readLine(QStringView line);
    bool readSetting(QStringView key, QStringView value);
    bool readStyle(QStringView key, QStringView value);
    bool readPair(QStringView value, QList<TextPair>& into);
    bool checkStyles();

    HighlightDefinition definition_;
    QString section_;
    QString keywordStyle_;
    // Entry i belongs to wordGroups[i]; startSection appends to both together.
    QList<QPair<QString, int>> pendingGroups_; // style name and the line that named it
    int lineNumber_ = 0;
    QString problem_;
};

std::optional<HighlightDefinition> DefinitionParser::run(QStringView text, QString* problem)
{
    definition_.styles = fixedStyles();
    // Only LF splits the lines; the CR of a CR LF line is removed by trimmed() below.
    const QList<QStringView> lines = text.split(QLatin1Char('\n'));
    for (const QStringView raw : lines) {
        // The count is raised before blank and ";" lines are skipped, so problem numbers match the
        // file's own lines.
        ++lineNumber_;
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // "[ ]" is a fold pair, not a section: a header's name starts with a letter.
        const bool header = line.size() > 1 && line[0] == u'[' && line[1].isLetter();
        const bool read = header ? startSection(line) : readLine(line);
        if (!read) {
            if (problem)
                *problem = problem_;
            return std::nullopt;
        }
    }
    const bool styled = checkStyles();
    lineNumber_ = 0; // what is missing is no line's fault
    const bool complete =
        styled && (!definition_.name.isEmpty() || fail(QStringLiteral("[language] names no language")));
    if (!complete) {
        if (problem)
            *problem = problem_;
        return std::nullopt;
    }
    return definition_;
}

bool DefinitionParser::startSection(QStringView header)
{
    if (!header.endsWith(QLatin1Char(']')))
        return fail(QStringLiteral("a section header ends with \"]\""));
    // The brackets are dropped and the rest split into words: "[Keywords  Reserved ]" gives
    // "Keywords" and "Reserved", and the section name is lower-cased.
    const QStringList words = wordsOf(header.sliced(1, header.size() - 2));
    const QString name = words.value(0).toLower();
    static const QStringList simple{QStringLiteral("language"), QStringLiteral("styles"),  QStringLiteral("comments"),
                                    QStringLiteral("strings"),  QStringLiteral("numbers"), QStringLiteral("markup"),
                                    QStringLiteral("folds")};
    if (name == QLatin1String("keywords")) {
        if (words.size() != 2)
            return fail(QStringLiteral("[keywords STYLE] names one style"));
        keywordStyle_ = words[1].toLower();
        pendingGroups_.append({keywordStyle_, lineNumber_});
        definition_.wordGroups.append(HighlightDefinition::WordGroup());
    } else if (!simple.contains(name) || words.size() != 1) {
        // The simple sections take no extra word, so "[styles x]" fails as an unknown section.
        return fail(QStringLiteral("unknown section \"%1\"").arg(header.toString()));
    }
    // A section may come again; later settings overwrite earlier ones and later pairs are added.
    section_ = name;
    return true;
}

bool DefinitionParser::readLine(QStringView line)
{
    if (section_.isEmpty())
        return fail(QStringLiteral("text before the first section"));
    if (section_ == QLatin1String("keywords")) {
        // last() exists because startSection appended a group before it set the section to
        // "keywords".
        for (const QString& word : wordsOf(line))
            definition_.wordGroups.last().words.insert(word);
        return true;
    }
    if (section_ == QLatin1String("folds"))
        return readPair(line, definition_.folds);
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // A missing "=" (-1) and an empty key (0) both fail; only the first "=" splits, so the value
    // may hold more.
    if (equals <= 0)
        return fail(QStringLiteral("\"key = value\" expected"));
    const QString key = line.first(equals).trimmed().toString().toLower();
    const QStringView value = line.sliced(equals + 1).trimmed();
    if (section_ == QLatin1String("styles"))
        return readStyle(key, value);
    return readSetting(key, value);
}

bool DefinitionParser::readSetting(QStringView key, QStringView value)
{
    const auto flag = [&](bool& into) {
        const std::optional<bool> read = yesOrNo(value);
        if (!read)
            return fail(QStringLiteral("\"yes\" or \"no\" expected"));
        into = *read;
        return true;
    };
    // The setting is picked by its section and key together, for example "strings/escape".
    const QString where = section_ + QLatin1Char('/') + key.toString();
    if (where == QLatin1String("language/name")) {
        definition_.name = value.toString();
    } else if (where == QLatin1String("language/case-sensitive")) {
        return flag(definition_.caseSensitive);
    } else if (where == QLatin1String("language/word-characters")) {
        definition_.wordCharacters = value.toString();
    } else if (where == QLatin1String("comments/line")) {
        // Repeated lines add markers: "line = // #" gives two.
        definition_.lineComments << wordsOf(value);
    } else if (where == QLatin1String("comments/block")) {
        return readPair(value, definition_.blockComments);
    } else if (where == QLatin1String("strings/delimiters")) {
        // Every space is removed, so each remaining character is a delimiter: "\" '" gives two.
        definition_.stringDelimiters = value.toString().remove(QLatin1Char(' '));
    } else if (where == QLatin1String("strings/escape")) {
        if (value.size() > 1)
            return fail(QStringLiteral("the escape is one character"));
        // An empty value clears the escape to a null QChar.
        definition_.escape = value.isEmpty() ? QChar() : value.front();
    } else if (where == QLatin1String("strings/multiline")) {
        return flag(definition_.multilineStrings);
    } else if (where == QLatin1String("numbers/enabled")) {
        return flag(definition_.numbers);
    } else if (where == QLatin1String("markup/enabled")) {
        return flag(definition_.markup);
    } else {
        return fail(QStringLiteral("unknown setting \"%1\" in [%2]").arg(key.toString(), section_));
    }
    return true;
}

bool DefinitionParser::readStyle(QStringView key, QStringView value)
{
    const QStringList words = wordsOf(value);
    // The colour is exactly "#" and six hex digits, so "#FFF" is rejected.
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (words.isEmpty() || !colour.match(words[0]).hasMatch())
        return fail(QStringLiteral("a style starts with its colour as #RRGGBB"));
    HighlightStyle style{key.toString(), QColor(words[0])};
    for (const QString& word : words.mid(1)) {
        if (word.compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0)
            style.bold = true;
        else if (word.compare(QLatin1String("italic"), Qt::CaseInsensitive) == 0)
            style.italic = true;
        else
            return fail(QStringLiteral("\"%1\": a style is a colour, then bold or italic").arg(word));
    }
    // An existing style of that name, fixed or earlier, is replaced at its own position, and bold
    // and italic become only what this line lists. So "comment = #808080" restyles position 1 and
    // drops its italic.
    const int existing = definition_.styleNamed(style.name);
    if (existing >= 0)
        definition_.styles[existing] = style;
    else
        definition_.styles.append(style);
    return true;
}

bool DefinitionParser::readPair(QStringView value, QList<TextPair>& into)
{
    const QStringList words = wordsOf(value);
    // There must be exactly two words, so neither text can hold a space.
    if (words.size() != 2)
        return fail(QStringLiteral("an opening and a closing text expected"));
    into.append({words[0], words[1]});
    return true;
}

// Keyword groups may come before the styles they name; they are matched at the end.
bool DefinitionParser::checkStyles()
{
    // This runs after the last line so that [styles] may come after the [keywords] that name it;
    // the first unresolved group is reported at its header's line.
    for (qsizetype i = 0; i < pendingGroups_.size(); ++i) {
        const int style = definition_.styleNamed(pendingGroups_[i].first);
        if (style < 0) {
            lineNumber_ = pendingGroups_[i].second;
            return fail(QStringLiteral("no style \"%1\" in [styles]").arg(pendingGroups_[i].first));
        }
        HighlightDefinition::WordGroup& group = definition_.wordGroups[i];
        group.style = style;
        // caseSensitive is known only after every line is read, so words are lowered here rather
        // than as they are added; styleOfWord lowers its key to match.
        if (!definition_.caseSensitive) {
            QSet<QString> lowered;
            for (const QString& word : std::as_const(group.words))
                lowered.insert(word.toLower());
            group.words = lowered;
        }
    }
    return true;
}

} // namespace

std::optional<HighlightDefinition> HighlightDefinition::parse(QStringView text, QString* problem)
{
    return DefinitionParser().run(text, problem);
}

HighlightDefinition HighlightDefinition::plain(const QString& name)
{
    HighlightDefinition definition;
    definition.name = name;
    definition.styles = fixedStyles();
    // A plain definition has no word groups, so styleOfWord gives Default for every word.
    definition.numbers = false;
    return definition;
}

std::optional<HighlightDefinition> HighlightDefinition::load(const QString& path, QString* problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString why;
    std::optional<HighlightDefinition> read = parse(QString::fromUtf8(file.readAll()), &why);
    // The result reads "path: line N: ..."; why carries the line.
    if (!read && problem)
        *problem = QStringLiteral("%1: %2").arg(path, why);
    return read;
}

int HighlightDefinition::styleNamed(QStringView styleName) const
{
    for (qsizetype i = 0; i < styles.size(); ++i) {
        // The comparison ignores case, and the first style of that name wins.
        if (styles[i].name.compare(styleName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int HighlightDefinition::styleOfWord(QStringView word) const
{
    // When the language ignores case, the key is lowered like the group's words; the first group
    // holding the word gives its style.
    const QString key = caseSensitive ? word.toString() : word.toString().toLower();
    for (const WordGroup& group : wordGroups) {
        if (group.words.contains(key))
            return group.style;
    }
    return Default;
}

} // namespace nw
