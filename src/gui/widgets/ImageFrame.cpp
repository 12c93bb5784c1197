/*
 * Builds a picture frame from a toolbar (clear, open, export, autosize), a scroll area around a
 * two-page stack holding one PictureView each, and a status bar with width, height and note
 * panels. Bytes come in through ShowPicture or openImage into bytes_. displayBytes then decodes
 * them onto the page the extension picks, a QMovie over a QBuffer for GIFs. layOutPicture sizes
 * the views and fills the panels, and updateButtons enables export. clearPicture must run before
 * displayBytes, and displayBytes before layOutPicture, which reads gifPage_ and the shown image. A
 * right-button drag on either view pans the scroll area through the event filter.
 */
#include "gui/widgets/ImageFrame.h"

#include "gui/ExportPlace.h"
#include "gui/Prompts.h"
#include "gui/widgets/PictureView.h"
#include "store/Base64.h"
#include "store/DurableFile.h"
#include "types/common/PictureFileName.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// Side of a view that shows no picture at natural size; the hidden page's view is always kept at
// this size then.
constexpr int emptyViewSide = 10;
// Added to the stack's size at natural size, so a 640×480 picture gets a 642×482 stack.
constexpr int pageBorder = 2;
// Pixels a scroll bar moves per mouse move while panning, however far the mouse went.
constexpr int panStep = 4;

// Reads the first picture from the bytes whatever their extension claims; null when no image
// plugin reads them. Qt's allocation limit keeps absurd picture sizes from exhausting memory.
QImage decodePicture(const QByteArray& bytes, QString* error = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored in the picture's metadata, so a rotated photo shows upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

bool isGifExtension(const QString& extension)
{
    return extension.compare(QLatin1String(".gif"), Qt::CaseInsensitive) == 0;
}

// The toolbar is the button's parent; tooltip and text are the same words.
QToolButton* makeButton(QToolBar* bar, const char* name, const QString& hint, const QIcon& icon)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setText(hint);
    button->setIcon(icon);
    bar->addWidget(button);
    return button;
}

// A status bar panel of a set width that still gives way when the host makes the frame narrow.
class StatusPanel : public QLabel
{
public:
    StatusPanel(int width, QWidget* parent) : QLabel(parent), width_(width)
    {
        // Maximum lets the panel shrink below its hint but never grow past it.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }
    // The width comes from the constructor, not the text, so panels keep their width as the
    // numbers change; a minimum width of 0 lets them shrink to nothing.
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

QLabel* makePanel(QStatusBar* bar, const char* name, int width)
{
    auto* panel = new StatusPanel(width, bar);
    panel->setObjectName(QLatin1String(name));
    bar->addWidget(panel);
    return panel;
}

} // namespace

ImageFrame::ImageFrame(int imgSize, QWidget* parent) : QWidget(parent), imgSize_(imgSize)
{
    setObjectName(QStringLiteral("TframeImage"));

    JvToolBar1 = new QToolBar(this);
    JvToolBar1->setObjectName(QStringLiteral("JvToolBar1"));
    JvToolBar1->setIconSize(QSize(16, 16));
    QStyle* look = style();
    ToolButton2 =
        makeButton(JvToolBar1, "ToolButton2", QStringLiteral("Clear Image"),
                   QIcon::fromTheme(QStringLiteral("edit-clear"), look->standardIcon(QStyle::SP_DialogDiscardButton)));
    ToolButton1 =
        makeButton(JvToolBar1, "ToolButton1", QStringLiteral("Open Image"),
                   QIcon::fromTheme(QStringLiteral("document-open"), look->standardIcon(QStyle::SP_DialogOpenButton)));
    ToolButton7 = makeButton(
        JvToolBar1, "ToolButton7", QStringLiteral("Export Image"),
        QIcon::fromTheme(QStringLiteral("document-save-as"), look->standardIcon(QStyle::SP_DialogSaveButton)));
    ToolButton8 =
        makeButton(JvToolBar1, "ToolButton8", QStringLiteral("Autosize"),
                   QIcon::fromTheme(QStringLiteral("zoom-fit-best"), look->standardIcon(QStyle::SP_TitleBarMaxButton)));
    ToolButton8->setCheckable(true);

    // Created without a parent; adding it to the page layout makes tabImages its parent.
    img = new PictureView;
    img->setObjectName(QStringLiteral("img"));
    tabImages = new QWidget;
    tabImages->setObjectName(QStringLiteral("tabImages"));
    imagesLayout_ = new QVBoxLayout(tabImages);
    imagesLayout_->setContentsMargins(0, 0, 0, 0);
    imagesLayout_->addWidget(img);

    imgGif = new PictureView;
    imgGif->setObjectName(QStringLiteral("imgGif"));
    tabGif = new QWidget;
    tabGif->setObjectName(QStringLiteral("tabGif"));
    gifLayout_ = new QVBoxLayout(tabGif);
    gifLayout_->setContentsMargins(0, 0, 0, 0);
    gifLayout_->addWidget(imgGif);

    // The pages have no tabs: the extension decides which one shows.
    pages_ = new QStackedWidget;
    // Has no parent until scrollBox_->setWidget takes it over.
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->addWidget(tabImages);
    pages_->addWidget(tabGif);

    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("scrollBox"));
    // Only matters at natural size, where the stack can be smaller than the viewport.
    scrollBox_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrollBox_->setWidget(pages_);

