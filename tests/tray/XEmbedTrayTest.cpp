// The XEmbed tray icon against a stand-in tray on a real X server
// (QT_QPA_PLATFORM=xcb, no window manager; tests/e2e/xembed-tray.sh runs it).
// The stand-in is a client of its own, as a panel is: it owns the tray
// selection, announces itself, takes each window that asks into a socket of
// its panel, keeps it in its save-set and tells it that it is embedded; it
// ends by closing its connection, as a crashed panel does.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tray/XEmbedTray.h"
#include "tray/XEmbedTrayIcon.h"

namespace {

using tray::TXEmbedTrayIcon;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

constexpr std::uint32_t kPanelColour = 0x336699;
constexpr int kWaitMs = 5000;

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  ReplyPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

class StandInTray {
 public:
  explicit StandInTray(bool alphaVisual = false, int slot = 24) : slot_(slot) {
    int screenNumber = 0;
    c_ = xcb_connect(nullptr, &screenNumber);
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
    screen_ = screens.data;
    selection_ = Atom(c_, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    opcode_ = Atom(c_, "_NET_SYSTEM_TRAY_OPCODE");
    xembed_ = Atom(c_, "_XEMBED");
    xembedInfo_ = Atom(c_, "_XEMBED_INFO");

    panel_ = xcb_generate_id(c_);
    const std::uint32_t panelValues[] = {kPanelColour, 1};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, panel_, screen_->root, 100, 500, 600, 220, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, panelValues);
    xcb_map_window(c_, panel_);

    manager_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, manager_, screen_->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (alphaVisual) {
      const xcb_visualid_t visual = ArgbVisual();
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, manager_, Atom(c_, "_NET_SYSTEM_TRAY_VISUAL"),
                          XCB_ATOM_VISUALID, 32, 1, &visual);
    }
    xcb_set_selection_owner(c_, manager_, selection_, XCB_CURRENT_TIME);
    xcb_client_message_event_t announce{};
    announce.response_type = XCB_CLIENT_MESSAGE;
    announce.format = 32;
    announce.window = screen_->root;
    announce.type = Atom(c_, "MANAGER");
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection_;
    announce.data.data32[2] = manager_;
    xcb_send_event(c_, 0, screen_->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announce));
    xcb_flush(c_);
  }
  // As a panel that crashed: the server hands the docked windows back to the root.
  ~StandInTray() { xcb_disconnect(c_); }

  xcb_connection_t* Connection() const { return c_; }
  xcb_window_t Panel() const { return panel_; }

  // Takes in every window that asked to be docked since the last call.
  void Pump() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->type == opcode_ && message->data.data32[1] == 0) Dock(message->data.data32[2]);
      }
      std::free(event);
    }
  }

  // The windows the tray holds now, in its sockets.
  std::vector<xcb_window_t> Docked() const {
    std::vector<xcb_window_t> docked;
    for (xcb_window_t socket : Children(panel_))
      for (xcb_window_t icon : Children(socket)) docked.push_back(icon);
    return docked;
  }

  // Gives every socket and the window in it another size.
  void SetSlot(int slot) {
    slot_ = slot;
    int index = 0;
    for (xcb_window_t socket : Children(panel_)) {
      Place(socket, index++);
      for (xcb_window_t icon : Children(socket)) Size(icon);
    }
    xcb_flush(c_);
  }

  // Resizes the docked windows alone TIMES times, 16 to 32 px, as a tray
  // that fights over their size.
  void ResizeDocked(int times) {
    const auto icons = Docked();
    for (int n = 0; n < times; ++n)
      for (xcb_window_t icon : icons) {
        const auto size = static_cast<std::uint32_t>(16 + n % 17);
        const std::uint32_t values[] = {size, size};
        xcb_configure_window(c_, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
      }
    xcb_flush(c_);
  }

  // A ConfigureNotify of its own making to every docked window: SIZE px,
  // which the server never gave.
  void ForgeConfigure(int size) {
    for (xcb_window_t icon : Docked()) {
      xcb_configure_notify_event_t event{};
      event.response_type = XCB_CONFIGURE_NOTIFY;
      event.event = icon;
      event.window = icon;
      event.width = static_cast<std::uint16_t>(size);
      event.height = static_cast<std::uint16_t>(size);
      xcb_send_event(c_, 0, icon, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c_);
  }

  void MovePanel(int x, int y) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    xcb_configure_window(c_, panel_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c_);
  }

  // Where the slot of the first docked window is on the screen.
  std::optional<QPoint> SlotOrigin() const {
    const auto docked = Docked();
    if (docked.empty()) return std::nullopt;
    ReplyPtr<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, docked[0], screen_->root, 0, 0), nullptr),
        &std::free);
    if (!at) return std::nullopt;
    return QPoint(at->dst_x, at->dst_y);
  }

 private:
  std::vector<xcb_window_t> Children(xcb_window_t window) const {
    ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr), &std::free);
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
  }

  xcb_visualid_t ArgbVisual() const {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem; xcb_depth_next(&depths))
      if (depths.data->depth == 32)
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
          if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visuals.data->visual_id;
    return XCB_NONE;
  }

  void Place(xcb_window_t socket, int index) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(4 + index * (slot_ + 4)), 4,
                                    static_cast<std::uint32_t>(slot_), static_cast<std::uint32_t>(slot_)};
    xcb_configure_window(c_, socket,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
  }
  void Size(xcb_window_t icon) {
    const std::uint32_t values[] = {0, 0, static_cast<std::uint32_t>(slot_), static_cast<std::uint32_t>(slot_)};
    xcb_configure_window(c_, icon,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
  }

  // As the freedesktop trays do: a socket showing the panel behind it, the
  // window in it at the slot's size, mapped when its _XEMBED_INFO asks.
  void Dock(xcb_window_t icon) {
    ReplyPtr<xcb_get_property_reply_t> info(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, icon, xembedInfo_, xembedInfo_, 0, 2), nullptr),
        &std::free);
    const bool wantsMapped =
        info && info->format == 32 && info->value_len >= 2 &&
        (static_cast<const std::uint32_t*>(xcb_get_property_value(info.get()))[1] & 1) != 0;
    const xcb_window_t socket = xcb_generate_id(c_);
    const std::uint32_t socketValues[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, socket, panel_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP, socketValues);
    Place(socket, static_cast<int>(Children(panel_).size()) - 1);
    xcb_change_save_set(c_, XCB_SET_MODE_INSERT, icon);
    xcb_reparent_window(c_, icon, socket, 0, 0);
    Size(icon);
    xcb_map_window(c_, socket);
    if (wantsMapped) xcb_map_window(c_, icon);
    xcb_client_message_event_t notify{};
    notify.response_type = XCB_CLIENT_MESSAGE;
    notify.format = 32;
    notify.window = icon;
    notify.type = xembed_;
    notify.data.data32[0] = XCB_CURRENT_TIME;
    notify.data.data32[1] = 0;  // XEMBED_EMBEDDED_NOTIFY
    notify.data.data32[3] = socket;
    xcb_send_event(c_, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c_);
  }

  xcb_connection_t* c_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
  xcb_atom_t selection_ = XCB_ATOM_NONE, opcode_ = XCB_ATOM_NONE, xembed_ = XCB_ATOM_NONE,
             xembedInfo_ = XCB_ATOM_NONE;
  xcb_window_t panel_ = XCB_WINDOW_NONE, manager_ = XCB_WINDOW_NONE;
  int slot_;
};

