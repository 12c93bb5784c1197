#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace nw {

// Links in a document's text. They are found each time the text is shown, never stored as
// formatting, so the RTF stays as the user wrote it.
struct LinkSpan
{
    int start = 0;
    int length = 0;
    QString text;
};

// Addresses with a scheme (http, https, ftp, file, mailto) and text beginning with "www.", up to
// the next blank; punctuation that ends a sentence is not part of the link.
QList<LinkSpan> findLinks(const QString& text);

// What a click on a link does.
struct LinkTarget
{
    enum Kind
    {
        Item,    // "www.goto." and digits: focus that item
        BadItem, // "www.goto." and anything else
        File,    // "www.file.": a file, "|" standing for the program's folder
        Url,     // anything else, opened by the desktop
    };
    Kind kind = Url;
    qint32 itemId = -1;
    QString rest; // what follows "www.goto." for a bad item link
    QString path; // for a file
    QUrl url;     // for a file or an address
};

LinkTarget resolveLink(const QString& link, const QString& programFolder);

// Files the desktop would run rather than open (executables, .desktop launchers): the user is
// asked first.
bool runsWhenOpened(const QString& path);

} // namespace nw
