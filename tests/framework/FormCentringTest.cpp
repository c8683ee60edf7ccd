// A centred form stands in the middle of the screen by its own size each time
// it is shown, whatever frame Qt last saw around it. On a real X server
// (QT_QPA_PLATFORM=xcb, no window manager; tests/e2e/centred.sh runs it) a
// stand-in window manager frames the window in a 1 x 1 frame, as one does
// for a moment while it frames or releases a window: Qt then keeps a frame of
// nothing, and a form centred by that frame asked for its corner at the
// centre.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>

#include "framework/FormWindow.h"
#include "framework/Forms.h"
#include "tray/x11/X11Display.h"

namespace {

using framework::CentredOn;
using framework::TForm;

QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

struct CentringCase {
  const char* name;
  bool onlyFirstTime;
  bool centredAgain;
};

void PrintTo(const CentringCase& c, std::ostream* os) { *os << c.name; }

class FormCentring : public testing::TestWithParam<CentringCase> {};

TEST_P(FormCentring, CentredByItsSizeWhenShownMovedOnlyByTheUser) {
  TForm form(nullptr);
  form.SetBorderless(true);
  form.SetClientSize(319, 370);
  form.SetCentred(GetParam().onlyFirstTime);
  QDialog* window = form.Window();
  const QRect centred = CentredOn(Screen(), window->size());
  window->show();
  EXPECT_EQ(window->geometry(), centred);
  window->move(centred.topLeft() + QPoint(-40, 25));
  window->hide();
  window->show();
  EXPECT_EQ(window->geometry().topLeft(),
            GetParam().centredAgain ? centred.topLeft() : centred.topLeft() + QPoint(-40, 25));
  window->hide();
}

INSTANTIATE_TEST_SUITE_P(Showings, FormCentring,
                         testing::Values(CentringCase{"EveryTime", false, true},
                                         CentringCase{"FirstTimeOnly", true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CentredOn, MiddleOfTheScreenRoundedUpAndLeft) {
  EXPECT_EQ(CentredOn(QRect(0, 0, 1280, 800), QSize(319, 370)), QRect(480, 215, 319, 370));
  EXPECT_EQ(CentredOn(QRect(0, 0, 1024, 768), QSize(368, 373)), QRect(328, 197, 368, 373));
  EXPECT_EQ(CentredOn(QRect(1280, 0, 1024, 768), QSize(100, 100)), QRect(1742, 334, 100, 100));
}

// --- on a real X server ---

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Where the X server has the window, on the screen.
QRect ServerGeometry(xcb_connection_t* c, xcb_window_t window) {
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, Root(c), 0, 0), nullptr), &std::free);
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
  if (!at || !size) return {};
  return QRect(at->dst_x, at->dst_y, size->width, size->height);
}

// The place the window asks the window manager for (WM_NORMAL_HINTS), as
// "xprop" showed it on Plasma: 639,399 on a 1280 x 800 screen.
std::optional<QPoint> AskedPosition(xcb_connection_t* c, xcb_window_t window) {
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                             nullptr),
      &std::free);
  if (!reply || reply->format != 32 || reply->value_len < 3) return std::nullopt;
  const auto* hints = static_cast<const std::int32_t*>(xcb_get_property_value(reply.get()));
  constexpr std::int32_t kUserPosition = 1;
  if (!(hints[0] & kUserPosition)) return std::nullopt;
  return QPoint(hints[1], hints[2]);
}

// What a window manager does: puts the window into a frame of its own and
// moves it there (the frame still 1 x 1), later gives it back to the root
// where it stands.
class StandInFrame {
 public:
  StandInFrame(xcb_connection_t* c, xcb_window_t window) : c_(c), window_(window), frame_(xcb_generate_id(c)) {
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame_, Root(c), 200, 150, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(c, frame_);
    xcb_reparent_window(c, window, frame_, 0, 0);
    const std::uint32_t inside[] = {4, 22};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, inside);
    xcb_flush(c);
  }
  ~StandInFrame() {
    const QPoint at = ServerGeometry(c_, window_).topLeft();
    xcb_reparent_window(c_, window_, Root(c_), static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()));
    xcb_destroy_window(c_, frame_);
    xcb_flush(c_);
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t window_;
  xcb_window_t frame_;
};

