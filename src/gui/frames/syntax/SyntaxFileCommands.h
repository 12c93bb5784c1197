#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace nw::gui {

class SyntaxEditor;

// The syntax editor's files and copies: exports to text, HTML and RTF, import, printing, and the
// "Rtf Exportation" copy of the text with its colours to the clipboard.
class SyntaxFileCommands : public QObject
{
    Q_OBJECT

public:
    enum class Export
    {
        Text,
        Html,
        Rtf
    };

    SyntaxFileCommands(QWidget& frame, SyntaxEditor& editor, QObject* parent = nullptr);

    // The export button's body: the last kind chosen from its menu (text at first). The item's
    // name is the file name offered.
    void exportAgain(const QString& itemName) { exportAs(lastExport_, itemName); }
    void exportAs(Export kind, const QString& itemName);
    // True when a file replaced the text.
    bool importFile();
    void print(const QString& documentName);
    // The selected lines, or the whole text, as coloured RTF (and as text) on the clipboard.
    void copyAsRtf();

    static QString fileFilter(Export kind);

signals:
    void problem(const QString& message);

private:
    QWidget& frame_;
    SyntaxEditor& editor_;
    Export lastExport_ = Export::Text;
};

} // namespace nw::gui
