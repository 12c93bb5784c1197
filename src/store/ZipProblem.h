#pragma once

#include <QString>

namespace nw {

// libzip's own words for one of its error codes.
QString zipErrorText(int code);

// Our words for a libzip error code met on the package file at the path: every read and write of
// a package words the same failure alike. A problem of one member names it ("member Rich/rch1.Mzx
// is truncated or damaged"). sourceProblem is what the file's source said of its own failure
// ("cannot write /x: No space left on device"); for the codes of reading, writing and renaming it
// says more than the code and is taken instead. One line, without the path, for an ArchiveError.
QString zipProblem(int code, const QString& filePath, const QString& member = {}, const QString& sourceProblem = {});

// A member whose headers state more bytes than a member read into memory may have.
QString memberTooLargeProblem(const QString& member, qint64 statedSize, qint64 limit);

} // namespace nw
