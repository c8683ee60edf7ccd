#include "framework/Application.h"

#include <QApplication>
#include <QMetaObject>

#include "framework/Dialogs.h"
#include "framework/SafeCall.h"
#include "framework/Translate.h"
#include "framework/WindowFront.h"

namespace framework {

TApplication& TApplication::Instance() {
  static TApplication application;
  return application;
}

void TApplication::SetTitle(std::string title) {
  title_ = std::move(title);
  QApplication::setApplicationName(QString::fromStdString(title_));
}

void TApplication::Terminate() {
  terminated_ = true;
  // Queued, so that a request made before the loop runs still ends it.
  QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

int TApplication::Run() {
  if (terminated_) return 0;
  return QApplication::exec();
}

void TApplication::BringToFront() { BringWindowToFront(QApplication::activeModalWidget()); }

std::string ExceptionDisplayText(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

void TApplication::ShowException(const std::exception& error) {
  if (showingException_ || lastShown_ == error.what()) return;
  showingException_ = true;
  lastShown_ = error.what();
  try {
    MessageBox(ExceptionDisplayText(lastShown_), title_, MB_OK | MB_ICONERROR);
  } catch (...) {
    // The display itself must never throw into the event loop.
  }
  showingException_ = false;
}

void SafeCall(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    TApplication::Instance().ShowException(error);
  } catch (...) {
    TApplication::Instance().ShowException(std::runtime_error(Translate("TApplication", "Unbekannter Fehler")));
  }
}

}  // namespace framework
