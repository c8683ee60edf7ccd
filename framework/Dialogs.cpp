#include "framework/Dialogs.h"

#include <QMessageBox>
#include <QPushButton>

namespace framework {

namespace {
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) { return std::exchange(Hook(), std::move(hook)); }

int MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  if (Hook()) return Hook()(text, caption, flags);
  QMessageBox box;
  box.setText(Text(text));
  box.setWindowTitle(Text(caption));
  box.setIcon((flags & MB_ICONERROR) ? QMessageBox::Critical
               : (flags & MB_ICONQUESTION) ? QMessageBox::Question
                                           : QMessageBox::NoIcon);
  if (flags & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  box.setDefaultButton(ok);
  if ((flags & 0xF) == MB_OKCANCEL) box.setEscapeButton(box.addButton(QMessageBox::Cancel));
  else box.setEscapeButton(ok);
  box.exec();
  return box.clickedButton() == ok ? IDOK : IDCANCEL;
}

}  // namespace framework
