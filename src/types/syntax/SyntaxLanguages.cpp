/*
 * Maps between list positions, captions and file extensions over a fixed table of languages. A
 * position indexes the table directly, and one outside it reads as "Text" (0). Caption and
 * extension lookups scan their tables in order and ignore case.
 */
#include "SyntaxLanguages.h"

#include <QFileInfo>

#include <array>
#include <utility>

namespace nw {

namespace {

// Laid out by hand as a table; the formatter would put one entry to a line.
// clang-format off
constexpr std::array<SyntaxLanguage, SyntaxLanguages::count> languages{{
    {"Text", "Text Files", 73}, {"Delphi", "Delphi", 18}, {"C++", "C++ Source", 85}, {"C#", "C#", 85},
    {"Sql", "SQL", 85}, {"Ini", "INI", 85}, {"Html", "HTML", 118}, {"Java", "Java (1.3)", 85},
    {"Java Script", "Java Script", 85}, {"VB", "Visual Basic", 85}, {"VB Script", "VBScript", 85},
    {"Css", "Css", 85}, {"PHP", "PHP", 85}, {"XML", "XML", 118}, {"Perl", "Perl", 85},
    {"Python", "Python", 85}, {"FoxPro", "FoxPro 26", 85},
}};

// Each extension gives a position in the language table, and several may share one. Text files
// need no entry, since a suffix with no match gives "Text".
constexpr std::pair<const char*, int> extensions[] = {
    {"pas", 1}, {"dpr", 1}, {"c", 2}, {"cc", 2}, {"cpp", 2}, {"h", 2}, {"hpp", 2}, {"cs", 3}, {"sql", 4},
    {"ini", 5}, {"htm", 6}, {"html", 6}, {"java", 7}, {"js", 8}, {"vb", 9}, {"bas", 9}, {"vbs", 10},
    {"css", 11}, {"php", 12}, {"xml", 13}, {"pl", 14}, {"pm", 14}, {"py", 15}, {"prg", 16},
};
// clang-format on

} // namespace

const SyntaxLanguage& SyntaxLanguages::at(int position)
{
    return languages[std::size_t(validPosition(position))];
}

int SyntaxLanguages::validPosition(int position)
{
    // For example, -1 and 17 both give 0.
    return position >= 0 && position < count ? position : text;
}

std::optional<int> SyntaxLanguages::positionOfCaption(QStringView caption)
{
    for (int position = 0; position < count; ++position) {
        // Only the caption, the first field, is compared, so a language name such as "Text Files"
        // gives nullopt.
        if (caption.compare(QLatin1StringView(languages[std::size_t(position)].caption), Qt::CaseInsensitive) == 0)
            return position;
    }
    return std::nullopt;
}

int SyntaxLanguages::positionForFile(QStringView fileName)
{
    // The suffix follows the last dot, so "notes.PY" gives Python, while a name with no dot has an
    // empty suffix and gives "Text".
    const QString suffix = QFileInfo(fileName.toString()).suffix();
    for (const auto& [extension, position] : extensions) {
        if (suffix.compare(QLatin1StringView(extension), Qt::CaseInsensitive) == 0)
            return position;
    }
    return text;
}

} // namespace nw
