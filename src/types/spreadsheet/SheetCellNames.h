#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace nw {

// The grid's cell names: entries "name=reference", the reference in A1 form ("total=D12"), as
// formulas resolve them. A name must be one formulas can read, and must not hide something they
// already mean: a cell reference, a function, MOD, pi or an aggregate (names are looked up first,
// so "B2" as a name would silently stand for another cell).
class SheetCellNames
{
public:
    struct Entry
    {
        QString name;
        QString reference;
    };

    // The parts of an entry, split at its first "=" and trimmed; an entry without "=" is all name.
    static Entry split(const QString& entry);
    // "name=REFERENCE", the reference as the grid writes it (letters in capitals, no leading zeros)
    // when it is valid, otherwise as given.
    static QString join(const QString& name, const QString& reference);

    // A letter (A to Z, any case), then letters, digits and "_": what formulas read as one name.
    static bool isIdentifier(QStringView name);
    // A reference that names a cell below the header row and right of the number column.
    static bool isReference(QStringView reference);

    // Empty when `name` may stand for `reference` among `entries`; otherwise the reason, for the
    // user. `replacing` is the index of the entry being changed (its own name is no duplicate),
    // or -1 for a new entry. Names are compared without regard to case, as formulas do.
    static QString problem(const QString& name, const QString& reference, const QStringList& entries,
                           int replacing = -1);
};

} // namespace nw
