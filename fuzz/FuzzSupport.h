#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace nw::fuzz {

// The input as the parsers get it from a package member or a file: a QByteArray of its own.
inline QByteArray inputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Qt's warnings about odd input (a picture that does not decode, a font that is missing) would
// bury libFuzzer's own output; they say nothing about a fault.
inline void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

} // namespace nw::fuzz
