#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

class QBuffer;
class QLabel;
class QMovie;
class QScrollArea;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace nw::gui {

class PictureView;

// One picture that another form keeps as Base64 text (a contact's photo, a catalog entry's
// picture). The host hands over the text and the picture's extension and reads back the bytes and
// whether the user changed them. The bytes are kept exactly as handed over or opened: they are
// shown from memory, exported unchanged, and kept even when no image plugin can read them.
class ImageFrame : public QWidget
{
    Q_OBJECT

public:
    // imgSize: the application setting "ImgSize"; non-zero shows the picture fitted to the frame.
    explicit ImageFrame(int imgSize = 1, QWidget* parent = nullptr);
    ~ImageFrame() override;

    // Shows the picture whose file bytes the Base64 text holds; ".gif" (any letter case) shows it
    // animated on the GIF page. An empty text leaves the frame empty. Clears the changed flag.
    void ShowPicture(const QString& base64Text, const QString& extension);
    // The bytes in MIME Base64 text form; empty when the frame holds no picture bytes.
    QString PictureBase64() const;

    QString extension() const { return extension_; }
    // Set by "Open Image" and "Clear Image"; cleared by ShowPicture and by the host after it stored.
    bool changed() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

    bool hasPictureBytes() const { return !bytes_.isEmpty(); }
    const QByteArray& pictureBytes() const { return bytes_; }
    // The decoded picture shown (the GIF's current frame); null when nothing could be shown.
    QImage shownImage() const;
    bool showsGifPage() const;

    int imgSize() const { return imgSize_; }
    // Takes a new "ImgSize" from the host and lays out again; emits nothing.
    void setImgSize(int imgSize);

    // The toolbar's commands, also callable by the host.
    void openImage();
    void clearImage();
    void exportImage();
    void toggleAutosize();

signals:
    // The user opened or cleared a picture.
    void pictureChanged();
    // "Autosize" toggled the setting; the host keeps it in the application settings.
    void imgSizeToggled(int imgSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearPicture();
    // Shows bytes_ on the page the extension selects; a picture that cannot be decoded shows nothing.
    void displayBytes();
    void layOutPicture();
    void updateButtons();
    bool panEvent(QWidget* view, QEvent* event);

    // Names as the host's forms and tests know them.
    QToolBar* JvToolBar1;
    QToolButton* ToolButton1; // Open Image
    QToolButton* ToolButton2; // Clear Image
    QToolButton* ToolButton7; // Export Image
    QToolButton* ToolButton8; // Autosize
    QScrollArea* scrollBox_;
    QStackedWidget* pages_;
    QWidget* tabImages;
    QWidget* tabGif;
    QVBoxLayout* imagesLayout_;
    QVBoxLayout* gifLayout_;
    PictureView* img;
    PictureView* imgGif;
    QStatusBar* JvStatusBar1;
    QLabel* widthPanel_;
    QLabel* heightPanel_;
    QLabel* notePanel_;

    QByteArray bytes_;
    QString extension_;
    bool changed_ = false;
    int imgSize_ = 1;
    bool gifPage_ = false;
    bool unreadable_ = false;
    // The GIF view reads from a buffer of its own; the movie is deleted before its buffer.
    QBuffer* gifBuffer_ = nullptr;
    QMovie* movie_ = nullptr;

    bool panning_ = false;
    QPointF panLast_;
};

} // namespace nw::gui
