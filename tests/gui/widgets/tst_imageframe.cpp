/*
 * Tests ImageFrame, which shows a picture handed to it as base64 text together with a file
 * extension. The extension picks between a plain image page ("img") and a GIF page ("imgGif"),
 * while the bytes themselves decide how the picture is read. Bytes that do not read are kept
 * unchanged. init builds a fresh frame, RecordingPrompts and temporary folder for every test, and
 * cleanup drops them. Pictures are made in memory by encodedImage and gif, and tests queue chooser
 * answers in fileAnswers. Further tests cover opening, clearing, exporting, fitted against natural
 * size, right-button panning, and the helpers sanitisedPictureExtension and pictureOpenFilter.
 */
#include "ScriptedPrompts.h"
#include "gui/ExportPlace.h"
#include "gui/widgets/ImageFrame.h"
#include "gui/widgets/PictureView.h"
#include "store/Base64.h"
#include "types/common/PictureFileName.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using nw::gui::ExportPlace;
using nw::gui::ImageFrame;
using nw::gui::PictureView;

namespace {

// Fills an image of the given size with one colour and encodes it with Qt's writer for the format.
// If no writer exists, qFatal stops the whole run rather than one test.
QByteArray encodedImage(const QSize& size, const char* format, QColor colour = Qt::darkCyan)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}

// Qt's image plugins read GIF but do not write it, so the GIF is put together here: a 3 by 2
// screen with a red/blue palette and one 1 by 1 frame at the top left per palette index given.
// Each frame's data is the smallest LZW stream: clear code, the pixel, end code (3 bits each).
QByteArray gif(const QList<int>& frameColours)
{
    QByteArray bytes("GIF89a");
    bytes += QByteArray::fromHex("03000200"
                                 "80"
                                 "00"
                                 "00"); // screen 3x2, 2-colour global table
    bytes += QByteArray::fromHex("ff0000"
                                 "0000ff"); // red, blue
    // Only a list of more than one entry gets this block, so gif({1}) gives the "still gif" case.
    if (frameColours.size() > 1)
        bytes += QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" +
                 QByteArray::fromHex("03010000"
                                     "00");
    // Each palette index given adds one frame, in the order given.
    for (int colour : frameColours) {
        bytes += QByteArray::fromHex("21f904"
                                     "00"
                                     "0500"
                                     "00"
                                     "00"); // 50 ms
        bytes += QByteArray::fromHex("2c"
                                     "0000"
                                     "0000"
                                     "0100"
                                     "0100"
                                     "00");
        // Index 0 gives the first data stream and any other index gives the second. As gifAnimates
        // checks, gif({0, 1}) shows red and then blue.
        bytes += QByteArray::fromHex(colour == 0 ? "02024401"
                                                   "00"
                                                 : "02024c01"
                                                   "00");
    }
    // The last byte closes the file after the final frame.
    bytes += ';';
    return bytes;
}

// The default 30 by 20 is the size many rows and tests expect.
QByteArray pngBytes(QSize size = {30, 20})
{
    return encodedImage(size, "PNG");
}

// On failure it returns a marker instead of empty bytes, so a missing file cannot compare equal to
// empty expected content.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Checks that the file opens and that every byte was written.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Also records what the save chooser was offered.
class RecordingPrompts : public nw::gui::test::ScriptedPrompts
{
public:
    QString savePath;
    QString saveFilter;
    QString saveSuffix;

    // Records the offered path, filter and default suffix, then lets the base class give its
    // answer.
    QString saveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                         const QString& defaultSuffix) override
    {
        savePath = path;
        saveFilter = filter;
        saveSuffix = defaultSuffix;
        return ScriptedPrompts::saveFileName(parent, caption, path, filter, defaultSuffix);
    }
};

} // namespace

class ImageFrameTest : public QObject
{
    Q_OBJECT

private:
    // init creates the frame after the prompts, and cleanup destroys it first, so the frame never
    // outlives them.
    std::unique_ptr<RecordingPrompts> prompts_;
    std::unique_ptr<ImageFrame> frame_;
    std::unique_ptr<QTemporaryDir> folder_;

