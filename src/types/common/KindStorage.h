#pragma once

#include "store/ContentMembers.h"
#include "store/ItemKinds.h"
#include "store/NodeData.h"
#include "store/Outcome.h"

#include <QString>

namespace nw {

class Package;
class XmlPart;

// What the storage of every kind with a part of records shares, as the kind registry describes
// the kind: the part, loaded once per package and dropped with it, and the key a protected
// item's content is enciphered under.
class KindStorageBase
{
public:
    // The kind's part, loaded once per package: the problem when it is loaded now and cannot be
    // read (it is then empty and damaged, and never written back). A missing package or member
    // gives an empty part.
    Outcome LoadPart();

protected:
    KindStorageBase(Package& package, qint32 type) : package_(package), type_(type) {}

    // The kind's part, loaded here too when the caller skipped LoadPart (nwtool and the search
    // read items without their editor); the package still lists a damaged part among its read
    // warnings.
    XmlPart& part();
    // The part while it is loaded; null before.
    XmlPart* partIfLoaded();
    // The key of a protected item's content: its password, deciphered with the pass phrase.
    QString keyText(const TNodeData& item) const;

    Package& package_;

private:
    qint32 type_;
};

// The storage base of one kind: its part's description comes from the registry.
template <ItemType Type> class KindStorage : public KindStorageBase
{
public:
    static const TypePartInfo& partInfo() { return *itemKind(Type)->typePart; }

protected:
    explicit KindStorage(Package& package) : KindStorageBase(package, Type) {}
};

// The names of a kind's content members, one per item, by the registry's one format for writing
// and reading them.
template <ItemType Type> class ContentMemberNames
{
public:
    // As read: "Rich\rch42.Mzx".
    static QString memberName(qint32 itemId) { return contentMemberName(Type, itemId); }
    // As written: "\Rich\rch42.Mzx".
    static QString memberWriterName(qint32 itemId) { return QLatin1Char('\\') + memberName(itemId); }
};

} // namespace nw
