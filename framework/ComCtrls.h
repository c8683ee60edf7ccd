#pragma once
// The up-down control attached to an edit field: its arrows, and the Up and
// Down keys (Page Up and Page Down alike) in the field, step the number in the
// field within Min..Max without wrapping, written with digit grouping.
#include <QWidget>

namespace framework {

class TEdit;

class TUpDown : public QWidget {
 public:
  TUpDown(QWidget* parent, TEdit* associate, int left, int top, int width, int height);
  void SetRange(int minimum, int maximum);
  void SetIncrement(int increment) { increment_ = increment; }
  void SetThousands(bool thousands) { thousands_ = thousands; }
  int Position() const;
  // One click on an arrow: +1 up, -1 down.
  void Step(int direction);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TEdit* associate_;
  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
  bool thousands_ = true;
};

// The number as the control writes it: "." between groups of three digits.
QString FormatUpDownNumber(int value, bool thousands);

}  // namespace framework
