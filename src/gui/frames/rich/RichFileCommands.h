#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

namespace nw::gui {

class ItemFrame;
class RichEditor;

// The document editor's commands that go through files and the printer: the exports, printing,
// reading a file to import and inserting a picture. A file that cannot be read or written is
// reported.
class RichFileCommands : public QObject
{
    Q_OBJECT

public:
    RichFileCommands(ItemFrame& frame, RichEditor& editor);

    void exportText();
    void exportRtf();
    void exportHtml();
    void exportBitmap();
    void print();
    void insertObject();
    // Asks for a file to import and gives its bytes; nothing when cancelled or unreadable.
    std::optional<QByteArray> readImportFile();

signals:
    // An export to RTF, HTML or BMP is about to read the document; the frame's change handling
    // runs first.
    void aboutToExport();

private:
    QString caption() const;
    QString saveFile(const QString& filter, const QString& extension);
    bool writeFile(const QString& path, const QByteArray& bytes);

    ItemFrame& frame_;
    RichEditor& editor_;
};

} // namespace nw::gui
