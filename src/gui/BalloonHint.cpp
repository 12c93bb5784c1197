/*
 * Shows plain-text hints in one shared frameless tooltip window that popup() creates on first use.
 * showAt first records what was asked in a file-level record, then refills the labels, resizes,
 * clamps the position to the screen and restarts a single-shot timer whose timeout hides the
 * window. A click hides it at once. lastShown and forgetLastShown only read and clear that record,
 * so they work even when no window could be shown.
 */
#include "BalloonHint.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace nw::gui {

namespace {

// Written by every showAt call before the QApplication check, so tests without widgets still see
// what would have been shown.
BalloonHint::Shown lastShownHint;

// Keeps the popup clear of the pointer so that it does not sit under the cursor it follows.
const QPoint pointerOffset(12, 16);

} // namespace

BalloonHint::BalloonHint()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), header_(new QLabel(this)),
      text_(new QLabel(this)), timer_(new QTimer(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    // Styles whose small icons are larger than 16 pixels get a 32-pixel icon; all others get a
    // 16-pixel one.
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize) > 16 ? 32 : 16;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    QFont headerFont = header_->font();
    headerFont.setBold(true);
    header_->setFont(headerFont);
    header_->setTextFormat(Qt::PlainText);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setMaximumWidth(400);
    // Each label takes the tooltip text colour to match the window's ToolTipBase background, and
    // none can take keyboard focus from the window the user works in.
    for (QLabel* label : {icon, header_, text_}) {
        label->setForegroundRole(QPalette::ToolTipText);
        label->setFocusPolicy(Qt::NoFocus);
    }

    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(header_);
    words->addWidget(text_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 10, 8);
    layout->setSpacing(8);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(words, 1);

    timer_->setSingleShot(true);
    // The single-shot timeout is what ends the hint's time on screen.
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
}

BalloonHint& BalloonHint::popup()
{
    // Created on first use and deleted when the application quits; a test that never quits simply
    // leaves it to the process end.
    static QPointer<BalloonHint> hint;
    // The QPointer turns null once deleteLater has run after aboutToQuit, so a call after that
    // builds a new window.
    if (!hint) {
        hint = new BalloonHint();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, hint, &QObject::deleteLater);
    }
    return *hint;
}

void BalloonHint::showAtCursor(const QString& header, const QString& text, int milliseconds)
{
    showAt(QCursor::pos() + pointerOffset, header, text, milliseconds);
}

void BalloonHint::showAt(const QPoint& globalPosition, const QString& header, const QString& text, int milliseconds)
{
    lastShownHint = {header, text, milliseconds};
    // Widgets need a QApplication; under a plain QCoreApplication or QGuiApplication only the
    // record is kept.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;

    BalloonHint& hint = popup();
    // A hint still showing is reused; stopping its timer keeps the old timeout from hiding the new
    // text, and start below sets the new time.
    hint.timer_->stop();
    hint.header_->setText(header);
    // An empty header hides its label, so no blank bold line sits above the text.
    hint.header_->setVisible(!header.isEmpty());
    hint.text_->setText(text);
    // Sized before the clamping below, which needs the width and height of the new text.
    hint.adjustSize();

    // Keep the whole hint on the screen under the pointer.
    QPoint position = globalPosition;
    const QScreen* screen = QGuiApplication::screenAt(globalPosition);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The upper bound is the last x at which the whole hint still fits, e.g. a right edge of
        // 1919 and a width of 300 give 1619, so x 1800 becomes 1619. The max keeps that bound at
        // or above the left edge when the hint is wider than the screen, as std::clamp requires.
        position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() - hint.width())));
        position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() - hint.height())));
    }
    hint.move(position);
    hint.show();
    // A negative time counts as zero, so the timer fires on the next pass of the event loop.
    hint.timer_->start(std::max(milliseconds, 0));
}

void BalloonHint::mousePressEvent(QMouseEvent*)
{
    timer_->stop();
    // The timer is stopped too, though hiding an already hidden window would do no harm.
    hide();
}

BalloonHint::Shown BalloonHint::lastShown()
{
    return lastShownHint;
}

void BalloonHint::forgetLastShown()
{
    // Clears the record so a test can tell whether a later call showed anything.
    lastShownHint = {};
}

} // namespace nw::gui
