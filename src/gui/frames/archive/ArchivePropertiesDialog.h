#pragma once

#include "types/archive/ArchiveEntry.h"

#include <QDialog>

class QLineEdit;

namespace nw::gui {

class DateAndTimeField;

// `TfrmArchiveProp`: an archive entry's name, version, dates and source, edited in a modal dialog.
// "&Save" takes the fields only when the version is a whole number. A date the user leaves alone
// stays as the entry holds it, also one that cannot be read.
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
    DateAndTimeField* dtpFileDate_;
    DateAndTimeField* dtpModified_;
    QLineEdit* edtSource_;
    bool fileDateEdited_ = false;
    bool modifiedEdited_ = false;
};

} // namespace nw::gui
