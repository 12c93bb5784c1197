#pragma once

#include "types/archive/ArchiveEntry.h"

#include <QDialog>

class QDateTimeEdit;
class QLineEdit;

namespace nw::gui {

// `TfrmArchiveProp`: an archive entry's name, version, dates and source, edited in a modal dialog.
// "&Save" takes the fields only when the version is a whole number.
class ArchivePropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ArchivePropertiesDialog(QWidget* parent = nullptr);

    void showEntry(const rArchive& entry);
    // The entry with the dialog's values.
    rArchive editedEntry() const { return edited_; }

    void accept() override;

private:
    void browseSource();

    rArchive edited_;
    QLineEdit* edtName_;
    QLineEdit* edtVersion_;
    QDateTimeEdit* dtpFileDate_;
    QDateTimeEdit* dtpModified_;
    QLineEdit* edtSource_;
};

} // namespace nw::gui
