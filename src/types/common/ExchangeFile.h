#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace nw {

// Text files exchanged with other programs (CSV, layouts, address books): what they write is
// read, and what we write they read. Problems come as one line naming the file.

// The file's text: UTF-8 when it starts with a byte order mark or is valid UTF-8, otherwise
// Windows-1252, the code page older Windows programs write in. nullopt with the problem set
// when the file cannot be read.
std::optional<QString> readExchangeText(const QString& path, QString& problem);

// The file's bytes as they are; nullopt with the problem set when the file cannot be read.
std::optional<QByteArray> readExchangeBytes(const QString& path, QString& problem);

// Windows-1252 as other programs expect, unless that would lose characters: the text is then
// UTF-8 with a byte order mark, which they (and readExchangeText) read too.
QByteArray exchangeBytes(const QString& text);

// Writes the whole file durably; the problem, or nullopt.
std::optional<QString> writeExchangeFile(const QString& path, const QByteArray& bytes);

QString readProblem(const QString& path, const QString& why);
QString writeProblem(const QString& path, const QString& why);

} // namespace nw
