#pragma once

#include <QImage>
#include <QWidget>

namespace nw::gui {

// Draws one picture: fitted (scaled to the widget, proportions kept, centred) or at its natural
// size from the top left corner. An empty picture draws nothing.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }

    void setFitted(bool fitted);
    bool fitted() const { return fitted_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    bool fitted_ = true;
};

} // namespace nw::gui
