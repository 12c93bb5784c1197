#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace nw {

class TKeyPackage;

// One item an import of a KeyNote file makes.
struct KeyNoteNode
{
    enum class Kind
    {
        Folder,   // a tree folder of the file, holding its notes
        Document, // a note, or a simple folder with its text
    };
    Kind kind = Kind::Document;
    QString name;
    QByteArray text; // a document's text as the file holds it: RTF, or plain text
    int parent = -1; // the position of the parent node in the list; -1: where the import goes
};

// The items of the file's sections and notes, every parent before its children, in file order.
// Each tree folder becomes a folder item named after it and holds its notes; each simple folder
// becomes one document named after it with its text; notes before any folder go where the import
// goes. Within a folder a note's level nests it under the last note of the level above; a note
// whose level jumps deeper than one step goes under the nearest note of a smaller level, and one
// with no such note at the top of its folder. Notes after a simple folder belong to its document.
std::vector<KeyNoteNode> buildKeyNoteTree(const TKeyPackage& file);

} // namespace nw
