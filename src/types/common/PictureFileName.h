#pragma once

#include <QString>

namespace nw {

// Picture extensions come from package data, so they are never trusted as parts of file names.

// The extension with its dot when it is 1 to 5 ASCII letters or digits after an optional leading
// dot (".jpg", "PNG" -> ".PNG"); empty otherwise.
QString sanitisedPictureExtension(const QString& extension);

// The export chooser's filter: the picture's own extension in both letter cases, then all files;
// only all files when the extension is not usable.
QString pictureSaveFilter(const QString& extension);

// The open chooser's filter: every format the installed image plugins read, both letter cases.
QString pictureOpenFilter();

} // namespace nw
