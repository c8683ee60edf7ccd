#pragma once
// Fitting controls laid out for "MS Sans Serif" to the face at hand. The faces
// that stand in for it run wider and taller: fixed-size labels grow
// downwards, buttons rightwards within their parent, until their texts keep
// their descenders and their ends.
class QLabel;
class QLineEdit;
class QWidget;

namespace framework {

// As tall as its text needs at its width, never lower than placed.
void DeepenToText(QLabel* label);
// As wide as its text needs, never narrower than placed, never past its
// parent's edge (2 pixels kept).
void WidenToText(QWidget* button);
// Without a face of Arial's metrics the system's sans-serif face is wider
// still: the window's font gets smaller until oneLine's text fits its width
// and twoLines' text two lines, but never below the legible size.
void ShrinkFontToFit(QWidget* window, const QLabel* oneLine, const QLabel* twoLines);
// A label beside a button puts its text on the line of the button's text,
// which the style centres in the button's height.
void AlignTextWith(QLabel* label, const QWidget* button);
// Beside an edit field, the label's line lies where the field puts its own:
// centred in its height, an odd pixel left below.
void AlignTextWithField(QLabel* label, const QLineEdit* field);

}  // namespace framework