// --- what the server shows, asked on a connection of the test's own ---

class Server {
 public:
  Server() : c_(xcb_connect(nullptr, nullptr)) {}
  ~Server() { xcb_disconnect(c_); }

  bool Viewable(xcb_window_t window) const {
    ReplyPtr<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  int Depth(xcb_window_t window) const {
    ReplyPtr<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr),
                                         &std::free);
    return g ? g->depth : 0;
  }
  QSize Size(xcb_window_t window) const {
    ReplyPtr<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr),
                                         &std::free);
    return g ? QSize(g->width, g->height) : QSize();
  }
  // The windows mapped on the root that belong to no tray: none of the icon's
  // may be left there.
  bool AnyViewableAtRoot(const std::vector<xcb_window_t>& windows) const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr), &std::free);
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
      for (xcb_window_t w : windows)
        if (children[i] == w && Viewable(w)) return true;
    return false;
  }
  // The colour on the screen inside WINDOW at (x, y), 0xRRGGBB.
  std::optional<std::uint32_t> Pixel(xcb_window_t window, int x, int y) const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    ReplyPtr<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root, 0, 0), nullptr), &std::free);
    if (!at) return std::nullopt;
    ReplyPtr<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(at->dst_x + x),
                                          static_cast<std::int16_t>(at->dst_y + y), 1, 1, ~0u),
                            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 4) return std::nullopt;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel & 0xFFFFFF;
  }
  // A synthetic press and release of BUTTON at (x, y) in WINDOW, at TIME.
  void Click(xcb_window_t window, QPoint at, QPoint rootAt, std::uint8_t button, std::uint32_t time) const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    for (std::uint8_t type : {std::uint8_t{XCB_BUTTON_PRESS}, std::uint8_t{XCB_BUTTON_RELEASE}}) {
      xcb_button_press_event_t event{};
      event.response_type = type;
      event.detail = button;
      event.time = type == XCB_BUTTON_PRESS ? time : time + 20;
      event.root = root;
      event.event = window;
      event.root_x = static_cast<std::int16_t>(rootAt.x());
      event.root_y = static_cast<std::int16_t>(rootAt.y());
      event.event_x = static_cast<std::int16_t>(at.x());
      event.event_y = static_cast<std::int16_t>(at.y());
      event.state = type == XCB_BUTTON_PRESS ? 0 : static_cast<std::uint16_t>(XCB_BUTTON_MASK_1 << (button - 1));
      event.same_screen = 1;
      xcb_send_event(c_, 0, window, type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                     reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c_);
  }

 private:
  xcb_connection_t* c_;
};

