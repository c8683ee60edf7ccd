#pragma once
// The up-down control attached to an edit field: its arrows, and the Up and
// Down keys (Page Up and Page Down alike) in the field, step the number in the
// field within Min..Max without wrapping, written with digit grouping.
#include <QWidget>
#include <string_view>

class QToolButton;

namespace framework {

class TEdit;

class TUpDown : public QWidget {
 public:
  TUpDown(QWidget* parent, TEdit* associate, int left, int top, int width, int height);
  void SetRange(int minimum, int maximum);
  void SetIncrement(int increment) { increment_ = increment; }
  void SetThousands(bool thousands) { thousands_ = thousands; }
  // The arrows carry no text; a screen reader names them by these.
  void SetArrowNames(std::string_view up, std::string_view down);
  int Position() const;
  // One click on an arrow: +1 up, -1 down.
  void Step(int direction);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TEdit* associate_;
  QToolButton* up_;
  QToolButton* down_;
  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
  bool thousands_ = true;
};

// The number as the control writes it: "." between groups of three digits.
QString FormatUpDownNumber(int value, bool thousands);

}  // namespace framework
