#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace nw::gui {

// A small frameless popup near the mouse pointer with a header, a text and an information icon,
// gone after its time. Results and warnings that need no answer are shown this way.
class BalloonHint : public QWidget
{
    Q_OBJECT

public:
    // Shows the hint at the mouse pointer for the given milliseconds; a hint still showing is
    // replaced.
    static void showAtCursor(const QString& header, const QString& text, int milliseconds);
    static void showAt(const QPoint& globalPosition, const QString& header, const QString& text, int milliseconds);

    // What was shown last, for tests and for the status of long work.
    struct Shown
    {
        QString header;
        QString text;
        int milliseconds = 0;
    };
    static Shown lastShown();
    static void forgetLastShown();

protected:
    // A click dismisses the hint early.
    void mousePressEvent(QMouseEvent* event) override;

private:
    BalloonHint();
    static BalloonHint& popup();

    QLabel* header_;
    QLabel* text_;
    QTimer* timer_;
};

} // namespace nw::gui
