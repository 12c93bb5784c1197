// Stored XML parts on any bytes: the generic part and the item list bound to Main.xml. A part
// that reads must write a form that reads back to the same form.
#include "FuzzSupport.h"

#include "store/MainList.h"
#include "store/XmlPart.h"

#include <cstdlib>

namespace {

void readEveryRecord(nw::TXMLNWRootListDef& list)
{
    for (int position = 0; position < list.count(); ++position) {
        nw::TXMLNWRootDef record = list.record(position);
        record.getNwName();
        record.getNwCreationDate();
        record.getNwPassword();
        for (const auto& id : {record.getNwItemID(), record.getNwParentID(), record.getNwItemType(), record.getNwIcon(),
                               record.getNwEncoded(), record.getNwForeignKeyID()}) {
            if (id && (list.positionOf(*id) >= list.count() || list.positionOf(*id) < -1))
                std::abort();
            if (id)
                list.hasChildRecords(*id);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nw::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = nw::fuzz::inputBytes(data, size);

    const nw::XmlPart part = nw::XmlPart::fromStoredBytes(bytes, "Rich");
    if (!part.isDamaged()) {
        const QByteArray stored = part.storedForm();
        const nw::XmlPart again = nw::XmlPart::fromStoredBytes(stored, "Rich");
        if (again.isDamaged() || again.storedForm() != stored)
            std::abort();
    }

    nw::TXMLNWRootListDef list = nw::LoadMainList(bytes);
    readEveryRecord(list);
    nw::MainListText(list);
    return 0;
}
