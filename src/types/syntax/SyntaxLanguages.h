#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nw {

// The syntax editor's language list, in the order its position is stored in (Syn.xml's
// "HighLight"): the caption the list shows, the language name that the definition and word list
// files are named after, and the list's icon.
struct SyntaxLanguage
{
    const char* caption;
    const char* name;
    int icon;
};

class SyntaxLanguages
{
public:
    static constexpr int count = 17;
    static constexpr int text = 0; // "Text": what an item without a record, or a bad one, shows

    // The language at a list position; positions outside the list give "Text".
    static const SyntaxLanguage& at(int position);
    // A stored position, as Syn.xml may hold anything: outside the list reads as "Text".
    static int validPosition(int position);
    // The position of a caption ("C++", "Java Script"), compared without regard to case.
    static std::optional<int> positionOfCaption(QStringView caption);
    // The language a file's extension suggests ("notes.py" is Python), "Text" for any other.
    static int positionForFile(QStringView fileName);
};

} // namespace nw
