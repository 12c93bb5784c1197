#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace nw::gui {

// "Cell Names": the grid's list of names for cells ("total" for D12), which formulas may use in
// place of the reference. Names are added, changed and removed here; each is checked before it
// goes into the list (SheetCellNames), and "OK" gives the new list.
class SheetNamesDialog : public QDialog
{
    Q_OBJECT

public:
    // `entries` in the "name=reference" form; entries already in the list are kept as they are.
    explicit SheetNamesDialog(const QStringList& entries, QWidget* parent = nullptr);

    // The working list, "name=reference" entries in the order shown.
    QStringList entries() const { return entries_; }

    // Runs the dialog through Prompts; the new list when confirmed, empty when cancelled.
    static std::optional<QStringList> edit(QWidget* parent, const QStringList& entries);

private:
    int selectedRow() const;
    void showSelected();
    void refill(int selected);
    bool addEntry();
    bool changeEntry();
    void removeEntry();
    // Names typed but not yet added or changed are taken in on "OK"; false when they are refused.
    bool takePending();
    bool refuse(const QString& name, const QString& reference, int replacing);
    void updateButtons();

    QStringList entries_;
    QTreeWidget* lstNames_;
    QLineEdit* edtName_;
    QLineEdit* edtReference_;
    QPushButton* btnAdd_;
    QPushButton* btnChange_;
    QPushButton* btnRemove_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

} // namespace nw::gui
