#pragma once

#include "NodeData.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace nw {

class Package;
class TXMLNWRootListDef;

// The one rule for who may read or change an item, asked by the desktop program and by every
// nwtool command alike. A protected item opens once its password was given: typed in this run
// (its AccessMark) or given to a command. An item below a locked one is out of reach as a
// whole, whatever its own protection: a listing hides it, so no other way may reveal or change
// it (the package format itself calls a password the item's own, not its descendants').
class ItemAccess
{
public:
    enum class State
    {
        Open,          // not protected
        Unlocked,      // protected, and its password was given
        NoPassword,    // protected, and nothing gives its password
        WrongPassword, // protected, and the password given is not its password
    };
    static bool opens(State state) { return state == State::Open || state == State::Unlocked; }

    // Only what was unlocked in this run opens (the desktop program).
    ItemAccess() = default;
    // Passwords given by item ID, compared with the stored ones under the pass phrase.
    ItemAccess(QHash<qint32, QString> givenPasswords, QString passPhrase);
    // The desktop program for records read from the item list, which carry no AccessMark: an
    // item opens when this says it was unlocked in this run (its tree node's mark).
    using UnlockedInRun = std::function<bool(qint32 itemId)>;
    explicit ItemAccess(UnlockedInRun unlockedInRun);

    // The item alone, for walks that stop at a locked item themselves (listings, searches).
    State stateOf(const TNodeData& item) const;
    bool opens(const TNodeData& item) const { return opens(stateOf(item)); }

    // The item and every item above it, through the item list.
    struct Verdict
    {
        State state = State::Open;
        qint32 lockedItemId = 0; // the item whose lock refuses: the item itself or one above it
        bool opens() const { return ItemAccess::opens(state); }
    };
    Verdict reach(const TNodeData& item, TXMLNWRootListDef& list) const;
    // The same by ID; nullopt when no record has the ID.
    std::optional<Verdict> reach(qint32 itemId, TXMLNWRootListDef& list) const;
    // The first of the items out of reach, with its verdict; nullopt when every one is within
    // reach (or has no record). Each item of the list is asked once, however many share a branch.
    struct Refusal
    {
        qint32 itemId = 0;
        Verdict verdict;
    };
    std::optional<Refusal> firstOutOfReach(const std::vector<qint32>& itemIds, TXMLNWRootListDef& list) const;

private:
    QHash<qint32, QString> givenPasswords_;
    QString passPhrase_;
    UnlockedInRun unlockedInRun_;
};

// True when the item or one above it has a password, unlocked or not: what it shows is meant
// for its password's holder alone.
bool isUnderProtection(const TNodeData& item, TXMLNWRootListDef& list);

// The items a package member holds the content or records of: Main.xml all of them, a kind's
// part its records' items, a content or entry member its item. Loads the type part it needs; an
// unknown member (a leftover) belongs to no item.
std::vector<qint32> itemsHeldByMember(Package& package, const QString& memberName);

} // namespace nw
