#pragma once

#include <QWidget>

class QLabel;

namespace nw::gui {

// The page shown while no item is: before the first one, after New, and for a locked item, whose
// page says how to unlock it. It holds no editor, so nothing typed meanwhile can go astray.
class NoItemPage : public QWidget
{
    Q_OBJECT

public:
    explicit NoItemPage(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

private:
    QLabel* message_;
};

} // namespace nw::gui
