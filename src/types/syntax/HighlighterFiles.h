#pragma once

#include "HighlightDefinition.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace nw {

// The syntax editor's files per language ("<language name>.hgl", ".Dst", ".Ist"), looked for in
// "Highlighters" in the program's folder (a portable copy, a build), then in the installed data
// folder (share/nodewright/highlighters beside the program's bin folder).
class HighlighterFiles
{
public:
    explicit HighlighterFiles(const QString& programFolder);
    // Another set of folders, first first (tests).
    explicit HighlighterFiles(QStringList folders) : folders_(std::move(folders)) {}

    const QStringList& folders() const { return folders_; }
    // The language's file with that extension (".hgl", ".Dst", ".Ist"); empty when there is none.
    QString find(const QString& languageName, const QString& extension) const;
    // The language's definition; nullopt when there is no file (problem empty) or it cannot be
    // read (the problem names the file and the line).
    std::optional<HighlightDefinition> definition(const QString& languageName, QString* problem = nullptr) const;

private:
    QStringList folders_;
};

} // namespace nw
