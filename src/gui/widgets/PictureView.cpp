/*
 * Draws its picture either unscaled at the top left or scaled into the widget with its proportions
 * kept and centred. Its size hint is the picture's size, or 10×10 when empty, and the Ignored size
 * policy leaves the actual size to its layout.
 */
#include "gui/widgets/PictureView.h"

#include <QPainter>

namespace nw::gui {

PictureView::PictureView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PictureView::setImage(const QImage& image)
{
    image_ = image;
    updateGeometry();
    update();
}

void PictureView::setFitted(bool fitted)
{
    if (fitted_ == fitted)
        return;
    fitted_ = fitted;
    updateGeometry();
    update();
}

QSize PictureView::sizeHint() const
{
    return image_.isNull() ? QSize(10, 10) : image_.size();
}

void PictureView::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    if (!fitted_) {
        painter.drawImage(QPoint(0, 0), image_);
        return;
    }
    // A 400×200 picture in a 100×100 view scales to 100×50 and is drawn at (0, 25).
    const QSize scaled = image_.size().scaled(size(), Qt::KeepAspectRatio);
    // A zero-sized view leaves nothing to draw into.
    if (scaled.isEmpty())
        return;
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
}

} // namespace nw::gui
