#pragma once

#include <QComboBox>

namespace nw::gui {

// The word list `cbAdded`: a sorted drop-down list, hidden until Ctrl+Space in the editor shows
// it. Enter takes the current word, Escape gives up; either way the list hides again.
class WordList : public QComboBox
{
    Q_OBJECT

public:
    explicit WordList(QWidget* parent = nullptr);

    // Fills the list once from a file of one word per line; a missing file leaves it empty.
    void loadOnce(const QString& path);

    // Shows the list at the point, drops it down and takes the focus.
    void popUpAt(const QPoint& topLeft);

signals:
    void wordChosen(const QString& word);
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hidePopup() override;

private:
    void choose();

    bool loaded_ = false;
    bool choosing_ = false;
};

} // namespace nw::gui
