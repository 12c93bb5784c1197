#include "MainList.h"

namespace nw {

void TXMLNWRootDef::setNwParentID(qint32 v)
{
    const bool replaced = bool(node_.child("nwParentID"));
    setChildInt(node_, "nwParentID", v);
    if (list_)
        list_->parentSet(replaced, v);
}

void TXMLNWRootDef::setNwItemID(qint32 v)
{
    const bool replaced = bool(node_.child("nwItemID"));
    setChildInt(node_, "nwItemID", v);
    if (list_)
        list_->idSet(node_, replaced, v);
}

TXMLNWRootListDef::TXMLNWRootListDef() : part_(documentElement) {}

TXMLNWRootListDef::TXMLNWRootListDef(XmlPart part) : part_(std::move(part))
{
    indexRecords();
}

void TXMLNWRootListDef::indexRecords()
{
    records_.clear();
    forEachRecord(part_.root(), recordElement, [this](pugi::xml_node record) { records_.push_back(record); });
    parentsValid_ = false;
    positionsValid_ = false;
}

TXMLNWRootDef TXMLNWRootListDef::record(int position)
{
    if (position < 0 || position >= count())
        throw std::out_of_range("Main.xml has no record at position " + std::to_string(position));
    return TXMLNWRootDef(records_[size_t(position)], this);
}

TXMLNWRootDef TXMLNWRootListDef::append()
{
    pugi::xml_node node = part_.root().append_child(recordElement);
    records_.push_back(node);
    // A new record names no ID and no parent yet, so the tables still hold.
    return TXMLNWRootDef(node, this);
}

TXMLNWRootDef TXMLNWRootListDef::insert(int position)
{
    if (position < 0 || position > count())
        throw std::out_of_range("Main.xml has no position " + std::to_string(position));
    if (position == count())
        return append();
    pugi::xml_node node = part_.root().insert_child_before(recordElement, records_[size_t(position)]);
    records_.insert(records_.begin() + position, node);
    parentsValid_ = false;
    positionsValid_ = false;
    return TXMLNWRootDef(node, this);
}

void TXMLNWRootListDef::remove(int position)
{
    if (position < 0 || position >= count())
        throw std::out_of_range("Main.xml has no record at position " + std::to_string(position));
    part_.root().remove_child(records_[size_t(position)]);
    records_.erase(records_.begin() + position);
    parentsValid_ = false;
    positionsValid_ = false;
}

void TXMLNWRootListDef::clear()
{
    for (pugi::xml_node node : records_)
        part_.root().remove_child(node);
    records_.clear();
    parentsValid_ = false;
    positionsValid_ = false;
}

int TXMLNWRootListDef::positionOf(qint32 itemId) const
{
    if (!positionsValid_) {
        positions_.clear();
        positions_.reserve(records_.size());
        for (int position = 0; position < count(); ++position) {
            pugi::xml_node id = records_[size_t(position)].child("nwItemID");
            if (!id)
                continue;
            if (const auto value = parseStoredInt(id.child_value()))
                positions_.emplace(*value, position); // the first record of an ID wins
        }
        positionsValid_ = true;
    }
    const auto found = positions_.find(itemId);
    return found == positions_.end() ? -1 : found->second;
}

void TXMLNWRootListDef::idSet(pugi::xml_node node, bool replaced, qint32 id)
{
    // The last record getting its first ID (every new item) keeps the table: no record before it
    // can lose its place as the first of that ID. Anything else rebuilds it on the next lookup.
    if (positionsValid_ && !replaced && !records_.empty() && records_.back() == node) {
        positions_.emplace(id, count() - 1);
        return;
    }
    positionsValid_ = false;
}

void TXMLNWRootListDef::parentSet(bool replaced, qint32 parent)
{
    // A record naming its first parent adds to the set; a changed parent may leave the old one
    // named by no record, which only a rebuild can tell.
    if (parentsValid_ && !replaced) {
        parents_.insert(parent);
        return;
    }
    parentsValid_ = false;
}

bool TXMLNWRootListDef::hasChildRecords(qint32 itemId) const
{
    if (!parentsValid_) {
        parents_.clear();
        for (pugi::xml_node node : records_) {
            pugi::xml_node parent = node.child("nwParentID");
            if (!parent)
                continue;
            if (const auto id = parseStoredInt(parent.child_value()))
                parents_.insert(*id);
        }
        parentsValid_ = true;
    }
    return parents_.count(itemId) != 0;
}

TXMLNWRootListDef NewMainList()
{
    return TXMLNWRootListDef();
}

TXMLNWRootListDef LoadMainList(const QByteArray& storedBytes)
{
    return TXMLNWRootListDef(XmlPart::fromStoredBytes(storedBytes, TXMLNWRootListDef::documentElement));
}

QByteArray MainListText(const TXMLNWRootListDef& list)
{
    return list.part().storedForm();
}

} // namespace nw
