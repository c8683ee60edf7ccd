#pragma once
// The info window: a borderless face drawn by pictures, dragged by its title
// strip, closed by its boxes, the OK picture, Enter or Escape; a memo with the
// terms of use and a logo that opens or copies the maker's addresses.
#include <functional>
#include <string>

#include "framework/Forms.h"
#include "platform/Shell.h"

namespace framework {
class TAction;
class TButton;
class TImage;
class TMemo;
class TMenuItem;
class TPopupMenu;
}  // namespace framework

namespace lumitrax {

class TfrmInfo : public framework::TForm {
 public:
  // closingRule is the main form's share of closing a modal window: lower
  // ModalDepth and give the tray menus back when it reaches 0.
  TfrmInfo(framework::TComponent* owner, platform::IShell& shell, std::function<void()> closingRule);
  ~TfrmInfo() override;

  // The maker's addresses; the memo shows them from the next showing on.
  std::string WebAddress = "http://www.example.com/lumitrax/";
  std::string MailAddress = "lumitrax@example.com";

  // Controls, in creation order (later pictures lie over earlier ones; the
  // memo lies over Button1).
  framework::TImage* imgOK = nullptr;
  framework::TImage* Image1 = nullptr;
  framework::TImage* Image2 = nullptr;
  framework::TImage* Image3 = nullptr;
  framework::TImage* btnOKdown = nullptr;
  framework::TImage* btnOKup = nullptr;
  framework::TImage* Image4 = nullptr;
  framework::TButton* Button1 = nullptr;
  framework::TMemo* Memo1 = nullptr;
  framework::TPopupMenu* mnuPopInfo = nullptr;
  framework::TMenuItem* mnuGotoURL = nullptr;
  framework::TMenuItem* mnuCopyURL = nullptr;
  framework::TMenuItem* mnuGotoMail = nullptr;
  framework::TMenuItem* mnuCopyMail = nullptr;

  // Handlers.
  void FormShow();
  void imgOKClick();
  void Image1MouseDown(int x, int y);
  void btnOKupMouseDown(int x, int y);
  void btnOKupMouseMove(int x, int y);
  void btnOKupMouseUp(int x, int y);
  void mnuGotoURLClick();
  void mnuCopyURLClick();
  void mnuGotoMailClick();
  void mnuCopyMailClick();

 private:
  void CreatePictures();
  void DrawPictures();
  void CreateLinkMenu();
  void CreateMemo();
  void LetKeysReachMemoAndLink();
  // Both bounds count as inside, as the OK picture's rules ask.
  bool InsideOKPicture(int x, int y) const;

  platform::IShell& shell_;
  std::function<void()> closingRule_;
  bool picturesDrawn_ = false;
};

}  // namespace lumitrax
