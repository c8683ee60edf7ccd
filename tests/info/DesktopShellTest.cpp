#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>

#include "platform/linux/DesktopShell.h"

namespace {

// Stands in for the desktop's handlers, so that no browser or mail program starts.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls.append(url); }
};

class DesktopShellOpening : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
  }
  void TearDown() override {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }

  static constexpr const char* kSchemes[] = {"http", "https", "mailto", "file", "ftp", "javascript", "smb"};
  UrlCatcher catcher;
  platform::DesktopShell shell;
};

struct AddressCase {
  const char* address;
  const char* opened;  // null: refused
};

class DesktopShellAddresses : public DesktopShellOpening, public testing::WithParamInterface<AddressCase> {};

TEST_P(DesktopShellAddresses, OpensWebAndMailAddressesOnly) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(shell.ShellExecute(c.address), c.opened != nullptr) << c.address;
  if (c.opened) {
    ASSERT_EQ(catcher.urls.size(), 1) << c.address;
    EXPECT_EQ(catcher.urls.front().toString().toStdString(), c.opened);
  } else {
    EXPECT_TRUE(catcher.urls.isEmpty()) << c.address;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Opened, DesktopShellAddresses,
    testing::Values(AddressCase{"http://www.example.com/lumitrax/", "http://www.example.com/lumitrax/"},
                    AddressCase{"https://example.com/a?b=c", "https://example.com/a?b=c"},
                    AddressCase{"HTTP://WWW.example.com/", "http://www.example.com/"},
                    AddressCase{"mailto:lumitrax@example.com", "mailto:lumitrax@example.com"},
                    AddressCase{"  http://example.com/  ", "http://example.com/"}));

INSTANTIATE_TEST_SUITE_P(
    Refused, DesktopShellAddresses,
    testing::Values(AddressCase{"", nullptr}, AddressCase{"   ", nullptr},
                    AddressCase{"file:///etc/passwd", nullptr}, AddressCase{"/usr/bin/xterm", nullptr},
                    AddressCase{"xterm -e sh", nullptr}, AddressCase{"javascript:alert(1)", nullptr},
                    AddressCase{"ftp://example.com/", nullptr}, AddressCase{"smb://server/share", nullptr},
                    AddressCase{"www.example.com", nullptr}, AddressCase{"http://", nullptr},
                    AddressCase{"http:relative", nullptr}, AddressCase{"mailto:", nullptr},
                    AddressCase{"http://exa mple.com/", nullptr}));

TEST(DesktopShellClipboard, PutsTheTextOnTheClipboard) {
  platform::DesktopShell shell;
  for (const char* text : {"http://www.example.com/lumitrax/", "lumitrax@example.com", "Grüße – ä"}) {
    shell.SetClipboardText(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
    if (QGuiApplication::clipboard()->supportsSelection()) {
      EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection).toStdString(), text);
    }
  }
}

}  // namespace

#include "DesktopShellTest.moc"
