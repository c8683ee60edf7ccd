#include "framework/GradientCaption.h"

#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <optional>

#include "framework/Forms.h"

namespace framework {

namespace {

constexpr int kTextIndent = 3;

int Blend(int from, int to, int step, int steps) { return steps > 1 ? from + (to - from) * step / (steps - 1) : from; }

// "T O L V A R E K I N" -> "TOLVAREKIN": single characters each followed by one blank.
std::string ClosedUp(std::string_view text) {
  const bool spaced = text.size() >= 3 && text.size() % 2 == 1 && [&] {
    for (std::size_t i = 0; i < text.size(); ++i)
      if ((text[i] == ' ') != (i % 2 == 1)) return false;
    return true;
  }();
  if (!spaced) return std::string(text);
  std::string word;
  for (std::size_t i = 0; i < text.size(); i += 2) word += text[i];
  return word;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string CaptionReadingText(const std::vector<TCaptionItem>& items) {
  std::string reading;
  bool apart = false;  // a blank before the next word
  for (const TCaptionItem& item : items) {
    const std::string_view text = Trimmed(item.text);
    if (text.empty()) {
      apart = apart || !item.text.empty() || !item.glueNext;
      continue;
    }
    if (!reading.empty() && (apart || item.text.front() == ' ')) reading += ' ';
    reading += ClosedUp(text);
    apart = !item.glueNext || item.text.back() == ' ';
  }
  return reading;
}

void PaintGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to, int steps) {
  const int width = rect.width();
  if (width <= 0 || steps <= 0) return;
  // Column x belongs to band x * steps / width, so the first column is always `from`.
  for (int i = 0; i < steps; ++i) {
    const int x0 = (i * width + steps - 1) / steps;
    const int x1 = ((i + 1) * width + steps - 1) / steps;
    if (x1 <= x0) continue;
    const QColor color(Blend(from.red(), to.red(), i, steps), Blend(from.green(), to.green(), i, steps),
                       Blend(from.blue(), to.blue(), i, steps));
    painter.fillRect(QRect(rect.left() + x0, rect.top(), x1 - x0, rect.height()), color);
  }
}

// Covers the whole window below the client area: draws the dialog frame and the
// caption strip, and moves the window when the strip is dragged.
class CaptionFrame : public QWidget {
 public:
  CaptionFrame(QWidget* window, const TGradientCaption& caption) : QWidget(window), caption_(caption) {
    setGeometry(window->rect());
    lower();
    window->installEventFilter(this);
  }

  QRect StripRect() const {
    const int b = TGradientCaption::kFrameWidth;
    return QRect(b, b, width() - 2 * b, TGradientCaption::kCaptionHeight);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget()) {
      if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
      else if (event->type() == QEvent::ActivationChange) update();
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PaintFrame(painter);
    const QRect strip = StripRect();
    const bool active = window()->isActiveWindow();
    PaintGradient(painter, strip, caption_.StartColor(),
                  active ? TGradientCaption::kActiveEndColor : TGradientCaption::kInactiveEndColor,
                  caption_.GradientSteps());
    painter.setClipRect(strip);
    int x = strip.left() + kTextIndent;
    for (const TCaptionItem& item : caption_.Captions()) {
      const QString text = QString::fromStdString(item.text);
      const QFontMetrics metrics(item.font);
      painter.setFont(item.font);
      painter.setPen(item.color);
      painter.drawText(QRect(x, strip.top(), strip.right() - x + 1, strip.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
      x += metrics.horizontalAdvance(text);
      if (!item.glueNext) x += metrics.horizontalAdvance(QLatin1Char(' '));
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !StripRect().contains(event->position().toPoint())) return;
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove()) return;
    // No move by the window system (e.g. offscreen): follow the mouse ourselves.
    dragOffset_ = event->globalPosition().toPoint() - window()->pos();
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (dragOffset_ && (event->buttons() & Qt::LeftButton))
      window()->move(event->globalPosition().toPoint() - *dragOffset_);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dragOffset_.reset();
  }

 private:
  // The raised dialog frame: outer edge 3D light / dark shadow, inner edge
  // highlight / shadow, then a line of button face; the same face below the strip.
  void PaintFrame(QPainter& painter) {
    const QPalette& pal = palette();
    // rect()'s right and bottom are already the last column and row.
    QRect r = rect();
    const auto edge = [&](const QColor& topLeft, const QColor& bottomRight) {
      painter.setPen(topLeft);
      painter.drawLine(r.topLeft(), r.topRight());
      painter.drawLine(r.topLeft(), r.bottomLeft());
      painter.setPen(bottomRight);
      painter.drawLine(r.bottomLeft(), r.bottomRight());
      painter.drawLine(r.topRight(), r.bottomRight());
      r.adjust(1, 1, -1, -1);
    };
    edge(pal.color(QPalette::Midlight), pal.color(QPalette::Shadow));
    edge(pal.color(QPalette::Light), pal.color(QPalette::Dark));
    edge(pal.color(QPalette::Button), pal.color(QPalette::Button));
    const QRect strip = StripRect();
    painter.fillRect(QRect(strip.left(), strip.bottom() + 1, strip.width(), TGradientCaption::kCaptionGap),
                     pal.color(QPalette::Button));
  }

  const TGradientCaption& caption_;
  std::optional<QPoint> dragOffset_;
};

TGradientCaption::TGradientCaption(TComponent* owner, TForm& form)
    : TComponent(owner), form_(form), frame_(new CaptionFrame(form.Window(), *this)) {
  form.SetBorderless(true);
  form.SetClientMargins(
      QMargins(kFrameWidth, kFrameWidth + kCaptionHeight + kCaptionGap, kFrameWidth, kFrameWidth));
}

TGradientCaption::~TGradientCaption() { delete frame_.data(); }

void TGradientCaption::SetStartColor(const QColor& color) {
  startColor_ = color;
  if (frame_) frame_->update();
}

void TGradientCaption::SetGradientSteps(int steps) {
  steps_ = steps;
  if (frame_) frame_->update();
}

void TGradientCaption::AddCaption(std::string_view text, const QColor& color, bool glueNext, const QFont& font) {
  items_.push_back({std::string(text), font, color, glueNext});
  if (!frame_) return;  // the form's window is gone
  form_.SetCaption(CaptionReadingText(items_));
  frame_->update();
}

QFont TGradientCaption::CaptionFont() {
  QFont font = DialogFont();
  font.setBold(true);
  // The original face is a bitmap font: crisp pixels in exactly the item's colour.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace framework
