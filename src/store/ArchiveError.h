#pragma once

#include <QString>

#include <stdexcept>

namespace nw {

// A failure of the package file itself: missing, not a ZIP, wrong package password, a corrupt
// member, a folder that cannot be written. The message names the file and the problem in one
// line, ready for a message box or standard error.
class ArchiveError : public std::runtime_error
{
public:
    ArchiveError(const QString& filePath, const QString& problem);
    const QString& filePath() const { return filePath_; }
    const QString& problem() const { return problem_; }
    QString message() const;

private:
    QString filePath_;
    QString problem_;
};

} // namespace nw
