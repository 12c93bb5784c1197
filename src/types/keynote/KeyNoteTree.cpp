/*
 * Flattens a KeyNote file into a node list in which every parent comes before its children. Each
 * folder whose kind is not None adds one node, and that folder's notes follow it. The notes are
 * nested by level through a stack of open notes that starts empty for each folder, so nesting
 * never crosses folders.
 */
#include "KeyNoteTree.h"

#include "KeyNoteFile.h"

namespace nw {

std::vector<KeyNoteNode> buildKeyNoteTree(const TKeyPackage& file)
{
    std::vector<KeyNoteNode> nodes;
    for (const KeyNoteFolder& folder : file.folders()) {
        int folderNode = -1;
        if (folder.kind != KeyNoteFolder::Kind::None) {
            KeyNoteNode& node = nodes.emplace_back();
            node.kind =
                folder.kind == KeyNoteFolder::Kind::Tree ? KeyNoteNode::Kind::Folder : KeyNoteNode::Kind::Document;
            node.name = keyNoteName(folder.name);
            node.text = folder.text;
            folderNode = int(nodes.size()) - 1;
        }
        // The notes still open for children: their levels rise strictly from the bottom up.
        struct Open
        {
            int level;
            int node;
        };
        std::vector<Open> open;
        for (const rKeyItem& note : folder.notes) {
            const int level = note.levelNumber();
            // Closes notes at the same or a deeper level. Example: levels 1, 2, 2: the second
            // level-2 note pops the first and goes under the level-1 note.
            while (!open.empty() && open.back().level >= level)
                open.pop_back();
            KeyNoteNode& node = nodes.emplace_back();
            node.kind = KeyNoteNode::Kind::Document;
            node.name = keyNoteName(note.name);
            node.text = note.text;
            node.parent = open.empty() ? folderNode : open.back().node;
            open.push_back({level, int(nodes.size()) - 1});
        }
    }
    return nodes;
}

} // namespace nw
