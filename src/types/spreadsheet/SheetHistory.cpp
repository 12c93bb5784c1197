/*
 * Keeps two stacks of whole sheet copies. record pushes an undo step and empties redo. undo and
 * redo each pop one side and push the caller's current sheet onto the other.
 */
#include "SheetHistory.h"

namespace nw {

void SheetHistory::record(const SheetCells& before)
{
    undo_.push_back(before);
    // Past keptSteps, the oldest copy is dropped.
    if (undo_.size() > size_t(keptSteps))
        undo_.pop_front();
    redo_.clear();
}

std::optional<SheetCells> SheetHistory::undo(const SheetCells& current)
{
    if (undo_.empty())
        return std::nullopt;
    SheetCells previous = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(current);
    return previous;
}

std::optional<SheetCells> SheetHistory::redo(const SheetCells& current)
{
    if (redo_.empty())
        return std::nullopt;
    SheetCells next = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(current);
    return next;
}

void SheetHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

} // namespace nw