    JvStatusBar1 = new QStatusBar(this);
    JvStatusBar1->setObjectName(QStringLiteral("JvStatusBar1"));
    JvStatusBar1->setSizeGripEnabled(false);
    widthPanel_ = makePanel(JvStatusBar1, "widthPanel", 100);
    heightPanel_ = makePanel(JvStatusBar1, "heightPanel", 100);
    notePanel_ = makePanel(JvStatusBar1, "notePanel", 150);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvToolBar1);
    // Stretch 1 gives all spare height to the scroll area.
    layout->addWidget(scrollBox_, 1);
    layout->addWidget(JvStatusBar1);

    // Both views report their mouse events here for panning.
    img->installEventFilter(this);
    imgGif->installEventFilter(this);

    connect(ToolButton1, &QToolButton::clicked, this, &ImageFrame::openImage);
    connect(ToolButton2, &QToolButton::clicked, this, &ImageFrame::clearImage);
    connect(ToolButton7, &QToolButton::clicked, this, &ImageFrame::exportImage);
    connect(ToolButton8, &QToolButton::clicked, this, &ImageFrame::toggleAutosize);

    // Lays out the empty views and leaves export disabled until there are bytes.
    layOutPicture();
    updateButtons();
}

// Neither the movie nor its buffer has a Qt parent, so only this and clearPicture delete them.
ImageFrame::~ImageFrame()
{
    // The movie reads from the buffer until it goes.
    delete movie_;
    delete gifBuffer_;
}

void ImageFrame::ShowPicture(const QString& base64Text, const QString& extension)
{
    // Drops the old picture, movie and unreadable note first, so none of it survives an empty
    // text.
    clearPicture();
    // A frame that shows what the host handed over has nothing changed, also when it is empty.
    changed_ = false;
    // Taken as given; only openImage sanitises the extension.
    extension_ = extension;
    // With an empty text displayBytes does not run, so gifPage_ stays false and the still page
    // shows even for ".gif".
    if (!base64Text.isEmpty()) {
        bytes_ = nw::base64Bytes(base64Text);
        displayBytes();
    }
    layOutPicture();
    updateButtons();
}

QString ImageFrame::PictureBase64() const
{
    return bytes_.isEmpty() ? QString() : nw::base64TextForm(bytes_);
}

QImage ImageFrame::shownImage() const
{
    // Follows gifPage_, which layOutPicture also uses to pick the page, so both name the same
    // view.
    return gifPage_ ? imgGif->image() : img->image();
}

bool ImageFrame::showsGifPage() const
{
    return pages_->currentWidget() == tabGif;
}

void ImageFrame::setImgSize(int imgSize)
{
    // Unlike toggleAutosize, emits no imgSizeToggled, so a host setting this does not hear back.
    imgSize_ = imgSize;
    layOutPicture();
}

