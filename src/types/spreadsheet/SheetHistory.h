#pragma once

#include "SheetCells.h"

#include <deque>
#include <optional>

namespace nw {

// The undo and redo steps of one sheet: whole copies of the cells before each change (the texts
// are shared until changed, so a copy costs little). Only the last steps are kept.
class SheetHistory
{
public:
    static constexpr int keptSteps = 50;

    // The sheet as it is before a change; the steps undone so far can no longer be redone.
    void record(const SheetCells& before);
    // The sheet before the last change, which `current` becomes a redo step of; none when there
    // is nothing to undo.
    std::optional<SheetCells> undo(const SheetCells& current);
    std::optional<SheetCells> redo(const SheetCells& current);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void clear();

private:
    std::deque<SheetCells> undo_;
    std::deque<SheetCells> redo_;
};

} // namespace nw
