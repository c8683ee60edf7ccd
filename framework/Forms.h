#pragma once
// Forms: a top-level window shown modally, with the form's own settings (client
// size, stay on top, centred, frame or none). Controls are children of Client(),
// a widget that fills the window unless a component reserves room around it.
#include <functional>
#include <memory>
#include <string_view>

#include <QDialog>
#include <QFont>
#include <QMargins>

#include "framework/Component.h"

namespace framework {

class FormWindow;

// The dialog font of the forms: 8 points (11 pixels) of a face with Arial's
// metrics (Liberation Sans first), or the system's sans-serif face.
inline constexpr int kDialogFontPixels = 11;
// Smaller text is no longer legible; forms never shrink their font below it.
inline constexpr int kLegibleFontPixels = 10;
QFont DialogFont();
// Makes the dialog font the application's, so that menus, tooltips and
// message boxes use the face of the forms.
void UseDialogFontThroughout();

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // The client area; controls are placed on it in client coordinates.
  QWidget* Client() const;
  QDialog* Window() const;

  // The window's title: what window lists, the window manager (WM_NAME and
  // _NET_WM_NAME) and screen readers call it; forms without the system's
  // caption draw it themselves.
  void SetCaption(std::string_view caption);
  void SetClientSize(int width, int height);
  // Room around the client area for a frame or title drawn by a component
  // (TGradientCaption); the window grows by it, the client size stays.
  void SetClientMargins(const QMargins& margins);
  void SetStayOnTop(bool stayOnTop);
  // A window without the system's frame and caption.
  void SetBorderless(bool borderless);
  // Centred on the screen with the pointer when shown (the primary one when the
  // pointer is on none), by the window's own fixed size;
  // with onlyFirstTime, later showings keep their place.
  void SetCentred(bool onlyFirstTime);
  void SetOnShow(std::function<void()> handler);
  // A close asked by the system (a window manager's close command): runs the
  // handler instead of closing; without a handler the request is ignored.
  void SetOnCloseRequest(std::function<void()> handler);
  // Escape clicks this (the form's cancel button); without one Escape does nothing.
  void SetCancelHandler(std::function<void()> handler);
  // The window's background in the colour of a button face, as the classic dialogs.
  void UseButtonFaceColour();
  // The classic look the layouts were drawn for (group boxes with their title
  // in the frame line, small check marks), for the window and the controls it
  // has by now.
  void UseClassicStyle();
  // The system moves the window with the pointer until the button is released;
  // for a press on a control that stands in for the caption.
  void StartSystemMove();

  // Shows the form modally; returns when it has been closed.
  void ShowModal();
  void Close();
  bool Visible() const;
  void BringToFront();

 private:
  std::unique_ptr<FormWindow> window_;
};

}  // namespace framework
