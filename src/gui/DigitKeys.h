#pragma once

class QKeyEvent;

namespace nw::gui {

// The digit a key press or release stands for, 0 to 9, or -1. The digit keys themselves count in
// any keyboard layout: by their key code (the digit row's X key codes, as xcb and Wayland give
// them), whatever character the layout puts on them with or without Shift; without a key code
// (synthetic events), the digits and the US layout's shifted digits.
int digitOfKey(const QKeyEvent* event);

} // namespace nw::gui
