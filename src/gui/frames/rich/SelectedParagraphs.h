#pragma once

#include <QTextBlock>

#include <functional>

class QTextCursor;

namespace nw::gui {

// The paragraph dialogs show the attributes of the first paragraph of the selection and give
// their changes to every paragraph in it.

// The paragraph where the selection (or the cursor) starts.
QTextBlock firstSelectedParagraph(const QTextCursor& cursor);

// Calls `change` on the format of each paragraph the selection touches and stores the formats
// that came out different, as one undo step. A paragraph whose format is unchanged is not
// written, so confirming without changes leaves the document unmodified.
void changeSelectedParagraphs(const QTextCursor& cursor, const std::function<void(QTextBlockFormat&)>& change);

} // namespace nw::gui
