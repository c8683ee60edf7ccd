/*
 * Implements IShell with Qt: each address is read as UTF-8, trimmed, parsed strictly and checked
 * by scheme before QDesktopServices opens it.
 */
#include "platform/linux/DesktopShell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace platform {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QUrl ParseAddress(std::string_view address) {
  return QUrl(FromUtf8(address).trimmed(), QUrl::StrictMode);
}

bool IsOpenable(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
  // A web address needs a host and a mail address a recipient, so a bare "http:" or "mailto:" is
  // refused.
  if (scheme == u"http" || scheme == u"https") return !url.host().isEmpty();
  if (scheme == u"mailto") return !url.path().isEmpty();
  return false;
}

}  // namespace

bool DesktopShell::ShellExecute(std::string_view address) {
  const QUrl url = ParseAddress(address);
  if (!IsOpenable(url)) return false;
  return QDesktopServices::openUrl(url);
}

void DesktopShell::SetClipboardText(std::string_view text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString value = FromUtf8(text);
  clipboard->setText(value, QClipboard::Clipboard);
  // The same text goes to both, so either paste shows it.
  if (clipboard->supportsSelection()) clipboard->setText(value, QClipboard::Selection);
}

}  // namespace platform
