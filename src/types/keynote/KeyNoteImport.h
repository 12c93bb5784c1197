#pragma once

#include "store/NodeData.h"
#include "store/Outcome.h"

#include <QString>

#include <vector>

namespace nw {

class Package;

// When the new documents' content reaches the package file.
enum class KeyNoteContentWrite
{
    // With the next package save, in one commit with the item list: a tool that saves at once
    // leaves the file either without the import or with all of it.
    WithNextSave,
    // At once, as an editor stores a document: the desktop program shows the new documents
    // from the file before the package is saved. The item list waits for the save as usual.
    Now,
};

struct [[nodiscard]] KeyNoteImport : Outcome
{
    std::vector<qint32> topLevelIds; // the new items directly under the parent, in file order
    std::vector<TNodeData> items;    // every new item, each after its parent, in file order
};

// Reads the KeyNote file and creates its folders and notes in the package under the parent
// (0: the top level), named as the file names them, each note a document with its text (RTF as
// formatted text, anything else as plain text). See buildKeyNoteTree for the shape.
//
// All or nothing: a file that cannot be read, holds no notes, or a parent that does not exist
// changes nothing; a failure while creating the items or writing their content (all of it in one
// commit of the package file) takes back every record made and the counters. The package is
// marked modified after a success.
KeyNoteImport importKeyNoteFile(Package& package, qint32 parentId, const QString& path,
                                KeyNoteContentWrite write = KeyNoteContentWrite::WithNextSave);

} // namespace nw
