#pragma once

#include "types/catalog/CatalogRecords.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace nw {
struct AppSettings;
}

namespace nw::gui {

class DateAndTimeField;
class ImageFrame;

// `TfrmCatalogProp`: every field of one catalog entry (a folder of the catalog tree or a row of
// the file list) with its picture, or the name and description of a group. The dialog does not
// block the catalog frame; it is made once and shown again for each entry.
//
// "Save" hands the dialog's values to the writer the frame gives, together with the entry as it
// was opened and the catalog it came from; the frame writes them only while that entry is still
// there, in that catalog. The dialog closes once the writer took them.
class CatalogPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    struct Edit
    {
        rCatalogSub original;     // the entry as the dialog was opened for it
        rCatalogSub edited;       // a folder or file with the dialog's values
        rCatalog group;           // a group with the dialog's name and description
        quint64 catalogToken = 0; // which loaded catalog the entry belongs to
    };
    // True when the values were written; the dialog then closes.
    using Writer = std::function<bool(const Edit&)>;

    explicit CatalogPropertiesDialog(AppSettings* settings, QWidget* parent = nullptr);

    void setWriter(Writer writer) { writer_ = std::move(writer); }
    // A folder node or a file row.
    void showEntry(const rCatalogSub& entry, quint64 catalogToken);
    // A group node and its record.
    void showGroup(const rCatalogSub& node, const rCatalog& group, quint64 catalogToken);

    // "Save": a number field that is not a whole number stops it with a message, the dialog open.
    bool save();
    void accept() override { save(); }

    bool showsGroup() const { return edit_.original.isGroup(); }
    const Edit& shown() const { return edit_; }
    // Null until the dialog was first shown for a folder or file.
    ImageFrame* imageFrame() const { return image_; }

private:
    void present();
    void showRows(bool entryFields);
    // The field's text as a whole number; a message and nullopt when it is none.
    std::optional<qint64> wholeNumber(QLineEdit* field, qint64 lowest, qint64 highest);

    AppSettings* settings_;
    Writer writer_;
    Edit edit_;
    bool dateEdited_ = false;

    QFormLayout* form_;
    QLineEdit* edtName_;
    QLineEdit* edtSize_;
    QLineEdit* edtAttr_;
    DateAndTimeField* dtpFileDate_;
    QLineEdit* edtSource_;
    QComboBox* cbType_;
    QLineEdit* edtItemID_;
    QLineEdit* edtParentID_;
    QLabel* lblNote_;
    QPlainTextEdit* memNote_;
    QWidget* pnlImage_;
    ImageFrame* image_ = nullptr;
};

} // namespace nw::gui