void ImageFrame::openImage()
{
    const QString fileName =
        Prompts::instance().openFileName(this, QStringLiteral("Open Image"), QString(), pictureOpenFilter());
    // An empty name means the user cancelled.
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompts::instance().warning(this, QStringLiteral("Open Image"),
                                    QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll can fail after a successful open, so the error is checked again.
    if (file.error() != QFileDevice::NoError) {
        Prompts::instance().warning(this, QStringLiteral("Open Image"),
                                    QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
        return;
    }
    // A file that is no picture we can show would end up as the host's picture unseen; the old
    // picture stays instead.
    QString error;
    if (decodePicture(bytes, &error).isNull()) {
        Prompts::instance().warning(
            this, QStringLiteral("Open Image"),
            QStringLiteral("\"%1\" is not a picture that can be shown: %2").arg(fileName, error));
        return;
    }

    // Only now, with the new bytes known to decode, is the old picture dropped.
    clearPicture();
    bytes_ = bytes;
    // The extension comes from the file name's suffix.
    extension_ = sanitisedPictureExtension(QFileInfo(fileName).suffix());
    displayBytes();
    layOutPicture();
    updateButtons();
    changed_ = true;
    // Emitted last, when bytes, page, layout and the changed flag already hold the new state.
    emit pictureChanged();
}

void ImageFrame::clearImage()
{
    // Emits pictureChanged even when the frame was already empty; extension_ is kept.
    clearPicture();
    layOutPicture();
    updateButtons();
    changed_ = true;
    emit pictureChanged();
}

void ImageFrame::exportImage()
{
    // The button is disabled then, but the host can call this directly.
    if (bytes_.isEmpty())
        return;
    const QString safeExtension = sanitisedPictureExtension(extension_);
    // The suggested name is "Picture" with the sanitised extension without its leading dot; the
    // filter is built from extension_ as stored.
    const QString fileName = ExportPlace::askSavePath(this, QStringLiteral("Export Image"), QStringLiteral("Picture"),
                                                      pictureSaveFilter(extension_), safeExtension.mid(1));
    if (fileName.isEmpty())
        return;
    // The stored bytes go out as they are: re-encoding would lose quality, animation and metadata.
    const QString problem = DurableFile::writeWholeFile(fileName, bytes_);
    if (!problem.isEmpty()) {
        Prompts::instance().warning(this, QStringLiteral("Export Image"),
                                    QStringLiteral("Cannot write \"%1\": %2").arg(fileName, problem));
    }
}

void ImageFrame::toggleAutosize()
{
    // Any non-zero value becomes 0 and 0 becomes 1, so an ImgSize of 2 toggled twice comes back as
    // 1.
    imgSize_ = imgSize_ != 0 ? 0 : 1;
    layOutPicture();
    emit imgSizeToggled(imgSize_);
}

void ImageFrame::clearPicture()
{
    if (movie_) {
        // The movie stops and goes before its buffer, which it reads from.
        movie_->stop();
        delete movie_;
        movie_ = nullptr;
    }
    delete gifBuffer_;
    gifBuffer_ = nullptr;
    // extension_ and changed_ are left alone; each caller sets them.
    bytes_.clear();
    img->setImage(QImage());
    imgGif->setImage(QImage());
    gifPage_ = false;
    unreadable_ = false;
}

void ImageFrame::displayBytes()
{
    // The page follows the extension alone; a GIF under another name shows as a still picture of
    // its first frame.
    gifPage_ = isGifExtension(extension_);
    if (bytes_.isEmpty())
        return;
    if (!gifPage_) {
        const QImage image = decodePicture(bytes_);
        img->setImage(image);
        // unreadable_ drives the note in the status bar.
        unreadable_ = image.isNull();
        return;
    }
    // The buffer lives as long as the movie; clearPicture deletes it after the movie.
    gifBuffer_ = new QBuffer;
    gifBuffer_->setData(bytes_);
    gifBuffer_->open(QIODevice::ReadOnly);
    movie_ = new QMovie(gifBuffer_);
    // imgGif as context ends the connection with the view; the guard skips frames arriving while
    // movie_ is null.
    connect(movie_, &QMovie::frameChanged, imgGif, [this] {
        if (movie_)
            imgGif->setImage(movie_->currentImage());
    });
    // Starting reads the first frame at once; a still picture under a ".gif" name just stops there.
    if (movie_->isValid())
        movie_->start();
    // Covers both an invalid movie, never started, and a start that gave no frame: both end with
    // no movie, no buffer and the note set.
    if (movie_->currentImage().isNull()) {
        delete movie_;
        movie_ = nullptr;
        delete gifBuffer_;
        gifBuffer_ = nullptr;
        imgGif->setImage(QImage());
        unreadable_ = true;
    }
}

void ImageFrame::layOutPicture()
{
    // Any non-zero ImgSize means fitted.
    const bool fitted = imgSize_ != 0;
    PictureView* shown = gifPage_ ? imgGif : img;
    // Reads gifPage_, so displayBytes or clearPicture must have run first.
    pages_->setCurrentWidget(gifPage_ ? tabGif : tabImages);
    const QSize pictureSize = shown->image().size();
    // An empty picture still gets a 10×10 view, so the stack never collapses to nothing.
    const QSize viewSize = pictureSize.isEmpty() ? QSize(emptyViewSide, emptyViewSide) : pictureSize;

    for (PictureView* view : {img, imgGif}) {
        view->setFitted(fitted);
        QVBoxLayout* pageLayout = view == img ? imagesLayout_ : gifLayout_;
        // Fitted: the view may take any size and, with no alignment, the layout stretches it over
        // the page.
        if (fitted) {
            view->setMinimumSize(0, 0);
            view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            pageLayout->setAlignment(view, Qt::Alignment());
        } else {
            // Natural size: the shown view is fixed to the picture (a 640×480 picture gives a
            // 640×480 view) and pinned top-left, and the hidden view keeps the empty size.
            view->setFixedSize(view == shown ? viewSize : QSize(emptyViewSide, emptyViewSide));
            pageLayout->setAlignment(view, Qt::AlignLeft | Qt::AlignTop);
        }
    }
    // Resizable makes the scroll area size the stack to its viewport; otherwise the stack keeps
    // the size set below and scroll bars appear when it is larger.
    scrollBox_->setWidgetResizable(fitted);
    if (!fitted)
        pages_->resize(viewSize + QSize(pageBorder, pageBorder));

    // With no picture both panels read 0.
    widthPanel_->setText(QStringLiteral("Width: ") + QString::number(pictureSize.width()));
    heightPanel_->setText(QStringLiteral("Height: ") + QString::number(pictureSize.height()));
    notePanel_->setText(unreadable_ ? QStringLiteral("Cannot show this picture.") : QString());
    // setChecked emits no clicked, so this does not call toggleAutosize again.
    ToolButton8->setChecked(fitted);
}

void ImageFrame::updateButtons()
{
    // Export needs only bytes, so even a picture that could not be decoded can be exported.
    ToolButton7->setEnabled(!bytes_.isEmpty());
}

bool ImageFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == img || watched == imgGif)
        return panEvent(static_cast<QWidget*>(watched), event) || QWidget::eventFilter(watched, event);
    return QWidget::eventFilter(watched, event);
}

bool ImageFrame::panEvent(QWidget* view, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Left and middle presses pass on to the view.
        if (mouse->button() != Qt::RightButton)
            return false;
        panning_ = true;
        panLast_ = mouse->globalPosition();
        view->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (!panning_)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Global positions: scrolling moves the view under the mouse.
        const QPointF position = mouse->globalPosition();
        const QPointF move = position - panLast_;
        panLast_ = position;
        QScrollBar* horizontal = scrollBox_->horizontalScrollBar();
        QScrollBar* vertical = scrollBox_->verticalScrollBar();
        // Only the direction counts: a 30-pixel move right and a 1-pixel move right both add 4 to
        // the horizontal value.
        if (move.x() > 0)
            horizontal->setValue(horizontal->value() + panStep);
        else if (move.x() < 0)
            horizontal->setValue(horizontal->value() - panStep);
        if (move.y() > 0)
            vertical->setValue(vertical->value() + panStep);
        else if (move.y() < 0)
            vertical->setValue(vertical->value() - panStep);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release of another button, or one without a press here, passes on.
        if (mouse->button() != Qt::RightButton || !panning_)
            return false;
        panning_ = false;
        view->unsetCursor();
        return true;
    }
    default:
        return false;
    }
}

} // namespace nw::gui