    // Finds a child of the frame by object name; if no such child exists it returns null.
    template <typename T> T* child(const char* name) { return frame_->findChild<T*>(QLatin1String(name)); }
    PictureView* img() { return child<PictureView>("img"); }
    PictureView* imgGif() { return child<PictureView>("imgGif"); }
    QScrollArea* scrollBox() { return child<QScrollArea>("scrollBox"); }
    QString statusText()
    {
        // Joins the width and height labels with '|' so that both can be checked in one
        // comparison, for example "Width: 30|Height: 20".
        return child<QLabel>("widthPanel")->text() + QLatin1Char('|') + child<QLabel>("heightPanel")->text();
    }
    void show(const QByteArray& bytes, const QString& extension)
    {
        // Passes the bytes in the stored base64 form, the same form PictureBase64() is compared
        // against.
        frame_->ShowPicture(nw::base64TextForm(bytes), extension);
    }
    QString path(const QString& name) { return folder_->filePath(name); }
    void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint position)
    {
        // A press carries the button both as the cause and as held. A move names no cause but
        // keeps the button held. A release holds nothing.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, position, target->mapToGlobal(position),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void sendMouseAt(QEvent::Type type, Qt::MouseButton button, QPoint global)
    {
        // The global point is mapped into img at send time, so the mapping follows the view as
        // scrolling moves it.
        sendMouse(img(), type, button, img()->mapFromGlobal(global));
    }

private slots:
    void init()
    {
        prompts_ = std::make_unique<RecordingPrompts>();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        // The argument 1 starts the frame in fitted size; naturalSizeFromTheStart passes 0 for
        // natural size. At 200 by 150, the 600 by 500 pictures used later are larger than the
        // view.
        frame_ = std::make_unique<ImageFrame>(1);
        frame_->resize(200, 150);
    }

    void cleanup()
    {
        frame_.reset();
        prompts_.reset();
        folder_.reset();
    }

    void showPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("gifPage");
        QTest::addColumn<QSize>("size");

        QTest::newRow("png") << pngBytes() << ".png" << false << QSize(30, 20);
        QTest::newRow("jpeg") << encodedImage({40, 16}, "JPG") << ".jpg" << false << QSize(40, 16);
        QTest::newRow("bmp") << encodedImage({7, 9}, "BMP") << ".bmp" << false << QSize(7, 9);
        // Two frames, so the GIF animates.
        QTest::newRow("animated gif") << gif({0, 1}) << ".gif" << true << QSize(3, 2);
        QTest::newRow("gif extension in capitals") << gif({0, 1}) << ".GIF" << true << QSize(3, 2);
        QTest::newRow("still gif") << gif({1}) << ".gif" << true << QSize(3, 2);
        // The content decides how to read it; the extension only picks the page.
        QTest::newRow("gif under another name") << gif({0, 1}) << ".png" << false << QSize(3, 2);
        // A PNG under a .gif name still goes to the GIF page and still reads.
        QTest::newRow("png under a gif name") << pngBytes() << ".gif" << true << QSize(30, 20);
        QTest::newRow("png under a jpg name") << pngBytes() << ".jpg" << false << QSize(30, 20);
    }

    void showPicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        QFETCH(bool, gifPage);
        QFETCH(QSize, size);

        frame_->clearImage(); // a flag set before must not survive the showing
        show(bytes, extension);

        QCOMPARE(frame_->showsGifPage(), gifPage);
        QCOMPARE(frame_->shownImage().size(), size);
        // The page not in use holds a null image.
        QVERIFY((gifPage ? img() : imgGif())->image().isNull());
        QCOMPARE(statusText(), QStringLiteral("Width: %1|Height: %2").arg(size.width()).arg(size.height()));
        QCOMPARE(frame_->extension(), extension);
        QVERIFY(!frame_->changed());
        // The exact bytes come back both raw and through base64, and PictureBase64() returns the
        // stored form.
        QCOMPARE(frame_->pictureBytes(), bytes);
        QCOMPARE(nw::base64Bytes(frame_->PictureBase64()), bytes);
        QCOMPARE(frame_->PictureBase64(), nw::base64TextForm(bytes));
        // ToolButton7 is enabled while there are picture bytes; emptyTextLeavesFrameEmpty and
        // clearStaysCleared see it disabled.
        QVERIFY(child<QToolButton>("ToolButton7")->isEnabled());
    }

    void gifAnimates()
    {
        frame_->show();
        show(gif({0, 1}), QStringLiteral(".gif"));
        // The first frame shows at once. QTRY then waits for the timer to advance to the blue
        // frame and on back to red.
        QCOMPARE(imgGif()->image().pixelColor(0, 0), QColor(Qt::red));
        QTRY_COMPARE(imgGif()->image().pixelColor(0, 0), QColor(Qt::blue));
        QTRY_COMPARE(imgGif()->image().pixelColor(0, 0), QColor(Qt::red));
    }

    void emptyTextLeavesFrameEmpty()
    {
        show(gif({0, 1}), QStringLiteral(".gif"));
        frame_->clearImage();
        // Empty text clears everything, whatever extension comes with it.
        frame_->ShowPicture(QString(), QStringLiteral(".jpg"));

        QVERIFY(!frame_->hasPictureBytes());
        QVERIFY(frame_->PictureBase64().isEmpty());
        QVERIFY(frame_->shownImage().isNull());
        QVERIFY(imgGif()->image().isNull());
        QVERIFY(!frame_->showsGifPage());
        QVERIFY(!frame_->changed());
        QCOMPARE(statusText(), QStringLiteral("Width: 0|Height: 0"));
        QVERIFY(!child<QToolButton>("ToolButton7")->isEnabled());
    }

    void unreadableBytesAreKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");

        QTest::newRow("text as png") << QByteArray("this is no picture at all") << ".png";
        QTest::newRow("text as gif") << QByteArray("this is no picture at all") << ".gif";
        QTest::newRow("truncated png") << pngBytes().left(30) << ".png";
        // The first 16 bytes of the GIF hold the header and part of the screen data, but no frame.
        QTest::newRow("truncated gif") << gif({0, 1}).left(16) << ".gif";
        QTest::newRow("gif header only") << QByteArray("GIF89a") << ".GIF";
        QTest::newRow("one byte") << QByteArray(1, '\0') << ".jpg";
    }

    void unreadableBytesAreKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);

        show(bytes, extension);

        // Nothing is shown and a note explains why, yet the bytes survive unchanged, and keeping
        // them is not a change.
        QVERIFY(frame_->shownImage().isNull());
        QCOMPARE(child<QLabel>("notePanel")->text(), QStringLiteral("Cannot show this picture."));
        QCOMPARE(nw::base64Bytes(frame_->PictureBase64()), bytes);
        QVERIFY(!frame_->changed());

        // The next picture shows again and drops the note.
        show(pngBytes(), QStringLiteral(".png"));
        QVERIFY(!frame_->shownImage().isNull());
        QVERIFY(child<QLabel>("notePanel")->text().isEmpty());
    }

    void base64WrappedByOthersReads()
    {
        const QByteArray bytes = pngBytes();
        // A single unbroken base64 line, as other programs may write it, is read just like the
        // line-broken stored form.
        const QString oneLine = QString::fromLatin1(bytes.toBase64());
        frame_->ShowPicture(oneLine, QStringLiteral(".png"));
        QCOMPARE(frame_->pictureBytes(), bytes);
        QCOMPARE(frame_->shownImage().size(), QSize(30, 20));
        // Given back in the stored form: 76-character lines.
        QCOMPARE(frame_->PictureBase64(), nw::base64TextForm(bytes));
    }

    void openImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("gifPage");

        QTest::newRow("jpeg") << encodedImage({40, 16}, "JPG") << "photo.jpg"
                              << ".jpg" << false;
        QTest::newRow("capitals") << encodedImage({40, 16}, "JPG") << "PHOTO.JPEG"
                                  << ".JPEG" << false;
        QTest::newRow("gif") << gif({0, 1}) << "moving.gif"
                             << ".gif" << true;
        QTest::newRow("gif in capitals") << gif({0, 1}) << "MOVING.GIF"
                                         << ".GIF" << true;
        QTest::newRow("no extension") << pngBytes() << "picture"
                                      << "" << false;
        // Six characters after the dot is too many, so the extension is dropped, matching
        // sanitisedExtension.
        QTest::newRow("extension too long") << pngBytes() << "picture.pngpng"
                                            << "" << false;
        // Only the last suffix counts.
        QTest::newRow("two dots") << pngBytes() << "picture.x.png"
                                  << ".png" << false;
    }

    void openImage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        QFETCH(QString, extension);
        QFETCH(bool, gifPage);

        // A first picture is shown so that the open visibly replaces it.
        show(pngBytes({5, 5}), QStringLiteral(".png"));
        writeFile(path(fileName), bytes);
        prompts_->fileAnswers.push_back(path(fileName));
        QSignalSpy changedSpy(frame_.get(), &ImageFrame::pictureChanged);

        // ToolButton1 opens the chooser, which is captioned "Open Image". A successful open marks
        // the frame changed and emits pictureChanged exactly once.
        child<QToolButton>("ToolButton1")->click();

        QCOMPARE(prompts_->fileCaptions, QStringList{QStringLiteral("Open Image")});
        QVERIFY(frame_->changed());
        QCOMPARE(changedSpy.count(), 1);
        QCOMPARE(frame_->extension(), extension);
        QCOMPARE(frame_->showsGifPage(), gifPage);
        QVERIFY(!frame_->shownImage().isNull());
        QCOMPARE(frame_->PictureBase64(), nw::base64TextForm(bytes));
        QVERIFY(prompts_->messages.isEmpty());
    }

    void openCancelledChangesNothing()
    {
        const QByteArray bytes = pngBytes();
        show(bytes, QStringLiteral(".png"));
        // With no answer queued the chooser returns as cancelled, so picture, extension and
        // changed flag all stay as they were.
        frame_->openImage();
        QVERIFY(!frame_->changed());
        QCOMPARE(frame_->pictureBytes(), bytes);
        QCOMPARE(frame_->extension(), QStringLiteral(".png"));
    }

    void openRefusesWhatIsNoPicture_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("not a picture") << true;
        QTest::newRow("missing file") << false;
    }

    // An existing file that is not a picture and a missing file are treated alike: one warning
    // naming the file, and the shown picture stays unchanged.
    void openRefusesWhatIsNoPicture()
    {
        QFETCH(bool, exists);
        const QByteArray bytes = pngBytes();
        show(bytes, QStringLiteral(".png"));
        if (exists)
            writeFile(path(QStringLiteral("notes.jpg")), "just some text");
        prompts_->fileAnswers.push_back(path(QStringLiteral("notes.jpg")));

        frame_->openImage();

        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages.first().kind, QStringLiteral("warning"));
        QVERIFY(prompts_->lastMessageText().contains(QStringLiteral("notes.jpg")));
        QVERIFY(!frame_->changed());
        QCOMPARE(frame_->pictureBytes(), bytes);
        QCOMPARE(frame_->extension(), QStringLiteral(".png"));
        QCOMPARE(frame_->shownImage().size(), QSize(30, 20));
    }

    void clearStaysCleared()
    {
        show(gif({0, 1}), QStringLiteral(".gif"));
        QSignalSpy changedSpy(frame_.get(), &ImageFrame::pictureChanged);

        // ToolButton2 clears the picture, and that counts as a change with one pictureChanged
        // signal.
        child<QToolButton>("ToolButton2")->click();

        QVERIFY(frame_->changed());
        QCOMPARE(changedSpy.count(), 1);
        QVERIFY(!frame_->hasPictureBytes());
        QVERIFY(frame_->PictureBase64().isEmpty());
        QVERIFY(frame_->shownImage().isNull());
        QCOMPARE(statusText(), QStringLiteral("Width: 0|Height: 0"));
        QVERIFY(!child<QToolButton>("ToolButton7")->isEnabled());
        // Nothing left to export: no chooser, no file.
        frame_->exportImage();
        QVERIFY(prompts_->fileCaptions.isEmpty());
    }

    void exportWritesStoredBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");

        // The default name is "Picture" plus the extension. The filter lists the extension in
        // lower and upper case, and the default suffix is the extension without its dot.
        QTest::newRow("jpeg") << encodedImage({40, 16}, "JPG") << ".jpg"
                              << "Picture.jpg"
                              << "ImageFormat (*.jpg *.JPG);;All Files (*)"
                              << "jpg";
        QTest::newRow("animated gif") << gif({0, 1}) << ".GIF"
                                      << "Picture.GIF"
                                      << "ImageFormat (*.gif *.GIF);;All Files (*)"
                                      << "GIF";
        // The stored bytes, even when unreadable, are written out unchanged.
        QTest::newRow("unreadable bytes") << QByteArray("not a picture\r\n\0\xff", 17) << ".png"
                                          << "Picture.png"
                                          << "ImageFormat (*.png *.PNG);;All Files (*)"
                                          << "png";
        // An extension that does not pass sanitising leaves a bare "Picture" and only the All
        // Files filter.
        QTest::newRow("path in the extension") << pngBytes() << "/../../x"
                                               << "Picture"
                                               << "All Files (*)"
                                               << "";
        QTest::newRow("no extension") << pngBytes() << ""
                                      << "Picture"
                                      << "All Files (*)"
                                      << "";
    }

    void exportWritesStoredBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        QFETCH(QString, defaultName);
        QFETCH(QString, filter);
        QFETCH(QString, suffix);

        show(bytes, extension);
        const QString target = path(QStringLiteral("out.bin"));
        prompts_->fileAnswers.push_back(target);
        // Offered where the last export went.
        const QString startFolder = ExportPlace::startFolder();

        frame_->exportImage();

        QCOMPARE(prompts_->fileCaptions, QStringList{QStringLiteral("Export Image")});
        QCOMPARE(prompts_->savePath, QDir(startFolder).filePath(defaultName));
        // After the export, the next start folder is the folder the file went to.
        QCOMPARE(ExportPlace::startFolder(), folder_->path());
        QCOMPARE(prompts_->saveFilter, filter);
        QCOMPARE(prompts_->saveSuffix, suffix);
        QCOMPARE(fileBytes(target), bytes);
        QVERIFY(prompts_->messages.isEmpty());
        QVERIFY(!frame_->changed());
        // The target is the only file in the folder, so nothing else was written beside it.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{QStringLiteral("out.bin")});
    }

    void exportFailureIsReported()
    {
        show(pngBytes(), QStringLiteral(".png"));
        // The chosen path is inside a subfolder that does not exist, so the write fails. A single
        // warning is shown and no file is created.
        prompts_->fileAnswers.push_back(path(QStringLiteral("missing/out.png")));
        frame_->exportImage();
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages.first().kind, QStringLiteral("warning"));
        QVERIFY(!QFile::exists(path(QStringLiteral("missing/out.png"))));
    }

    void fittedAndNaturalSize()
    {
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        show(pngBytes({600, 500}), QStringLiteral(".png"));
        QScrollArea* area = scrollBox();

        // Fitted: the picture fills the visible area, nothing to scroll, the proportions kept.
        QTRY_COMPARE(area->widget()->size(), area->viewport()->size());
        QVERIFY(img()->fitted());
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        QVERIFY(child<QToolButton>("ToolButton8")->isChecked());

        QSignalSpy toggled(frame_.get(), &ImageFrame::imgSizeToggled);
        child<QToolButton>("ToolButton8")->click();

        // Natural: the page is the picture plus two pixels, and the frame scrolls over it.
        QCOMPARE(toggled.count(), 1);
        // The signal carries the new size mode, 0 for natural.
        QCOMPARE(toggled.first().first().toInt(), 0);
        QCOMPARE(frame_->imgSize(), 0);
        QVERIFY(!img()->fitted());
        QCOMPARE(img()->size(), QSize(600, 500));
        // The picture keeps its pixel size, and the page around it is two pixels larger each way:
        // 600 by 500 gives 602 by 502.
        QCOMPARE(area->widget()->size(), QSize(602, 502));
        QTRY_VERIFY(area->horizontalScrollBar()->maximum() > 0);
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY(!child<QToolButton>("ToolButton8")->isChecked());
        QCOMPARE(statusText(), QStringLiteral("Width: 600|Height: 500"));

        // A new picture keeps the natural size; the host's setting switches back without a signal.
        show(gif({0, 1}), QStringLiteral(".gif"));
        // Natural size carries over to the next picture: the 3 by 2 GIF gets a 5 by 4 page.
        QCOMPARE(area->widget()->size(), QSize(5, 4));
        QCOMPARE(imgGif()->size(), QSize(3, 2));
        // setImgSize switches back to fitted without emitting imgSizeToggled, so the count stays
        // at 1.
        frame_->setImgSize(1);
        QCOMPARE(toggled.count(), 1);
        QTRY_COMPARE(area->widget()->size(), area->viewport()->size());
        QVERIFY(imgGif()->fitted());
    }

    void naturalSizeFromTheStart()
    {
        frame_ = std::make_unique<ImageFrame>(0);
        frame_->resize(200, 150);
        frame_->show();
        show(pngBytes({300, 200}), QStringLiteral(".png"));
        QCOMPARE(scrollBox()->widget()->size(), QSize(302, 202));
        // Emptied while in natural size, the image page is left at 10 by 10.
        frame_->ShowPicture(QString(), QString());
        QCOMPARE(img()->size(), QSize(10, 10));
    }

    void rightButtonPans()
    {
        frame_->setImgSize(0);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        show(pngBytes({600, 500}), QStringLiteral(".png"));
        QScrollBar* horizontal = scrollBox()->horizontalScrollBar();
        QScrollBar* vertical = scrollBox()->verticalScrollBar();
        QTRY_VERIFY(horizontal->maximum() > 20 && vertical->maximum() > 20);
        // Both bars start at 10, so movement either way can be seen.
        horizontal->setValue(10);
        vertical->setValue(10);

        // A left button drag is no pan.
        sendMouse(img(), QEvent::MouseButtonPress, Qt::LeftButton, {50, 50});
        sendMouse(img(), QEvent::MouseMove, Qt::LeftButton, {60, 60});
        sendMouse(img(), QEvent::MouseButtonRelease, Qt::LeftButton, {60, 60});
        // A left drag leaves both bars where they were.
        QCOMPARE(horizontal->value(), 10);
        QCOMPARE(vertical->value(), 10);

        // Global positions, as the mouse gives them: the view itself moves while it scrolls.
        const QPoint start = img()->mapToGlobal(QPoint(50, 50));
        sendMouseAt(QEvent::MouseButtonPress, Qt::RightButton, start);
        // The cursor is a closed hand while panning and returns to an arrow on release.
        QCOMPARE(img()->cursor().shape(), Qt::ClosedHandCursor);
        sendMouseAt(QEvent::MouseMove, Qt::RightButton, start + QPoint(20, 1));
        // Each move steps a bar by 4 in the direction the pointer moved on that axis, whatever the
        // distance, and leaves it alone when that axis did not change. Moving (+20, +1) gives
        // 14/14; then (-5, 0) gives 10/14; then (0, +39) gives 10/18; repeating the same point
        // changes nothing.
        QCOMPARE(horizontal->value(), 14);
        QCOMPARE(vertical->value(), 14);
        sendMouseAt(QEvent::MouseMove, Qt::RightButton, start + QPoint(15, 1));
        QCOMPARE(horizontal->value(), 10);
        QCOMPARE(vertical->value(), 14);
        sendMouseAt(QEvent::MouseMove, Qt::RightButton, start + QPoint(15, 40));
        QCOMPARE(horizontal->value(), 10);
        QCOMPARE(vertical->value(), 18);
        sendMouseAt(QEvent::MouseMove, Qt::RightButton, start + QPoint(15, 40));
        QCOMPARE(horizontal->value(), 10);
        QCOMPARE(vertical->value(), 18);
        sendMouseAt(QEvent::MouseButtonRelease, Qt::RightButton, start + QPoint(15, 40));
        QCOMPARE(img()->cursor().shape(), Qt::ArrowCursor);

        // Released: moving scrolls no more.
        sendMouseAt(QEvent::MouseMove, Qt::NoButton, start + QPoint(60, 60));
        QCOMPARE(horizontal->value(), 10);
        QCOMPARE(vertical->value(), 18);
    }

    void rightButtonPansTheGifPage()
    {
        frame_->setImgSize(0);
        frame_->resize(200, 150);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        // A PNG under a .gif name lands on the GIF page, so panning must work there too.
        show(pngBytes({600, 500}), QStringLiteral(".gif"));
        QScrollBar* horizontal = scrollBox()->horizontalScrollBar();
        QTRY_VERIFY(horizontal->maximum() > 20);
        const QPoint start = imgGif()->mapToGlobal(QPoint(50, 50));
        sendMouse(imgGif(), QEvent::MouseButtonPress, Qt::RightButton, imgGif()->mapFromGlobal(start));
        sendMouse(imgGif(), QEvent::MouseMove, Qt::RightButton, imgGif()->mapFromGlobal(start + QPoint(9, 0)));
        // A new picture starts the bar at 0, and a 9-pixel move to the right steps it by 4.
        QCOMPARE(horizontal->value(), 4);
        QCOMPARE(scrollBox()->verticalScrollBar()->value(), 0);
    }

    void sanitisedExtension_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");

        // The rows show the rules: a missing dot is added, case is kept, at most five characters
        // may follow the dot, and letters and digits pass. Anything else gives an empty extension,
        // including a lone dot, a second dot, a separator, a space or a non-ASCII letter.
        QTest::newRow("plain") << ".jpg"
                               << ".jpg";
        QTest::newRow("capitals kept") << ".GIF"
                                       << ".GIF";
        QTest::newRow("without dot") << "png"
                                     << ".png";
        QTest::newRow("five characters") << ".jpeg2"
                                         << ".jpeg2";
        QTest::newRow("six characters") << ".abcdef"
                                        << "";
        QTest::newRow("digits") << ".j2k"
                                << ".j2k";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("dot only") << "."
                                  << "";
        QTest::newRow("two dots") << ".."
                                  << "";
        QTest::newRow("parent path") << "/../../evil"
                                     << "";
        QTest::newRow("separator") << ".a\\b"
                                   << "";
        QTest::newRow("double extension") << ".tar.gz"
                                          << "";
        QTest::newRow("space") << ".jp g"
                               << "";
        QTest::newRow("not ascii") << QString::fromUtf8(".bé") << "";
    }

    void sanitisedExtension()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(nw::sanitisedPictureExtension(given), expected);
    }

    void openFilterListsReadableFormats()
    {
        // The filter begins with a "Pictures (" group that lists each pattern in both cases, and
        // it ends with an All Files choice.
        const QString filter = nw::pictureOpenFilter();
        QVERIFY(filter.startsWith(QStringLiteral("Pictures (")));
        QVERIFY(filter.endsWith(QStringLiteral(";;All Files (*)")));
        for (const char* pattern : {"*.png *.PNG", "*.jpg *.JPG", "*.gif *.GIF"})
            QVERIFY2(filter.contains(QLatin1String(pattern)), pattern);
    }
};

// QTEST_MAIN supplies main() with the application the widgets need.
QTEST_MAIN(ImageFrameTest)
#include "tst_imageframe.moc"
