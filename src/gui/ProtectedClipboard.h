#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

namespace nw::gui {

// Text the user copies while a protected item is shown is theirs to paste while the program
// runs, but it must not outlive the program on the clipboard (or in a clipboard manager's
// history fed from it): when the program ends, a clipboard or selection that still holds such
// text of ours is cleared. Text that others put there is never touched.
class ProtectedClipboard : public QObject
{
public:
    using Question = std::function<bool()>;
    using Ownership = std::function<bool(QClipboard::Mode)>;

    // shownIsProtected: whether what is shown now belongs to a protected item. ownedByUs:
    // whether the program put the clipboard's content there (the system's answer by default).
    explicit ProtectedClipboard(Question shownIsProtected, QObject* parent = nullptr, Ownership ownedByUs = {});
    ~ProtectedClipboard() override;

    ProtectedClipboard(const ProtectedClipboard&) = delete;
    ProtectedClipboard& operator=(const ProtectedClipboard&) = delete;

    // Clears what still holds protected text of ours; called when the program ends.
    void clearProtectedText();

private:
    void clipboardChanged(QClipboard::Mode mode);
    static std::size_t slot(QClipboard::Mode mode) { return mode == QClipboard::Selection ? 1 : 0; }

    Question shownIsProtected_;
    Ownership ownedByUs_;
    std::array<QString, 2> protectedText_; // by slot; null while none of ours is there
};

} // namespace nw::gui
