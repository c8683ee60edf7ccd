#pragma once
// Standard controls. Like the originals, setting a check box's state or an edit
// field's text from the program runs the same handler as the user's action.
#include <functional>
#include <string>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace framework {

using TNotify = std::function<void()>;

QString Caption(std::string_view text);
void Place(QWidget* widget, int left, int top, int width, int height);
// What a screen reader says for a control whose face does not say it in text
// (pictures, arrows, a hidden button); an empty description leaves the hint.
void SetAccessibleText(QWidget* widget, std::string_view name, std::string_view description = {});

class TLabel : public QLabel {
 public:
  TLabel(QWidget* parent, std::string_view caption, int left, int top, int width, int height);
};

class TGroupBox : public QGroupBox {
 public:
  TGroupBox(QWidget* parent, std::string_view caption, int left, int top, int width, int height);
};

class TButton : public QPushButton {
 public:
  TButton(QWidget* parent, std::string_view caption, int left, int top, int width, int height);
  void SetOnClick(TNotify handler) { onClick_ = std::move(handler); }

 private:
  TNotify onClick_;
};

class TCheckBox : public QCheckBox {
 public:
  TCheckBox(QWidget* parent, std::string_view caption, int left, int top, int width, int height);
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  // Runs on every change of the state, by the user or the program.
  void SetOnClick(TNotify handler) { onClick_ = std::move(handler); }

 private:
  TNotify onClick_;
};

class TRadioButton : public QRadioButton {
 public:
  TRadioButton(QWidget* parent, std::string_view caption, int left, int top, int width, int height);
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  // Runs when the button becomes checked.
  void SetOnClick(TNotify handler) { onClick_ = std::move(handler); }

 private:
  TNotify onClick_;
};

class TEdit : public QLineEdit {
 public:
  TEdit(QWidget* parent, std::string_view text, int left, int top, int width, int height);
  std::string Text() const { return text().toStdString(); }
  void SetText(std::string_view text);
  // Runs on every change of the text, by the user or the program.
  void SetOnChange(TNotify handler) { onChange_ = std::move(handler); }

 private:
  TNotify onChange_;
};

class TMemo : public QPlainTextEdit {
 public:
  TMemo(QWidget* parent, int left, int top, int width, int height);
  void SetColours(const QColor& background, const QColor& text);
  // The arrow, page, Home and End keys pressed in `widget` scroll the memo,
  // for a memo that is no tab stop of its own.
  void TakeScrollKeysFrom(QWidget* widget);
  // What a screen reader calls its vertical scroll bar.
  void SetScrollBarName(std::string_view name);
};

}  // namespace framework
