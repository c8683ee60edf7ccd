#pragma once
// A scroll bar drawn with colours of its own for its track and thumb, so that
// the thumb stands out whatever the style and palette of the desktop; the
// arrow buttons keep the classic look.
class QColor;
class QScrollBar;

namespace framework {

void SetScrollBarColours(QScrollBar* bar, const QColor& track, const QColor& thumb);

}  // namespace framework
