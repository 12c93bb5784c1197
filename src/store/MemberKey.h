#pragma once

#include <QString>

namespace nw {

// A member name as it is stored and compared: "/" between folders, no leading separator. Older
// packages name members with "\" and a leading "\"; they compare equal to the stored form. Nothing
// else is changed: "./" and doubled separators inside the name stay as given, as libzip and the
// packages already written keep them.
QString memberKeyOf(const QString& name);

} // namespace nw