// Solid pictures, one colour a size, each with its top left pixel transparent:
// where the tray's background must show through.
QIcon Pictures(const std::vector<std::pair<int, QRgb>>& sizes) {
  QIcon icon;
  for (auto [size, colour] : sizes) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}
const std::vector<std::pair<int, QRgb>> kSizes{{16, 0xFFFF0000}, {22, 0xFF00FF00}, {24, 0xFF0000FF},
                                               {32, 0xFFFFFF00}, {48, 0xFF00FFFF}, {64, 0xFFFF00FF}};
QRgb ColourOf(int size) {
  for (auto [side, colour] : kSizes)
    if (side == size) return colour & 0xFFFFFF;
  return 0;
}

xcb_window_t IdOf(const TXEmbedTrayIcon& icon) {
  return icon.Window() ? static_cast<xcb_window_t>(icon.Window()->winId()) : xcb_window_t{XCB_WINDOW_NONE};
}

bool DockedIn(StandInTray& tray, const TXEmbedTrayIcon& icon, const Server& server) {
  tray.Pump();
  const xcb_window_t id = IdOf(icon);
  if (id == XCB_WINDOW_NONE || !icon.Window()->isVisible() || !server.Viewable(id)) return false;
  const auto docked = tray.Docked();
  return std::find(docked.begin(), docked.end(), id) != docked.end();
}

