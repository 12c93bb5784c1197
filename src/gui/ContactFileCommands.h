#pragma once

#include "types/contacts/ContactFile.h"

#include <QObject>
#include <QString>

namespace nw::gui {

class MainWindow;

// The tree's "Import" and "Export" of contacts, as CSV and as vCard. Both work on the package's
// records: an import creates one contact item per row or card under the focused item, an export
// writes the contact items of the focused branch; neither moves the focus or fills the editor.
class ContactFileCommands : public QObject
{
    Q_OBJECT

public:
    using Format = ContactFileFormat;

    explicit ContactFileCommands(MainWindow& window);

    void importContacts(Format format);
    void exportContacts(Format format);

    // For the file dialogs, in Qt's form with both letter cases.
    static QString fileFilter(Format format);

private:
    QString importPath(Format format);

    MainWindow& window_;
    QString lastFolder_;
};

} // namespace nw::gui
