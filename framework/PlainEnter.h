#pragma once
// Enter that counts only without Shift, Ctrl or Alt: a focused push button and
// a dialog's keypad Enter would let some of these through.
class QWidget;

namespace framework {

// Return and Enter with Shift, Ctrl or Alt no longer reach widget.
void IgnoreModifiedEnter(QWidget* widget);

}  // namespace framework
