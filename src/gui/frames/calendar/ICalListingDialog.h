#pragma once

#include "types/calendar/CalendarSources.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace nw {
class Package;
}

namespace nw::gui {

class ICalDownload;

// The iCalendar sources of one calendar item ("iCalendar Listing"): adding a local file or an
// internet address (its text copied into the package), changing, deleting and updating them.
// The calendar frame opens it for the item it shows and shows the item again when it closes.
class ICalListingDialog : public QDialog
{
    Q_OBJECT

public:
    ICalListingDialog(Package& package, qint32 itemId, QWidget* parent = nullptr);

    // "&Add": the file chosen (Local File) or the address downloaded (Internet) becomes a source.
    void addSource();
    void deleteSource();
    // "Save": the selected source's fields written, then its file copied in again.
    void saveSource();
    // Every source's file copied in again; the number updated. Downloads keep the window responsive.
    int updateAll();
    bool changedSources() const { return changed_; }

private:
    void listSources();
    void sourceChosen(int row);
    void typeChosen(int type);
    ICalSource fieldsAsSource() const;
    // The file's text from a local path or an address; a problem was told when nullopt.
    std::optional<QByteArray> fetch(int type, const QString& where);
    void tell(const QString& title, const QString& text, int milliseconds);

    Package& package_;
    qint32 itemId_;
    CalendarSources sources_;
    std::vector<ICalSource> listed_;
    QColor color_ = Qt::red;
    bool changed_ = false;
    ICalDownload* download_;

    QListWidget* lstSources_;
    QLabel* lblName_;
    QLineEdit* edtName_;
    QComboBox* cbType_;
    QToolButton* btnColor_;
    QLineEdit* edtSource_;
    QComboBox* cbCalType_;
    QCheckBox* chkAutoUpdate_;
};

} // namespace nw::gui
