#pragma once

#include <QString>

namespace nw {

// The file name an export offers for an item: its name made fit for a file name, then the
// export's extension. Characters that a file name cannot hold on the usual file systems ("/",
// "\", ":", "*", "?", quotes, "<", ">", "|" and control characters) become "_", leading dots and
// surrounding blanks go (a caption never names a hidden file), and a name that already ends in
// the extension does not get it twice. An empty name gives "Export".
QString exportFileName(const QString& itemName, const QString& suffix);

} // namespace nw
