#include "BirthDate.h"

#include "store/StoredDate.h"

namespace nw {

QDate birthDateFromText(QStringView text)
{
    return storedDateFromText(text);
}

QString birthDateText(const QDate& date)
{
    // Years outside 1 to 9999 would not write back as the four digits every form reads.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    return storedDateText(date);
}

} // namespace nw
