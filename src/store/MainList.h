#pragma once

#include "XmlPart.h"

#include <QString>

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace nw {

class TXMLNWRootListDef;

// One NWRoot record of Main.xml: one getter and setter per element. Integer getters give
// nullopt for a value that cannot be converted; the caller decides what that means.
class TXMLNWRootDef
{
public:
    TXMLNWRootDef(pugi::xml_node node, TXMLNWRootListDef* list) : node_(node), list_(list) {}

    QString getNwName() const { return childText(node_, "nwName"); }
    std::optional<qint32> getNwItemID() const { return childInt(node_, "nwItemID"); }
    std::optional<qint32> getNwItemType() const { return childInt(node_, "nwItemType"); }
    std::optional<qint32> getNwForeignKeyID() const { return childInt(node_, "nwForeignKeyID"); }
    QString getNwCreationDate() const { return childText(node_, "nwCreationDate"); }
    QString getNwModifyDate() const { return childText(node_, "nwModifyDate"); }
    std::optional<qint32> getNwParentID() const { return childInt(node_, "nwParentID"); }
    std::optional<qint32> getNwIcon() const { return childInt(node_, "nwIcon"); }
    QString getNwPassword() const { return childText(node_, "nwPassword"); }
    std::optional<qint32> getNwEncoded() const { return childInt(node_, "nwEncoded"); }

    void setNwName(const QString& v) { setChildText(node_, "nwName", v); }
    void setNwItemID(qint32 v);
    void setNwItemType(qint32 v) { setChildInt(node_, "nwItemType", v); }
    void setNwForeignKeyID(qint32 v) { setChildInt(node_, "nwForeignKeyID", v); }
    void setNwCreationDate(const QString& v) { setChildText(node_, "nwCreationDate", v); }
    void setNwModifyDate(const QString& v) { setChildText(node_, "nwModifyDate", v); }
    void setNwParentID(qint32 v);
    void setNwIcon(qint32 v) { setChildInt(node_, "nwIcon", v); }
    void setNwPassword(const QString& v) { setChildText(node_, "nwPassword", v); }
    void setNwEncoded(qint32 v) { setChildInt(node_, "nwEncoded", v); }

    pugi::xml_node node() const { return node_; }

private:
    pugi::xml_node node_;
    TXMLNWRootListDef* list_;
};

// The item list, Main.xml: document element NWMainList holding one NWRoot per item in creation
// order. A record's position is the item's XmlID, so positions are kept in a table and answered
// without walking the document.
class TXMLNWRootListDef
{
public:
    static constexpr const char* documentElement = "NWMainList";
    static constexpr const char* recordElement = "NWRoot";

    TXMLNWRootListDef();
    explicit TXMLNWRootListDef(XmlPart part);

    int count() const { return int(records_.size()); }
    TXMLNWRootDef record(int position);
    TXMLNWRootDef append();
    TXMLNWRootDef insert(int position);
    void remove(int position);
    void clear();

    const XmlPart& part() const { return part_; }
    bool isDamaged() const { return part_.isDamaged(); }

    // Whether any record names the ID as its parent. Answered from a set that is rebuilt after
    // a change of records or parents, so building a large tree stays linear.
    bool hasChildRecords(qint32 itemId) const;
    // The position of the first record with the ID, or -1. Answered from a table rebuilt after a
    // change of records or IDs, so that walking up a long chain of parents stays linear; a new
    // record appended and given its ID and parent is added to the tables instead, so adding many
    // items stays linear too.
    int positionOf(qint32 itemId) const;
    // For the record setters; who writes IDs or parents into a record's node directly says so
    // with `recordsRewritten`.
    void idSet(pugi::xml_node node, bool replaced, qint32 id);
    void parentSet(bool replaced, qint32 parent);
    void recordsRewritten()
    {
        positionsValid_ = false;
        parentsValid_ = false;
    }

private:
    void indexRecords();

    XmlPart part_;
    std::vector<pugi::xml_node> records_;
    mutable std::unordered_set<qint32> parents_;
    mutable bool parentsValid_ = false;
    mutable std::unordered_map<qint32, int> positions_;
    mutable bool positionsValid_ = false;
};

// `NewMainList`, `LoadMainList` and `MainListText` of the binding.
TXMLNWRootListDef NewMainList();
TXMLNWRootListDef LoadMainList(const QByteArray& storedBytes);
QByteArray MainListText(const TXMLNWRootListDef& list);

} // namespace nw
