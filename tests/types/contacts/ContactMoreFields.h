#pragma once

#include "types/contacts/ContactStorage.h"

#include <QStringList>

namespace nw::test {

// What a contact keeps beyond the record, "field=value" for each that is not empty, lists joined
// by "|"; read beside `filled`, so a table names the field that differs.
inline QStringList moreFilled(const ContactMore& more)
{
    const std::pair<const char*, QString> fields[] = {
        {"prefix", more.prefix},
        {"middleName", more.middleName},
        {"suffix", more.suffix},
        {"nickname", more.nickname},
        {"company", more.company},
        {"department", more.department},
        {"jobTitle", more.jobTitle},
        {"notes", more.notes},
        {"webPages", more.webPages.join(u'|')},
        {"cellType", more.cellType},
        {"landLineType", more.landLineType},
        {"faxType", more.faxType},
        {"pagerType", more.pagerType},
        {"phones", more.phones.join(u'|')},
        {"emailTypes", more.emailTypes.join(u'|')},
        {"addressType", more.addressType},
        {"workStreet", more.workStreet},
        {"workCity", more.workCity},
        {"workRegion", more.workRegion},
        {"workPostCode", more.workPostCode},
        {"workCountry", more.workCountry},
    };
    QStringList shown;
    for (const auto& [name, value] : fields) {
        if (!value.isEmpty())
            shown << QLatin1StringView(name) + u'=' + value;
    }
    return shown;
}

} // namespace nw::test
