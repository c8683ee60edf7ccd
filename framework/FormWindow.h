#pragma once
// The dialog behind a TForm: keys and close requests routed to the form's rules.
#include <functional>

#include <QDialog>
#include <QMargins>

namespace framework {

// The place of a window of that size in the middle of the screen's area.
QRect CentredOn(const QRect& screen, const QSize& window);

// No Q_OBJECT: it only overrides virtual functions, and the layer's build runs
// moc on headers that have a source file of the same name only.
class FormWindow : public QDialog {
 public:
  FormWindow();

  // Sizes the window to the client size plus the margins, and places the client.
  void FitClient();

  QWidget* client;  // child; the controls' parent
  QSize clientSize;  // invalid until set: the client then fills the window
  QMargins clientMargins;
  std::function<void()> onShow;
  std::function<void()> onCloseRequest;
  std::function<void()> onCancel;
  bool centred = false;
  bool centreOnlyFirstTime = false;
  bool shownBefore = false;
  bool closingByProgram = false;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public:
  void reject() override;
};

}  // namespace framework
