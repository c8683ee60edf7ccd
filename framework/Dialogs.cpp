#include "framework/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "framework/Translate.h"
#include "framework/WindowFront.h"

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
  // Every box stands above the program's own windows, which stay on top
  // themselves: a box under the open modal window would leave that window
  // taking no input and the message unread. As its transient it also keeps
  // above it in the window manager's stacking.
  QMessageBox box(QApplication::activeModalWidget());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setText(Text(text));
  box.setWindowTitle(Text(caption));
  box.setIcon((flags & MB_ICONERROR) ? QMessageBox::Critical
               : (flags & MB_ICONQUESTION) ? QMessageBox::Question
                                           : QMessageBox::NoIcon);
  // Qt's standard buttons would take Qt's own catalogue, which the program
  // does not load: the program's catalogue names them.
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  if ((flags & 0xF) == MB_OKCANCEL)
    box.setEscapeButton(
        box.addButton(QString::fromStdString(Translate("MessageBox", "Abbrechen")), QMessageBox::RejectRole));
  else box.setEscapeButton(ok);
  KeepRestored(&box);
  // The focus goes to the box as soon as it is on screen, not to the window it
  // interrupts.
  QTimer::singleShot(0, &box, [&box] { BringWindowToFront(&box); });
  box.exec();
  return box.clickedButton() == ok ? IDOK : IDCANCEL;
}

}  // namespace framework
