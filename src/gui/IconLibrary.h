#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QVector>

namespace nw::gui {

// The program's 16-pixel picture list. Items store an index into it; the indexes keep their
// meaning across versions and platforms, so a package shows the same pictures everywhere.
class IconLibrary
{
public:
    enum KnownIcon : int
    {
        FolderIcon = 0,
        DocumentIcon = 1,
        ContactIcon = 2,
        CalendarIcon = 16,
        ScriptIcon = 18,        // the syntax editor's "Delphi" language
        PriorityFirstIcon = 23, // 23 to 28: priorities, the highest first
        PriorityLastIcon = 28,
        CatalogIcon = 70,
        TextIcon = 73, // the syntax editor's plain text
        ArchiveIcon = 76,
        SyntaxIcon = 85,
        SpreadsheetIcon = 103,
        WebPageIcon = 118, // the syntax editor's HTML and XML
        LockOverlay = 119,
        SelectedIcon = 120,
        BookmarkIcon = 121,
    };

    // The pictures come from the manifest inside the program (data/icons/manifest.txt). Needs a
    // QGuiApplication.
    static const IconLibrary& instance();

    int count() const { return int(pixmaps_.size()); }
    // An index outside the list gives an empty icon, never a crash.
    QIcon icon(int index) const;
    QPixmap pixmap(int index) const;
    // The icon with the lock overlay or the bookmark mark drawn over it. An index outside the list
    // gives an empty icon; an overlay outside it gives the plain icon.
    QIcon withOverlay(int index, int overlayIndex) const;
    // A tree node's icon: its picture (with the overlay, -1 for none), and the picture of a
    // selected node, with the same overlay, while it is selected.
    QIcon nodeIcon(int index, int overlayIndex) const;

    // The program's own icon (window, tray, desktop file).
    static QIcon programIcon();

private:
    IconLibrary();
    QVector<QPixmap> pixmaps_;
    // The tree asks for the same few compositions on every repaint.
    mutable QHash<QPair<int, int>, QIcon> overlays_;
    mutable QHash<QPair<int, int>, QIcon> nodeIcons_;
};

} // namespace nw::gui
