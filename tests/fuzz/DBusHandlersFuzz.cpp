// The tray item's and its menu's D-Bus methods called with any arguments, as
// any process of the session may call them, between the changes the program
// makes itself (new figures, the menu withdrawn and given back, the item
// hidden and shown). The item serves a peer connection in this process. Every
// call must be answered at once, with a reply or an error, and leave the
// connection up; the menu's answers stay within its caps; no menu item runs
// while the menu is withdrawn.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServer>
#include <QDeadlineTimer>
#include <QImage>

#include "FuzzCheck.h"
#include "framework/Actions.h"
#include "tray/DBusMenu.h"
#include "framework/Menus.h"
#include "framework/SafeCall.h"
#include "tray/StatusNotifierItem.h"
#include "framework/TrayPictures.h"

// The program's SafeCall shows a message box; here a handler runs as it is.
void framework::SafeCall(const std::function<void()>& handler) { handler(); }

namespace {

using tray::TDBusMenuExporter;

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenu = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

// How long a call may take before it counts as unanswered: far more than an
// answer takes on a machine loaded by the test command's other lanes, far
// less than a caller's usual 25 s.
constexpr int kAnswerMs = 10000;

// The methods, with the signatures they are called with when the input asks
// for fitting arguments.
struct Method {
  const QString& path;
  const QString& interface;
  const char* name;
  const char* signature;  // i int, u uint, s string, v variant, I int list, S string list, E event list
};
const Method kMethods[] = {
    {kMenuPath, kMenu, "GetLayout", "iiS"},
    {kMenuPath, kMenu, "GetGroupProperties", "IS"},
    {kMenuPath, kMenu, "GetProperty", "is"},
    {kMenuPath, kMenu, "Event", "isvu"},
    {kMenuPath, kMenu, "EventGroup", "E"},
    {kMenuPath, kMenu, "AboutToShow", "i"},
    {kMenuPath, kMenu, "AboutToShowGroup", "I"},
    {kItemPath, kItem, "Activate", "ii"},
    {kItemPath, kItem, "SecondaryActivate", "ii"},
    {kItemPath, kItem, "Scroll", "is"},
    {kItemPath, kItem, "ContextMenu", "ii"},
    {kItemPath, kItem, "ProvideXdgActivationToken", "s"},
    {kItemPath, kProperties, "Get", "ss"},
    {kItemPath, kProperties, "GetAll", "s"},
    {kMenuPath, kProperties, "Get", "ss"},
    {kMenuPath, kProperties, "GetAll", "s"},
    {kMenuPath, kProperties, "Set", "ssv"},
    {kMenuPath, kIntrospectable, "Introspect", ""},
    {kItemPath, kMenu, "GetLayout", "iiS"},  // a menu method at the item's path
};

const char* const kWords[] = {"label", "enabled", "visible", "type", "children-display", "icon-name", "opened",
                              "closed", "clicked", "hovered", "", "Id", "ToolTip", "IconPixmap", "Version",
                              "com.canonical.dbusmenu", "org.kde.StatusNotifierItem", "vertical"};

class Input {
 public:
  // A text repeated through a long list stays short: thousands of long ones
  // would pass D-Bus's 64 MiB array limit, a message the bus refuses from
  // its sender and never hands on to the program.
  static constexpr int kRepeatedText = 64;

  Input(const std::uint8_t* data, std::size_t size) : in_(data, size) {}
  bool More() { return in_.remaining_bytes() > 0; }
  template <typename T>
  T Pick(T lo, T hi) { return in_.ConsumeIntegralInRange<T>(lo, hi); }
  bool Flip() { return in_.ConsumeBool(); }

