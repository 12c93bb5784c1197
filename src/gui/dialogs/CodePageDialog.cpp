/*
 * Asks which code page a non-Unicode file was written in and previews the choice. The constructor
 * cuts the file's head once into head_, so each preview decodes only those bytes. Any change of
 * the list's index runs showPreview, which decodes head_ with codePage(), the list's current text.
 * The caller reads codePage() after the dialog is accepted.
 */
#include "CodePageDialog.h"

#include "types/common/TextDecoding.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// Enough of a file to recognise its language by, cut at a line end.
QByteArray headOf(const QByteArray& bytes)
{
    // The head is the first twelve line ends' worth of bytes, never more than 4096. For "a\nb\nc",
    // the third search finds no line end, so end becomes -1 and the whole five bytes are kept. For
    // empty bytes the loop never runs and the head is empty.
    constexpr int lines = 12;
    qsizetype end = 0;
    for (int line = 0; line < lines && end >= 0 && end < bytes.size(); ++line) {
        end = bytes.indexOf('\n', end);
        if (end >= 0)
            ++end;
    }
    // A file with fewer than twelve line ends (end < 0) is taken whole up to the cap. A long first
    // line can still be cut mid-line by the 4096 limit.
    return end < 0 ? bytes.first(std::min<qsizetype>(bytes.size(), 4096)) : bytes.first(std::min<qsizetype>(end, 4096));
}

} // namespace

CodePageDialog::CodePageDialog(const QString& fileName, const QByteArray& bytes, const QString& codePage,
                               QWidget* parent)
    : QDialog(parent), head_(headOf(bytes))
{
    setObjectName(QStringLiteral("CodePageDialog"));
    setWindowTitle(QStringLiteral("Import"));
    setModal(true);

    auto* note = new QLabel(QStringLiteral("%1 is not in Unicode. Choose the code page it was written in; the "
                                           "lines below show how it reads.")
                                .arg(QFileInfo(fileName).fileName()),
                            this);
    note->setWordWrap(true);
    cbEncoding = new QComboBox(this);
    cbEncoding->setObjectName(QStringLiteral("cbEncoding"));
    cbEncoding->addItems(offeredCodePages());
    // MatchFixedString compares without case. An empty or unknown code page gives -1, which the
    // next line turns into the first offered entry.
    const int chosen = cbEncoding->findText(codePage, Qt::MatchFixedString);
    cbEncoding->setCurrentIndex(std::max(chosen, 0));
    memPreview = new QPlainTextEdit(this);
    memPreview->setObjectName(QStringLiteral("memPreview"));
    memPreview->setReadOnly(true);
    memPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    memPreview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Encoding:"), cbEncoding);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    // The stretch factor gives the preview all the extra height when the dialog grows.
    layout->addWidget(memPreview, 1);
    layout->addWidget(buttons);
    resize(560, 360);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbEncoding, &QComboBox::currentIndexChanged, this, &CodePageDialog::showPreview);
    // The index was set before the connect above, so no signal has drawn the first preview yet.
    showPreview();
}

QString CodePageDialog::codePage() const
{
    return cbEncoding->currentText();
}

void CodePageDialog::showPreview()
{
    // Only the decoded text is shown; whatever else decodeExchangeBytes reports is ignored here.
    memPreview->setPlainText(decodeExchangeBytes(head_, codePage()).text);
}

} // namespace nw::gui
