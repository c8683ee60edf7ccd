#pragma once
// Keeps a control's move and release handlers receiving the pointer after a
// press on it, also while the control is hidden. Qt ends a widget's implicit
// mouse grab when the widget hides and then drops the moves and the release
// altogether; the top-level window still receives them (the system's grab of
// a pressed button), so they are taken there and handed on in the control's
// own coordinates.
#include <QObject>
#include <QPointer>
#include <QWindow>

#include "framework/ExtCtrls.h"

namespace framework {

class PressCapture : public QObject {
 public:
  PressCapture(QWidget* target, TMouseEvent onMove, TMouseEvent onUp);
  ~PressCapture() override;

  // From now until the next button release, the window's mouse moves and that
  // release go to the handlers only; hiding the window ends it without a
  // release, as the system's grab ends with it. Does nothing while the window
  // has no native window (not shown).
  void Start();
  // Ends the capture without a release.
  void Stop();
  bool Active() const { return !window_.isNull(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* target_;
  TMouseEvent onMove_;
  TMouseEvent onUp_;
  QPointer<QWindow> window_;
};

}  // namespace framework
