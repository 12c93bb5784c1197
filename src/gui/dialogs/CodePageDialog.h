#pragma once

#include <QByteArray>
#include <QDialog>

class QComboBox;
class QPlainTextEdit;

namespace nw::gui {

// Asks which code page a file that is neither UTF-16 nor UTF-8 was written in, with the first
// lines of the file as the code page chosen reads them, so the user sees which one is right.
class CodePageDialog : public QDialog
{
    Q_OBJECT

public:
    // `bytes` are the file's; `codePage` the one chosen first (the default when empty or unknown).
    CodePageDialog(const QString& fileName, const QByteArray& bytes, const QString& codePage,
                   QWidget* parent = nullptr);

    QString codePage() const;

private:
    void showPreview();

    QByteArray head_;
    QComboBox* cbEncoding;
    QPlainTextEdit* memPreview;
};

} // namespace nw::gui
