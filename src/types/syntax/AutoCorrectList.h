#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace nw {

// The syntax editor's auto-correct list: words that are replaced as they are typed (at a word
// break) and, on Ctrl+Q, throughout the text. Stored one entry per line as the match text, a tab
// and the correction; the match is all before the line's last tab.
//
// A match may hold punctuation ("(c)", "not-yet"). It applies where it stands on its own, with no
// letter, digit or "_" right before or after it; where several apply, the longest does.
class AutoCorrectList
{
public:
    struct Entry
    {
        QString match;
        QString correction;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Options
    {
        bool enabled = true;
        bool ignoreCase = true;
        bool maintainCase = false; // the correction takes the typed word's capitals
        bool correctOnMouseDown = false;
    };

    static AutoCorrectList fromText(const QString& text);
    // One entry per line, CR LF between them.
    QString toText() const;

    // Whether a text may be a match or a correction: not empty, and no tab, CR or LF, which would
    // break the stored line.
    static bool isValidPart(const QString& text);

    const QList<Entry>& entries() const { return entries_; }
    void append(const Entry& entry) { entries_.append(entry); }
    void replace(int index, const Entry& entry) { entries_[index] = entry; }
    void remove(int index) { entries_.removeAt(index); }

    Options options;

    // The correction of a typed word, or an empty text when it is not listed (or correcting is off).
    QString correctionOf(const QString& word) const;

    // A listed match that the text ends with, as it applies when a word break is typed after it.
    struct Correction
    {
        qsizetype start = -1; // where the match begins; -1: nothing to correct
        QString text;
    };
    Correction correctionAtEnd(const QString& text) const;
    // The text with every listed match that stands on its own corrected.
    QString correctAll(const QString& text) const;

private:
    QString withCaseOf(const QString& typed, const QString& correction) const;
    // Whether the entry's match stands on its own at that place of the text.
    bool standsAt(const Entry& entry, const QString& text, qsizetype start) const;

    QList<Entry> entries_;
};

} // namespace nw
