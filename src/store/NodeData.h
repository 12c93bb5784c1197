#pragma once

#include <QString>

namespace nw {

// The record every tree node carries and every Main.xml record mirrors.
struct TNodeData
{
    QString Caption;
    qint32 ItemID = 0;
    qint32 ItemType = 0;
    qint32 ForeignKeyID = 0;
    QString CreationDate;
    QString ModifyDate;
    qint32 ParentID = 0;
    qint32 Icon = 0;
    QString Password; // enciphered, never the plain password
    qint32 Encoded = 0;
    QString AccessMark; // "DontAsk" once the password was given; never stored
    qint32 XmlID = 0;   // position of the item's record in the loaded Main.xml list

    bool isProtected() const { return !Password.isEmpty(); }
    bool isLocked() const { return isProtected() && AccessMark != dontAskMark(); }
    static QString dontAskMark() { return QStringLiteral("DontAsk"); }
};

inline const QString unnamedCaption()
{
    return QStringLiteral("Un-Named Node");
}

} // namespace nw
