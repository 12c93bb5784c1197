// A highlighter definition on any bytes, then the text of the same bytes styled line by line by
// it. A definition that reads must style every line with runs inside the line, in order.
#include "FuzzSupport.h"

#include "types/syntax/HighlightDefinition.h"
#include "types/syntax/SyntaxStyler.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nw::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(nw::fuzz::inputBytes(data, size));
    const std::optional<nw::HighlightDefinition> read = nw::HighlightDefinition::parse(text);
    const nw::SyntaxStyler styler(read.value_or(nw::HighlightDefinition::plain(QStringLiteral("Plain"))));
    int state = nw::SyntaxStyler::normalState;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const nw::StyledLine styled = styler.styleLine(line, state);
        int end = 0;
        for (const nw::StyleRun& run : styled.runs) {
            if (run.start < end || run.length <= 0 || run.start + run.length > line.size() || run.style < 0 ||
                run.style >= styler.definition().styles.size())
                std::abort();
            end = run.start + run.length;
        }
        state = styled.endState;
    }
    return 0;
}
