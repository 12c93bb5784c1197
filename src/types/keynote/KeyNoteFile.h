#pragma once

#include "store/Outcome.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace nw {

// One note of a KeyNote file, its texts as the file holds them (8-bit, or UTF-8 in newer files).
struct rKeyItem
{
    QByteArray level;      // "LV=": the depth in its folder's tree, 0 at the top
    QByteArray identifier; // "DI="
    QByteArray name;       // "ND="
    QByteArray text;       // the lines after "%:", joined with CR LF

    // The level as a number; a missing, unreadable or negative one counts as the top.
    int levelNumber() const;
};

// A section of the file: a tree folder ("%+") holding notes, a simple folder (a line "%" alone)
// holding one text, or the notes a file holds before any folder line, which belong to no folder.
struct KeyNoteFolder
{
    enum class Kind
    {
        None,
        Tree,
        Simple,
    };
    Kind kind = Kind::None;
    QByteArray name; // "NN="
    QByteArray text; // a simple folder's text, joined like a note's
    std::vector<rKeyItem> notes;
};

// A KeyNote notes file (".knt"), read line by line up to the end line "%%". Markers count only
// at the start of a line, so a note's text may hold them anywhere else; lines taken into a text
// are never read as markers afterwards. Lines end with CR LF, LF or CR.
//
// Refused, with one line for the user naming the file: a file that does not exist ("File not
// Found: " + path), one that cannot be read or is too large, one that holds NUL bytes (not a
// text file at all), and one whose first line is the signature of a compressed or encrypted
// KeyNote file, which only KeyNote itself can open.
class TKeyPackage
{
public:
    static constexpr qint64 maximumFileSize = qint64(256) << 20;

    explicit TKeyPackage(const QString& path);
    // The same for bytes already read; the path only names them in messages.
    static TKeyPackage fromBytes(const QByteArray& bytes, const QString& path = QStringLiteral("KeyNote file"));

    const Outcome& outcome() const { return outcome_; }
    bool ok() const { return outcome_.ok; }

    // The sections in file order; empty after a refusal.
    const std::vector<KeyNoteFolder>& folders() const { return folders_; }
    // Every note of every folder, in file order.
    std::vector<rKeyItem> notes() const;

private:
    TKeyPackage() = default;
    void parse(const QByteArray& bytes);

    QString path_;
    Outcome outcome_;
    std::vector<KeyNoteFolder> folders_;
};

// A name from the file: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString keyNoteName(const QByteArray& bytes);

} // namespace nw
