#pragma once

#include "types/catalog/CatalogSearch.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QTreeView;

namespace nw {
class CatalogDocument;
}

namespace nw::gui {

class DateTimeField;

// Finds files in one catalog by part of the name, a size range and a range of last-write days,
// and lists them with the paths they were scanned at and their groups. Double click or Enter on a result asks
// for the file to be shown (fileChosen) with the positions of its record, provided the record
// is still where the search found it.
class CatalogSearchPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CatalogSearchPanel(QWidget* parent = nullptr);
    ~CatalogSearchPanel() override;

    // The catalog to search; the results found before are dropped, as the positions they hold
    // may lead elsewhere now. None (null) empties and disables the panel. The panel only reads
    // the catalog and keeps no part of it; its owner sets null before dropping it.
    void setCatalog(const CatalogDocument* catalog);

    // The query the controls describe: the name as typed; size and days when their boxes are
    // ticked. Sizes count in the chosen unit (KB = 1024 bytes); a maximum of "any" is none.
    CatalogQuery query() const;
    // "Find".
    void find();
    // The results in the order listed.
    std::vector<CatalogMatch> results() const;

    QTreeView& resultList() const { return *lvCatResults_; }
    QString foundText() const;

signals:
    void fileChosen(int groupIndex, int folderListIndex, int fileListIndex);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ResultsModel;

    void choose(const QModelIndex& index);
    void showResults(std::vector<CatalogMatch> matches);
    void updateEnabled();

    const CatalogDocument* catalog_ = nullptr;
    QLineEdit* edtCatSearch_ = nullptr;
    QPushButton* btnCatFind_ = nullptr;
    QCheckBox* chkCatSize_ = nullptr;
    QSpinBox* spnCatMinSize_ = nullptr;
    QSpinBox* spnCatMaxSize_ = nullptr;
    QComboBox* cmbCatSizeUnit_ = nullptr;
    QCheckBox* chkCatDate_ = nullptr;
    DateTimeField* dtpCatFrom_ = nullptr;
    DateTimeField* dtpCatTo_ = nullptr;
    QTreeView* lvCatResults_ = nullptr;
    QLabel* lblCatFound_ = nullptr;
    ResultsModel* results_ = nullptr;
};

} // namespace nw::gui
