#pragma once

#include "types/spreadsheet/SpreadExchange.h"

#include <QString>

class QWidget;

namespace nw::gui {

class SheetModel;

// Export and import of the shown sheet: the file dialogs of each kind and the exchange itself.
// A failed file is reported; an import replaces the sheet only when the file held values.
class SheetFileCommands
{
public:
    SheetFileCommands(QWidget& parent, SheetModel& model) : parent_(parent), model_(model) {}

    // The item's name is the file name offered.
    void exportSheet(SpreadExchange::Kind kind, const QString& itemName);

    enum class Imported
    {
        Nothing, // cancelled, unreadable or without values: the sheet is as it was
        Sized,   // the layout file gave the sizes
        Unsized, // the sizes are to be fitted to the texts
    };
    Imported importSheet(SpreadExchange::Kind kind);

private:
    QString startPath() const;
    void remember(const QString& path);

    QWidget& parent_;
    SheetModel& model_;
    QString lastFolder_;
};

} // namespace nw::gui