  // Ids about those the menu has: the root, the rows, the heading's.
  int Id() {
    switch (Pick(0, 3)) {
      case 0: return Pick(-2, 8);
      case 1: return Pick(TDBusMenuExporter::kHeadingId - 2, TDBusMenuExporter::kHeadingSeparatorId + 2);
      default: return in_.ConsumeIntegral<int>();
    }
  }
  QString Text() {
    switch (Pick(0, 3)) {
      case 0: return QString::fromUtf8(in_.ConsumeRandomLengthString(64));
      case 1: return QString(Pick(0, 20000), QChar(u'x'));
      default: return QString::fromLatin1(kWords[Pick<std::size_t>(0, std::size(kWords) - 1)]);
    }
  }
  // How many values a list gets: mostly a few, now and then far more than any host sends.
  int Count() {
    switch (Pick(0, 7)) {
      case 0: return Pick(65, 5000);
      case 1: return Pick(0, 1000);
      default: return Pick(0, 8);
    }
  }
  QList<int> Ids() {
    QList<int> ids;
    const int count = Count();
    const int first = Id(), step = Pick(0, 3);  // step 0: one id repeated
    for (int i = 0; i < count; ++i)
      ids.push_back(i < 8 ? Id() : static_cast<int>(static_cast<unsigned>(first) + static_cast<unsigned>(step * i)));
    return ids;
  }
  QStringList Texts() {
    QStringList texts;
    const int count = Count();
    const QString repeated = Text().left(kRepeatedText);
    const bool distinct = Flip();
    for (int i = 0; i < count; ++i)
      texts.push_back(i < 8 ? Text() : distinct ? repeated + QString::number(i) : repeated);
    return texts;
  }
  QVariant Variant(int depth = 0) {
    switch (Pick(0, depth < 3 ? 4 : 2)) {
      case 0: return Id();
      case 1: return Text();
      case 2: return QVariant::fromValue(Ids());
      case 3: return QVariant::fromValue(QDBusVariant(Variant(depth + 1)));
      default: return QVariant::fromValue(Texts());
    }
  }
  tray::DBusMenuEventList Events() {
    tray::DBusMenuEventList events;
    const int count = Count();
    const tray::DBusMenuEvent first{Id(), Text().left(kRepeatedText), QDBusVariant(Id()), 0};
    for (int i = 0; i < count; ++i)
      events.push_back(i < 8 ? tray::DBusMenuEvent{Id(), Text(), QDBusVariant(Variant()), in_.ConsumeIntegral<uint>()}
                             : first);
    return events;
  }
  QVariant Argument(char kind) {
    switch (kind) {
      case 'i': return Id();
      case 'u': return in_.ConsumeIntegral<uint>();
      case 's': return Text();
      case 'v': return QVariant::fromValue(QDBusVariant(Variant()));
      case 'I': return QVariant::fromValue(Ids());
      case 'S': return Texts();
      default: return QVariant::fromValue(Events());
    }
  }

