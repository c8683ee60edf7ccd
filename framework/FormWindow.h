#pragma once
// The dialog behind a TForm: keys and close requests routed to the form's rules.
#include <functional>

#include <QDialog>

namespace framework {

class FormWindow : public QDialog {
  Q_OBJECT
 public:
  FormWindow();

  std::function<void()> onShow;
  std::function<void()> onCloseRequest;
  std::function<void()> onCancel;
  bool centred = false;
  bool centreOnlyFirstTime = false;
  bool shownBefore = false;
  bool closingByProgram = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  void reject() override;
};

}  // namespace framework
