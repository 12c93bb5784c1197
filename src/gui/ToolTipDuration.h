#pragma once

#include <QObject>

namespace nw::gui {

// Keeps every tool tip of the program shown for the "HintHidePause" setting: Qt has no
// application-wide hide pause, so the tool tip request is answered here with that duration.
class ToolTipDuration : public QObject
{
    Q_OBJECT

public:
    explicit ToolTipDuration(QObject* parent = nullptr) : QObject(parent) {}
    void setMilliseconds(int milliseconds) { milliseconds_ = milliseconds; }
    int milliseconds() const { return milliseconds_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int milliseconds_ = 10000;
};

} // namespace nw::gui
