#include "LocaleDateFormat.h"

namespace nw {

QString localeDateTimeText(const QDateTime& moment, const QLocale& locale)
{
    return moment.isValid() ? locale.toString(moment, QLocale::ShortFormat) : QString();
}

} // namespace nw
