// KeyNote notes files on any bytes. A refused file gives no folders; a file that reads gives a
// tree whose every node comes after its parent, and every note of the file is one of its nodes.
#include "FuzzSupport.h"

#include "types/keynote/KeyNoteFile.h"
#include "types/keynote/KeyNoteTree.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nw::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const nw::TKeyPackage file = nw::TKeyPackage::fromBytes(nw::fuzz::inputBytes(data, size));
    if (!file.ok()) {
        if (!file.folders().empty() || file.outcome().error.isEmpty())
            std::abort();
        return 0;
    }
    const std::vector<nw::KeyNoteNode> nodes = nw::buildKeyNoteTree(file);
    std::size_t folders = 0;
    for (const nw::KeyNoteFolder& folder : file.folders())
        folders += folder.kind == nw::KeyNoteFolder::Kind::None ? 0 : 1;
    if (nodes.size() != folders + file.notes().size())
        std::abort();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent < -1 || nodes[i].parent >= int(i))
            std::abort();
    }
    return 0;
}