TEST(FormCentringOnX11, CentredByItsSizeAfterAWindowManagerLeftQtAFrameOfNothing) {
  if (!tray::X11Available()) GTEST_SKIP() << "not on X11";
  xcb_connection_t* c = Connection();
  TForm form(nullptr);
  form.SetBorderless(true);
  form.SetClientSize(319, 370);
  form.SetCentred(/*onlyFirstTime=*/false);
  QDialog* window = form.Window();
  const QRect centred = CentredOn(Screen(), window->size());
  for (int showing = 1; showing <= 20; ++showing) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << showing;
    const auto id = static_cast<xcb_window_t>(window->winId());
    EXPECT_EQ(AskedPosition(c, id), centred.topLeft()) << "showing " << showing;
    EXPECT_EQ(window->geometry(), centred) << "showing " << showing;
    {
      StandInFrame frame(c, id);
      // The fault set up: Qt has taken the frame from the move in it.
      ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().width() < 10; }, 5000))
          << "Qt kept the frame " << window->frameGeometry().width() << " wide";
    }
    window->hide();
  }
}

// --- on two monitors (tests/e2e/centred.sh runs these on an X server with two heads) ---

// The user clicked a tray icon on one monitor: the window opens in the middle
// of that one, also when the last one opened on the other.
TEST(FormCentringOnTwoMonitors, CentredOnTheMonitorWithThePointer) {
  if (!tray::X11Available()) GTEST_SKIP() << "not on X11";
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) GTEST_SKIP() << "one monitor";
  TForm form(nullptr);
  form.SetBorderless(true);
  form.SetClientSize(319, 370);
  form.SetCentred(/*onlyFirstTime=*/false);
  QDialog* window = form.Window();
  xcb_connection_t* c = Connection();
  // the second head first: the primary one is what the window fell back to
  for (const int head : {1, 0, 1}) {
    const QRect monitor = screens[head]->geometry();
    const QPoint pointer = monitor.topLeft() + QPoint(monitor.width() - 30, monitor.height() - 10);
    QCursor::setPos(pointer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == pointer; }, 5000)) << "the pointer stays at " << QCursor::pos().x();
    const QRect centred = CentredOn(monitor, window->size());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << "head " << head;
    EXPECT_EQ(window->geometry(), centred) << "head " << head;
    EXPECT_EQ(ServerGeometry(c, static_cast<xcb_window_t>(window->winId())), centred) << "head " << head;
    window->hide();
  }
}

// A pointer in a corner no monitor covers (heads of different heights) is on
// none of them: the primary one, as with one monitor.
TEST(FormCentringOnTwoMonitors, OnThePrimaryWhenThePointerIsOnNoMonitor) {
  if (!tray::X11Available()) GTEST_SKIP() << "not on X11";
  const QRect all = QGuiApplication::primaryScreen()->virtualGeometry();
  const QPoint corner(all.left() + 10, all.bottom() - 10);
  if (QGuiApplication::screenAt(corner)) GTEST_SKIP() << "a monitor covers the lower left corner";
  TForm form(nullptr);
  form.SetBorderless(true);
  form.SetClientSize(319, 370);
  form.SetCentred(/*onlyFirstTime=*/false);
  QCursor::setPos(corner);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == corner; }, 5000));
  form.Window()->show();
  EXPECT_EQ(form.Window()->geometry(), CentredOn(QGuiApplication::primaryScreen()->geometry(), form.Window()->size()));
  form.Window()->hide();
}

}  // namespace
