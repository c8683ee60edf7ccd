#pragma once
// A gradient title bar for a form: the form loses the system's frame and gets a
// raised dialog frame and a caption strip drawn here instead. The strip shows a
// horizontal gradient with caption items side by side, in both the active and
// the inactive state; dragging it moves the window. The items' text is the
// form's caption too, for window lists and screen readers.
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPointer>

#include "framework/Component.h"

class QPainter;
class QRect;

namespace framework {

class TForm;
class CaptionFrame;

struct TCaptionItem {
  std::string text;
  QFont font;
  QColor color;
  bool glueNext = false;  // the next item follows without a gap
};

class TGradientCaption : public TComponent {
 public:
  static constexpr int kFrameWidth = 3;  // two 3D edges and a line of button face
  static constexpr int kCaptionHeight = 18;
  static constexpr int kCaptionGap = 1;  // button face between strip and client area
  // The gradient's far end: the classic active and inactive caption colours.
  static inline const QColor kActiveEndColor{0, 0, 128};
  static inline const QColor kInactiveEndColor{128, 128, 128};

  // Draws on form, which is its owner as a rule.
  TGradientCaption(TComponent* owner, TForm& form);

  void SetStartColor(const QColor& color);
  void SetGradientSteps(int steps);
  void AddCaption(std::string_view text, const QColor& color, bool glueNext, const QFont& font = CaptionFont());

  const QColor& StartColor() const { return startColor_; }
  int GradientSteps() const { return steps_; }
  const std::vector<TCaptionItem>& Captions() const { return items_; }

  // "MS Sans Serif" 8 points bold, or the nearest sans-serif face the system has.
  static QFont CaptionFont();

 protected:
  ~TGradientCaption() override;

 private:
  TForm& form_;
  QPointer<CaptionFrame> frame_;  // a child of the form's window, which may die first
  QColor startColor_ = Qt::black;
  int steps_ = 64;
  std::vector<TCaptionItem> items_;
};

// The caption items as a reader should say them: letter-spaced words
// ("T O L V A R E K I N ") closed up, items apart unless glued word to word.
std::string CaptionReadingText(const std::vector<TCaptionItem>& items);

// Fills rect with a horizontal gradient from `from` to `to` in `steps` bands of
// one colour each: the first band is `from`, the last of two or more `to`.
void PaintGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to, int steps);

}  // namespace framework
