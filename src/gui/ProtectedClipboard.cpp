#include "ProtectedClipboard.h"

#include <QGuiApplication>

namespace nw::gui {

ProtectedClipboard::ProtectedClipboard(Question shownIsProtected, QObject* parent, Ownership ownedByUs)
    : QObject(parent), shownIsProtected_(std::move(shownIsProtected)), ownedByUs_(std::move(ownedByUs))
{
    if (!ownedByUs_) {
        ownedByUs_ = [](QClipboard::Mode mode) {
            const QClipboard* clipboard = QGuiApplication::clipboard();
            return mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
        };
    }
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &ProtectedClipboard::clipboardChanged);
}

ProtectedClipboard::~ProtectedClipboard()
{
    clearProtectedText();
}

void ProtectedClipboard::clipboardChanged(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard && mode != QClipboard::Selection)
        return;
    QString& held = protectedText_[slot(mode)];
    held.clear();
    if (ownedByUs_(mode) && shownIsProtected_()) {
        held = QGuiApplication::clipboard()->text(mode);
        // An empty copy holds nothing to hide, but it still counts as ours.
        if (held.isNull())
            held = QStringLiteral("");
    }
}

void ProtectedClipboard::clearProtectedText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        QString& held = protectedText_[slot(mode)];
        // Compared by content too: on a desktop without ownership reports, the text may have
        // been replaced by another program's since.
        if (!held.isNull() && ownedByUs_(mode) && clipboard->text(mode) == held)
            clipboard->clear(mode);
        held = QString();
    }
}

} // namespace nw::gui