class XEmbedTrayOnX11 : public testing::Test {
 protected:
  void SetUp() override {
    if (!tray::XEmbedPossible()) GTEST_SKIP() << "not on X11";
    ASSERT_EQ(tray::XEmbedTrayManager(), 0u) << "a tray is up already; these need a bare X server";
  }
  bool Wait(const std::function<bool()>& done, std::optional<StandInTray*> pump = std::nullopt) {
    return QTest::qWaitFor(
        [&] {
          if (pump) (*pump)->Pump();
          return done();
        },
        kWaitMs);
  }
  Server server;
  std::vector<std::string> ran;
  TXEmbedTrayIcon icon{{[this] { ran.push_back("double click"); },
                        [this](const QPoint& at) {
                          ran.push_back("context at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
                        }}};
};

TEST_F(XEmbedTrayOnX11, DocksWhenATrayComesAndAgainAfterItRestarts) {
  icon.SetIcon(Pictures(kSizes));
  icon.SetToolTip("RAM: 25 % frei");
  icon.SetAccessibleName("Hauptspeicher");
  icon.SetShown(true);
  QTest::qWait(200);
  EXPECT_EQ(icon.Window(), nullptr) << "no tray yet: no window, and none on the screen";

  std::vector<xcb_window_t> used;
  for (int start = 1; start <= 2; ++start) {
    auto tray = std::make_unique<StandInTray>();
    ASSERT_TRUE(Wait([&] { return DockedIn(*tray, icon, server); })) << "tray start " << start;
    used.push_back(IdOf(icon));
    EXPECT_EQ(icon.Window()->toolTip(), "RAM: 25 % frei");
    EXPECT_EQ(icon.Window()->accessibleName(), "Hauptspeicher");
    tray.reset();
    // The server hands the window back to the root, mapped; it must not stay there.
    EXPECT_TRUE(Wait([&] { return icon.Window() == nullptr && !server.AnyViewableAtRoot(used); }))
        << "after tray start " << start;
  }
}

TEST_F(XEmbedTrayOnX11, HiddenLeavesTheTrayAndShownComesBack) {
  StandInTray tray;
  icon.SetIcon(Pictures(kSizes));
  icon.SetShown(true);
  ASSERT_TRUE(Wait([&] { return DockedIn(tray, icon, server); }));
  icon.SetShown(false);
  EXPECT_TRUE(Wait([&] { return tray.Docked().empty(); }, &tray)) << "the tray's socket is left empty";
  icon.SetShown(true);
  EXPECT_TRUE(Wait([&] { return DockedIn(tray, icon, server) && tray.Docked().size() == 1; }));
}

TEST_F(XEmbedTrayOnX11, TakesTheVisualTheTrayAsksFor) {
  for (bool alpha : {false, true}) {
    StandInTray tray(alpha);
    icon.SetIcon(Pictures(kSizes));
    icon.SetShown(true);
    ASSERT_TRUE(Wait([&] { return DockedIn(tray, icon, server); })) << "alpha " << alpha;
    EXPECT_EQ(server.Depth(IdOf(icon)), alpha ? 32 : 24) << "alpha " << alpha;
    icon.SetShown(false);
  }
}

// A new picture in the same slot goes over what the tray showed behind the
// first one, read back then: the transparent pixel still shows the tray.
TEST_F(XEmbedTrayOnX11, ANewPictureReplacesTheOldOverTheSameBackground) {
  for (bool alpha : {false, true}) {
    StandInTray tray(alpha, 24);
    icon.SetIcon(Pictures(kSizes));
    icon.SetShown(true);
    ASSERT_TRUE(Wait([&] { return DockedIn(tray, icon, server); })) << "alpha " << alpha;
    const xcb_window_t id = IdOf(icon);
    ASSERT_TRUE(Wait([&] { return server.Pixel(id, 1, 1) == ColourOf(24); }, &tray)) << "alpha " << alpha;
    const std::uint32_t behind = alpha ? 0 : kPanelColour;
    for (QRgb colour : {0xFF808080u, 0xFF102030u, 0xFFFFFFFFu}) {
      icon.SetIcon(Pictures({{24, colour}}));
      EXPECT_TRUE(Wait([&] {
        return server.Pixel(id, 1, 1) == (colour & 0xFFFFFF) && server.Pixel(id, 23, 23) == (colour & 0xFFFFFF);
      }, &tray)) << "alpha " << alpha << ", colour " << std::hex << colour << ": " << server.Pixel(id, 1, 1).value_or(0);
      EXPECT_EQ(server.Pixel(id, 0, 0), behind) << "alpha " << alpha;
    }
    icon.SetShown(false);
  }
}

struct SlotCase {
  int slot;
  int picture;  // the side of the picture shown
  QRgb colour;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.slot << " px slot"; }

class XEmbedTraySlots : public XEmbedTrayOnX11, public testing::WithParamInterface<SlotCase> {};

// The picture made for the slot's size, else the largest that fits, centred and
// unscaled, over the tray's own background, at every size the tray gives.
TEST_P(XEmbedTraySlots, ShowsThePictureForTheSlotOverTheTraysBackground) {
  const SlotCase& c = GetParam();
  StandInTray tray(false, 24);
  icon.SetIcon(Pictures(kSizes));
  icon.SetShown(true);
  ASSERT_TRUE(Wait([&] { return DockedIn(tray, icon, server); }));
  tray.SetSlot(c.slot);
  const xcb_window_t id = IdOf(icon);
  ASSERT_TRUE(Wait([&] { return server.Size(id) == QSize(c.slot, c.slot); }, &tray));
  const int left = (c.slot - c.picture) / 2;
  auto shows = [&](int x, int y, std::uint32_t colour) { return server.Pixel(id, x, y) == colour; };
  const std::uint32_t picture = c.colour & 0xFFFFFF;
  EXPECT_TRUE(Wait([&] {
    return shows(left + 1, left + 1, picture) && shows(left + c.picture - 1, left + c.picture - 1, picture) &&
           shows(left, left, kPanelColour);
  })) << "at the picture's corners " << std::hex << server.Pixel(id, left + 1, left + 1).value_or(0) << " and "
      << server.Pixel(id, left, left).value_or(0);
  if (left > 0) {
    EXPECT_TRUE(shows(left - 1, left + 1, kPanelColour)) << "beside the centred picture: the tray";
    EXPECT_TRUE(shows(left + c.picture, left + c.picture - 1, kPanelColour));
  }
  EXPECT_EQ(server.Size(id), QSize(c.slot, c.slot));
}

INSTANTIATE_TEST_SUITE_P(Slots, XEmbedTraySlots,
                         testing::Values(SlotCase{16, 16, 0xFFFF0000}, SlotCase{22, 22, 0xFF00FF00},
                                         SlotCase{24, 24, 0xFF0000FF}, SlotCase{32, 32, 0xFFFFFF00},
                                         SlotCase{20, 16, 0xFFFF0000}, SlotCase{28, 24, 0xFF0000FF},
                                         SlotCase{48, 48, 0xFF00FFFF}, SlotCase{64, 64, 0xFFFF00FF},
                                         // beyond the largest picture: that one, in the middle
                                         SlotCase{97, 64, 0xFFFF00FF}, SlotCase{200, 64, 0xFFFF00FF}),
                         [](const auto& test) { return std::to_string(test.param.slot) + "px"; });

// A tray that sets the slot's size as it docks the window and never again.
class XEmbedTrayFirstSlot : public XEmbedTrayOnX11, public testing::WithParamInterface<int> {};

TEST_P(XEmbedTrayFirstSlot, FillsTheSlotTheTrayGivesFirst) {
  const int slot = GetParam();
  StandInTray tray(false, slot);
  icon.SetIcon(Pictures(kSizes));
  icon.SetShown(true);
  ASSERT_TRUE(Wait([&] { return DockedIn(tray, icon, server); }));
  const xcb_window_t id = IdOf(icon);
  EXPECT_TRUE(Wait([&] {
    return server.Size(id) == QSize(slot, slot) && server.Pixel(id, 0, 0) == kPanelColour &&
           server.Pixel(id, 1, 1) == ColourOf(slot) && server.Pixel(id, slot - 1, slot - 1) == ColourOf(slot);
  })) << "server size " << server.Size(id).width() << ", at 1,1 " << std::hex << server.Pixel(id, 1, 1).value_or(0);
}

INSTANTIATE_TEST_SUITE_P(Slots, XEmbedTrayFirstSlot, testing::Values(32, 48, 64),
                         [](const auto& test) { return std::to_string(test.param) + "px"; });

// The 24-px picture filling its 24-px slot over the tray: the corner pixel is
// transparent.
bool ShowsTheSlotPicture(const Server& server, xcb_window_t id) {
  return server.Size(id) == QSize(24, 24) && server.Pixel(id, 0, 0) == kPanelColour &&
         server.Pixel(id, 1, 1) == ColourOf(24) && server.Pixel(id, 23, 23) == ColourOf(24);
}

// Every resize reaching Qt's backing store made it set up shared memory
// anew each time, until the X connection broke and the program ended.
TEST_F(XEmbedTrayOnX11, OutlivesATrayThatResizesTheWindowWithoutEnd) {
  StandInTray tray;
  icon.SetIcon(Pictures(kSizes));
  icon.SetShown(true);
  ASSERT_TRUE(Wait([&] { return DockedIn(tray, icon, server); }));
  const xcb_window_t id = IdOf(icon);
  for (int round = 0; round < 100; ++round) {
    tray.ResizeDocked(200);
    QCoreApplication::processEvents();
  }
  tray.SetSlot(24);
  EXPECT_TRUE(Wait([&] { return ShowsTheSlotPicture(server, id); }));
}

// Sizes only the server gives: made-up events do not change the picture.
TEST_F(XEmbedTrayOnX11, MadeUpConfigureEventsChangeNothing) {
  StandInTray tray;
  icon.SetIcon(Pictures(kSizes));
  icon.SetShown(true);
  ASSERT_TRUE(Wait([&] { return DockedIn(tray, icon, server); }));
  const xcb_window_t id = IdOf(icon);
  ASSERT_TRUE(Wait([&] { return ShowsTheSlotPicture(server, id); }));
  for (int size : {5000, 4000, 16, 32}) tray.ForgeConfigure(size);
  QTest::qWait(300);
  EXPECT_TRUE(ShowsTheSlotPicture(server, id));
}

// Drawn while partly off the screen (where the tray's background cannot be
// read), the icon shows the tray around its picture once it is back.
TEST_F(XEmbedTrayOnX11, DrawnOverTheTrayAgainOnceBackOnTheScreen) {
  StandInTray tray;
  icon.SetIcon(Pictures(kSizes));
  icon.SetShown(true);
  ASSERT_TRUE(Wait([&] { return DockedIn(tray, icon, server); }));
  const xcb_window_t id = IdOf(icon);
  tray.MovePanel(-14, 500);
  tray.SetSlot(26);
  ASSERT_TRUE(Wait([&] { return server.Size(id) == QSize(26, 26); }, &tray));
  tray.SetSlot(24);
  ASSERT_TRUE(Wait([&] { return server.Size(id) == QSize(24, 24); }, &tray));
  QTest::qWait(200);
  tray.MovePanel(100, 500);
  EXPECT_TRUE(Wait([&] { return ShowsTheSlotPicture(server, id); }))
      << "at 0,0 " << std::hex << server.Pixel(id, 0, 0).value_or(0);
}

// What the tray passes on of the pointer: a right press opens the menu where
// it happened, a double click runs the action, a single left click nothing.
TEST_F(XEmbedTrayOnX11, ClicksReachTheirHandlers) {
  StandInTray tray;
  icon.SetIcon(Pictures(kSizes));
  icon.SetShown(true);
  ASSERT_TRUE(Wait([&] { return DockedIn(tray, icon, server); }));
  const xcb_window_t id = IdOf(icon);
  const QPoint origin = tray.SlotOrigin().value_or(QPoint());
  const QPoint inside(5, 7);
  std::uint32_t time = 100000;

  server.Click(id, inside, origin + inside, 1, time += 1000);
  QTest::qWait(600);  // longer than a double click takes
  EXPECT_TRUE(ran.empty()) << "a single click does nothing";

  server.Click(id, inside, origin + inside, 1, time += 1000);
  server.Click(id, inside, origin + inside, 1, time += 100);
  EXPECT_TRUE(Wait([&] { return !ran.empty(); }));
  EXPECT_EQ(ran, std::vector<std::string>{"double click"});

  ran.clear();
  server.Click(id, inside, origin + inside, 3, time += 1000);
  const QPoint at = origin + inside;
  EXPECT_TRUE(Wait([&] { return !ran.empty(); }));
  EXPECT_EQ(ran, std::vector<std::string>{"context at " + std::to_string(at.x()) + "," + std::to_string(at.y())});
}

// Off X11 too: which picture a slot gets, for the sizes the tray pictures hold.
struct PictureCase {
  int slot;
  int shown;
};

class SlotPictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(SlotPictureTest, TheLargestThatFitsUnscaledElseTheSmallestBroughtDown) {
  const QIcon icon = Pictures({{16, 0xFFFF0000}, {22, 0xFF00FF00}, {24, 0xFF0000FF}, {44, 0xFFFFFF00}});
  const QPixmap picture = tray::SlotPicture(icon, GetParam().slot);
  EXPECT_EQ(picture.size(), QSize(GetParam().shown, GetParam().shown));
  EXPECT_EQ(picture.devicePixelRatio(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotPictureTest,
                         testing::Values(PictureCase{16, 16}, PictureCase{22, 22}, PictureCase{23, 22},
                                         PictureCase{24, 24}, PictureCase{43, 24}, PictureCase{48, 44},
                                         PictureCase{12, 12}),
                         [](const auto& test) { return std::to_string(test.param.slot) + "px"; });

}  // namespace
