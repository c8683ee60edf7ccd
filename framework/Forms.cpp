#include "framework/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>

#include "framework/FormWindow.h"
#include "framework/SafeCall.h"
#include "framework/WindowFront.h"

namespace framework {

// Which monitor a form opened on, for "why did the window open over there".
Q_LOGGING_CATEGORY(lcForms, "lumitrax.forms", QtWarningMsg)

QFont DialogFont() {
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  // Liberation Sans, which the installation brings, has Arial's metrics, the
  // nearest to the face the forms were drawn with; it comes first so that the
  // program looks the same everywhere. The system's own substitutes for the
  // Windows names are often far wider. Handed over as a list, the faces are
  // looked up when text is first drawn: asking the font database here would
  // load the whole font machinery at start, for a program that may never show
  // a line of text.
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                    QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
  // Pixels, not points: the controls are laid out in pixels of 96 per inch.
  font.setPixelSize(kDialogFontPixels);
  return font;
}

void UseDialogFontThroughout() { QApplication::setFont(DialogFont()); }

FormWindow::FormWindow() : client(new QWidget(this)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // A form has no taskbar button and the tray turns away while it is open: a
  // minimised form could never be brought back.
  KeepRestored(this);
  FitClient();
}

void FormWindow::FitClient() {
  if (clientSize.isValid()) setFixedSize(clientSize.grownBy(clientMargins));
  client->setGeometry(rect().marginsRemoved(clientMargins));
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  client->setGeometry(rect().marginsRemoved(clientMargins));
}

QRect CentredOn(const QRect& screen, const QSize& window) {
  QRect place(QPoint(), window);
  place.moveCenter(screen.center());
  return place;
}

namespace {

// The user just clicked a tray icon or a menu: the pointer is on the monitor
// they look at, which need not be the primary one.
QScreen* ScreenToCentreOn() {
  const QPoint pointer = QCursor::pos();
  if (QScreen* screen = QGuiApplication::screenAt(pointer)) {
    qCDebug(lcForms) << "centred on" << screen->name() << screen->geometry() << "where the pointer is" << pointer;
    return screen;
  }
  qCDebug(lcForms) << "pointer" << pointer << "on no screen: centred on the primary one";
  return QGuiApplication::primaryScreen();
}

}  // namespace

// Not frameGeometry(): Qt takes the frame from the last move event, and one
// that came while a window manager was framing or releasing the window (its
// frame still 1 x 1, say) leaves a frame of nothing behind, which put the
// window's corner at the screen's centre. The forms draw their own frame: the
// window is all of it, and its size is fixed from the start. A system frame
// is known only once the window manager has framed the window and is left out.
void FormWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (centred && !(centreOnlyFirstTime && shownBefore)) {
    if (QScreen* screen = ScreenToCentreOn()) setGeometry(CentredOn(screen->geometry(), size()));
  }
  shownBefore = true;
  if (onShow) SafeCall(onShow);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (closingByProgram) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  if (onCloseRequest) SafeCall(onCloseRequest);
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (onCancel) SafeCall(onCancel);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Escape and the system's close would reject the dialog; the forms have their
// own rules for both.
void FormWindow::reject() {}

TForm::TForm(TComponent* owner) : TComponent(owner), window_(std::make_unique<FormWindow>()) {}

TForm::~TForm() = default;

QWidget* TForm::Client() const { return window_->client; }
QDialog* TForm::Window() const { return window_.get(); }

void TForm::SetCaption(std::string_view caption) {
  window_->setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void TForm::SetClientSize(int width, int height) {
  window_->clientSize = QSize(width, height);
  window_->FitClient();
}

void TForm::SetClientMargins(const QMargins& margins) {
  window_->clientMargins = margins;
  window_->FitClient();
}

void TForm::SetStayOnTop(bool stayOnTop) { window_->setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop); }

void TForm::SetBorderless(bool borderless) { window_->setWindowFlag(Qt::FramelessWindowHint, borderless); }

void TForm::SetCentred(bool onlyFirstTime) {
  window_->centred = true;
  window_->centreOnlyFirstTime = onlyFirstTime;
}

void TForm::SetOnShow(std::function<void()> handler) { window_->onShow = std::move(handler); }
void TForm::SetOnCloseRequest(std::function<void()> handler) { window_->onCloseRequest = std::move(handler); }
void TForm::SetCancelHandler(std::function<void()> handler) { window_->onCancel = std::move(handler); }

void TForm::UseButtonFaceColour() {
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  window_->setPalette(palette);
}

void TForm::UseClassicStyle() {
  QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"));
  if (!classic) return;
  classic->setParent(window_.get());
  window_->setStyle(classic);
  for (QWidget* widget : window_->findChildren<QWidget*>()) widget->setStyle(classic);
}

void TForm::StartSystemMove() {
  if (QWindow* handle = window_->windowHandle()) handle->startSystemMove();
}

void TForm::ShowModal() {
  window_->closingByProgram = false;
  window_->exec();
}

void TForm::Close() {
  window_->closingByProgram = true;
  window_->done(QDialog::Accepted);
  window_->closingByProgram = false;
}

bool TForm::Visible() const { return window_->isVisible(); }

void TForm::BringToFront() { BringWindowToFront(window_.get()); }

}  // namespace framework
