// The cells member of a spreadsheet on any bytes. A sheet that reads must write a member that
// reads back to the same sheet.
#include "FuzzSupport.h"

#include "types/spreadsheet/CellsMember.h"
#include "types/spreadsheet/SheetCells.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nw::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nw::SheetCells cells;
    if (!nw::CellsMember::read(nw::fuzz::inputBytes(data, size), cells).isEmpty()) {
        if (cells != nw::SheetCells())
            std::abort(); // a refused member leaves the sheet as reset
        return 0;
    }
    if (!nw::SheetCells::fits(cells.rowCount(), cells.columnCount()))
        std::abort();

    const QByteArray written = nw::CellsMember::write(cells);
    nw::SheetCells again;
    if (!nw::CellsMember::read(written, again).isEmpty() || nw::CellsMember::write(again) != written)
        std::abort();
    return 0;
}
