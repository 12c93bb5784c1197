#pragma once

#include "types/contacts/ContactFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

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
    // The export's choices of CSV columns, one filter each, in the order of ContactCsvLayout.
    static QStringList csvLayoutFilters();

private:
    QString importPath(Format format);
    // The code page to read the CSV file in: asked when the file is not in Unicode. Empty when the
    // user cancelled; nullopt when the file cannot be read (the reader then says why).
    std::optional<QString> importCodePage(const QString& path);
    QString exportPath(Format format, const QString& itemName, ContactCsvLayout& layout);

    MainWindow& window_;
    QString lastFolder_;
    QString lastCodePage_;
    ContactCsvLayout lastLayout_ = ContactCsvLayout::nodewright;
};

} // namespace nw::gui