 private:
  FuzzedDataProvider in_;
};

// The program's side: one item with the tray menu, its figures and its pictures.
struct Program {
  QDBusServer server{QStringLiteral("unix:tmpdir=") + QString::fromLocal8Bit(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR"))};
  QDBusConnection host{QString()};
  framework::TComponent owner{nullptr};
  framework::TPopupMenu* menu = nullptr;
  std::unique_ptr<tray::TStatusNotifierItem> item;
  QIcon icons[2];
  bool withdrawn = false;

  Program() {
    menu = owner.Make<framework::TPopupMenu>();
    const auto ran = [this] { FUZZ_CHECK(!withdrawn); };
    menu->Add(owner.Make<framework::TAction>("&Einstellungen", ran), /*isDefault=*/true);
    menu->Add(owner.Make<framework::TAction>("&Info über ...", ran));
    menu->AddSeparator();
    menu->Add(owner.Make<framework::TAction>("&Beenden", ran));
    for (int i = 0; i < 2; ++i) {
      QImage picture(16, 16, QImage::Format_ARGB32);
      picture.fill(i ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
      icons[i] = framework::CrispTrayIcon(picture);
    }
    QObject::connect(&server, &QDBusServer::newConnection, [this](const QDBusConnection& connection) {
      item = std::make_unique<tray::TStatusNotifierItem>(connection, tray::TStatusNotifierItem::Handlers{});
      item->SetIdentity(QStringLiteral("lumitrax-ram"), QStringLiteral("Lumitrax – Hauptspeicher"));
    });
    host = QDBusConnection::connectToPeer(server.address(), QStringLiteral("fuzz-host"));
    const QDeadlineTimer deadline(kAnswerMs);
    while (!item && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    FUZZ_CHECK(host.isConnected() && item);
  }

  // The state every input starts from: shown, the menu attached, no menu open.
  void Reset() {
    withdrawn = false;
    item->SetMenu(menu);
    item->SetToolTip(QStringLiteral("RAM: 25 % frei"));
    item->SetIcon(icons[0]);
    item->SetShown(true);
    Call(kMenuPath, kMenu, QStringLiteral("Event"), {0, QStringLiteral("closed"), QVariant::fromValue(QDBusVariant(0)), 0u});
  }

  QDBusMessage Call(const QString& path, const QString& interface, const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString(), path, interface, method);
    call.setArguments(args);
    QDBusPendingCallWatcher answer(host.asyncCall(call, kAnswerMs * 2));
    const QDeadlineTimer deadline(kAnswerMs);
    while (!answer.isFinished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    FUZZ_CHECK(answer.isFinished());  // else the caller would wait its whole timeout
    const QDBusMessage reply = answer.reply();
    FUZZ_CHECK(reply.type() == QDBusMessage::ReplyMessage || reply.type() == QDBusMessage::ErrorMessage);
    FUZZ_CHECK(reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply"));
    return reply;
  }
};

// The menu's answers hold no more than its caps allow.
void CheckBounded(const QString& method, const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage) return;
  if (method == QLatin1String("GetGroupProperties")) {
    const auto found = qdbus_cast<tray::DBusMenuItemPropertiesList>(reply.arguments().value(0));
    FUZZ_CHECK(found.size() <= TDBusMenuExporter::kMaxIds);
    for (const auto& item : found) FUZZ_CHECK(item.properties.size() <= 4);
  } else if (method == QLatin1String("GetLayout")) {
    const auto layout = qdbus_cast<tray::DBusMenuLayoutItem>(reply.arguments().value(1));
    FUZZ_CHECK(layout.children.size() <= 8);
  } else if (method == QLatin1String("EventGroup") || method == QLatin1String("AboutToShowGroup")) {
    for (const QVariant& list : reply.arguments()) FUZZ_CHECK(qdbus_cast<QList<int>>(list).size() <= TDBusMenuExporter::kMaxIds);
  }
}

Program& TheProgram() {
  static int argc = 1;
  static char name[] = "fuzz_dbus";
  static char* argv[] = {name, nullptr};
  static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
  (void)platform;
  static QApplication app(argc, argv);
  static Program program;
  return program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Program& program = TheProgram();
  program.Reset();
  Input in(data, size);
  for (int step = 0; step < 12 && in.More(); ++step) {
    switch (in.Pick(0, 9)) {
      case 0:
        program.item->SetToolTip(in.Text().left(200));
        break;
      case 1:
        program.withdrawn = in.Flip();
        program.item->SetMenu(program.withdrawn ? nullptr : program.menu);
        break;
      case 2:
        program.item->SetShown(in.Flip());
        break;
      case 3:
        program.item->SetIcon(program.icons[in.Pick(0, 1)]);
        break;
      default: {
        const Method& method = kMethods[in.Pick<std::size_t>(0, std::size(kMethods) - 1)];
        QVariantList args;
        if (in.Pick(0, 7) > 0) {
          for (const char* kind = method.signature; *kind; ++kind) args.push_back(in.Argument(*kind));
        } else {  // arguments of any kind and number
          const char kinds[] = "iusvISE";
          for (int n = in.Pick(0, 4); n > 0; --n) args.push_back(in.Argument(kinds[in.Pick(0, 6)]));
        }
        const QString name = QString::fromLatin1(method.name);
        CheckBounded(name, program.Call(method.path, method.interface, name, args));
        FUZZ_CHECK(program.host.isConnected());  // no call may cost the item its connection
      }
    }
  }
  // Clicks run once their call is answered: let them run while the state holds.
  QCoreApplication::processEvents();
  return 0;
}
