#pragma once

#include <QObject>
#include <QString>

namespace nw::gui {

class MainWindow;

// The tree's "Import" > "Keynote": the notes of a KeyNote file become items under the focused
// item (at the top level when none is focused), its folders folder items and its notes
// documents. The items are made in the package directly and join the tree; the focus stays
// where it was.
class KeyNoteImportCommand : public QObject
{
    Q_OBJECT

public:
    explicit KeyNoteImportCommand(MainWindow& window);

    void run();

    // For the file dialog, in Qt's form with both letter cases.
    static QString fileFilter();

private:
    MainWindow& window_;
    QString lastFolder_;
};

} // namespace nw::gui
