#pragma once

#include <QString>

class QWidget;

namespace nw {
struct AppSettings;
}

namespace nw::gui {

// Where exports go, the same for every kind: each export chooser starts in the folder of the
// last export (kept in the application settings, so the next run starts there too; the home
// folder before the first) and offers the item's name with the export's extension.
class ExportPlace
{
public:
    // The settings that keep the folder; the main window binds its own while it lives. Without
    // one the folder is kept for this run only.
    static void bind(AppSettings* settings);

    static QString startFolder();
    // The folder of a file just exported; the next export starts there.
    static void remember(const QString& exportedPath);
    // The start folder with the item's name and the extension.
    static QString suggestedPath(const QString& itemName, const QString& suffix);

    // The export's save chooser (it asks before replacing a file). The suffix is appended when the
    // user typed none; the folder is remembered. Empty when cancelled.
    static QString askSavePath(QWidget* parent, const QString& caption, const QString& itemName, const QString& filter,
                               const QString& suffix);
    // The same where the filter chosen says what kind of file to write (Prompts::saveFileNameOfKind).
    static QString askSavePathOfKind(QWidget* parent, const QString& caption, const QString& itemName,
                                     const QString& filter, const QString& suffix, QString& selectedFilter);
};

} // namespace nw::gui
