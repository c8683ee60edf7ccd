#pragma once
// A picture control with the mouse events of the originals: positions in the
// picture's own coordinates; a press captures the mouse until its release,
// also when a handler hides the picture meanwhile.
#include <functional>
#include <memory>

#include <QLabel>

namespace framework {

class PressCapture;
class TPopupMenu;

using TMouseEvent = std::function<void(int x, int y)>;

// How a picture presents itself to a screen reader.
enum class TImageKind {
  Picture,     // a picture of its own, named by its accessible name
  Decoration,  // a look only (a pressed state under its raised twin): readers skip it
  Button,      // does something on a click
  Link,        // opens an address on a click; its menu offers more
};

class TImage : public QLabel {
 public:
  TImage(QWidget* parent, int left, int top, int width, int height);
  ~TImage() override;
  void SetPicture(const QImage& image);
  void SetHint(std::string_view hint);
  void SetOnClick(std::function<void()> handler) { onClick_ = std::move(handler); }
  void SetOnMouseDown(TMouseEvent handler) { onMouseDown_ = std::move(handler); }
  void SetOnMouseMove(TMouseEvent handler) { onMouseMove_ = std::move(handler); }
  void SetOnMouseUp(TMouseEvent handler) { onMouseUp_ = std::move(handler); }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
  void SetKind(TImageKind kind);
  TImageKind Kind() const { return kind_; }
  // What a click does, for those who cannot click (a screen reader's action).
  void Click();
  // The picture's menu below it, for those who cannot right-click; false without one.
  bool ShowPopupMenu();
  // The integer tag the handlers may use.
  int Tag = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::function<void()> onClick_;
  TMouseEvent onMouseDown_;
  TMouseEvent onMouseMove_;
  TMouseEvent onMouseUp_;
  TPopupMenu* popupMenu_ = nullptr;
  TImageKind kind_ = TImageKind::Picture;
  bool pressedInside_ = false;
  bool held_ = false;  // from a press the handlers got until its release
  std::unique_ptr<PressCapture> capture_;
};

}  // namespace framework
