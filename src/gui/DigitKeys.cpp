#include "DigitKeys.h"

#include <QKeyEvent>
#include <QString>

namespace nw::gui {

namespace {

// The X key codes of the digit row: 1 to 9, then 0.
constexpr quint32 digitRowFirstCode = 10;
constexpr quint32 digitRowLastCode = 19;

} // namespace

int digitOfKey(const QKeyEvent* event)
{
    static const QString shiftedDigits = QStringLiteral(")!@#$%^&*(");
    const quint32 code = event->nativeScanCode();
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        return event->key() - Qt::Key_0;
    if (code >= digitRowFirstCode && code <= digitRowLastCode)
        return int((code - digitRowFirstCode + 1) % 10);
    // Only ASCII keys can be a shifted digit; larger key codes do not fit a QChar.
    if (event->key() < 0x80) {
        if (const qsizetype at = shiftedDigits.indexOf(QChar(event->key())); at >= 0)
            return int(at);
    }
    return -1;
}

} // namespace nw::gui
