#include "info/untInfo.h"

#include "framework/Actions.h"
#include "framework/ExtCtrls.h"
#include "framework/Menus.h"
#include "framework/PlainEnter.h"
#include "framework/ScrollBarLook.h"
#include "framework/StdCtrls.h"
#include "framework/Translate.h"
#include "info/TermsOfUse.h"
#include "resources/InfoPictures.h"

namespace lumitrax {

namespace {

// What the face and the logo show in writing, for those who cannot see them.
constexpr const char* kInfoCaption = "Lumitrax";
constexpr const char* kInfoFaceName = "Lumitrax Version 1.0";
constexpr const char* kMakerName = "Lumitrax Software";

}  // namespace

TfrmInfo::TfrmInfo(framework::TComponent* owner, platform::IShell& shell, std::function<void()> closingRule)
    : TForm(owner), shell_(shell), closingRule_(std::move(closingRule)) {
  SetName("frmInfo");
  SetCaption(kInfoCaption);
  SetClientSize(resources::kInfoFaceSize.width(), resources::kInfoFaceSize.height());
  SetBorderless(true);
  SetStayOnTop(true);
  SetCentred(/*onlyFirstTime=*/true);

  UseButtonFaceColour();
  Window()->setFont(framework::DialogFont());
  framework::IgnoreModifiedEnter(Window());

  CreatePictures();
  Button1 = new framework::TButton(Client(), "Button1", 160, 160, 75, 25);
  Button1->setDefault(true);
  framework::IgnoreModifiedEnter(Button1);
  Button1->SetOnClick([this] { imgOKClick(); });
  // The hidden button has the focus: a reader names it by what it does.
  framework::SetAccessibleText(Button1, framework::Translate("TfrmInfo", "Schließen"),
                               framework::Translate("TfrmInfo",
                                                    "Eingabe- oder Escape-Taste schließt das Fenster; die "
                                                    "Kontextmenü-Taste bietet die Adressen des Herstellers an"));
  CreateMemo();
  CreateLinkMenu();
  Image4->SetPopupMenu(mnuPopInfo);
  LetKeysReachMemoAndLink();

  SetOnShow([this] { FormShow(); });
  SetCancelHandler([this] { imgOKClick(); });
  // The window has no close command of its own, but a window manager may still
  // ask (a key of the system); it closes as the window's own controls do, so
  // that ModalDepth and the tray menus stay right.
  SetOnCloseRequest([this] { imgOKClick(); });
}

TfrmInfo::~TfrmInfo() = default;

// The controls are placed now, their pictures drawn at the first showing:
// most runs never show the window, and the pictures (with the fonts their
// texts load) would keep about a megabyte resident for nothing.
void TfrmInfo::CreatePictures() {
  QWidget* client = Client();
  auto picture = [client](QPoint at, QSize size) {
    return new framework::TImage(client, at.x(), at.y(), size.width(), size.height());
  };
  imgOK = picture({0, 0}, resources::kInfoFaceSize);
  framework::SetAccessibleText(
      imgOK, kInfoFaceName,
      framework::Translate("TfrmInfo", "Systemressourcen im Infobereich. Lumitrax Software, Freeware"));

  Image1 = picture(resources::kInfoTitleStripAt, resources::kInfoTitleStripSize);
  Image1->SetHint(framework::Translate("TfrmInfo", "Maustaste drücken, um Fenster zu verschieben"));
  framework::SetAccessibleText(Image1, kInfoCaption);
  Image1->SetOnMouseDown([this](int x, int y) { Image1MouseDown(x, y); });

  Image2 = picture(resources::kInfoCloseBoxAt, resources::kInfoBoxSize);
  Image2->SetHint(framework::Translate("TfrmInfo", "Fenster schließen"));
  framework::SetAccessibleText(Image2, framework::Translate("TfrmInfo", "Fenster schließen"));
  Image2->SetKind(framework::TImageKind::Button);
  Image2->SetOnClick([this] { imgOKClick(); });

  Image3 = picture(resources::kInfoShadeBoxAt, resources::kInfoBoxSize);
  Image3->SetHint(framework::Translate("TfrmInfo", "Fenster schließen"));
  framework::SetAccessibleText(Image3, framework::Translate("TfrmInfo", "Fenster schließen"));
  Image3->SetKind(framework::TImageKind::Button);
  Image3->SetOnClick([this] { imgOKClick(); });

  btnOKdown = picture(resources::kInfoOkButtonAt, resources::kInfoOkButtonSize);
  btnOKdown->SetKind(framework::TImageKind::Decoration);  // the pressed look of btnOKup

  btnOKup = picture(resources::kInfoOkButtonAt, resources::kInfoOkButtonSize);
  btnOKup->SetHint(framework::Translate("TfrmInfo", "Fenster schließen"));
  framework::SetAccessibleText(btnOKup, "Ok");
  btnOKup->SetOnMouseDown([this](int x, int y) { btnOKupMouseDown(x, y); });
  btnOKup->SetOnMouseMove([this](int x, int y) { btnOKupMouseMove(x, y); });
  btnOKup->SetOnMouseUp([this](int x, int y) { btnOKupMouseUp(x, y); });

  Image4 = picture(resources::kInfoMakerLogoAt, resources::kInfoMakerLogoSize);
  Image4->SetHint(framework::Translate("TfrmInfo", "Immer im Blick, was noch frei ist."));
  Image4->SetKind(framework::TImageKind::Link);
  Image4->setCursor(Qt::PointingHandCursor);
  Image4->SetOnClick([this] { mnuGotoURLClick(); });
}

void TfrmInfo::DrawPictures() {
  if (picturesDrawn_) return;
  imgOK->SetPicture(resources::InfoFacePicture());
  Image1->SetPicture(resources::InfoTitleStripPicture());
  Image2->SetPicture(resources::InfoCloseBoxPicture());
  Image3->SetPicture(resources::InfoShadeBoxPicture());
  btnOKdown->SetPicture(resources::InfoOkPressedPicture());
  btnOKup->SetPicture(resources::InfoOkRaisedPicture());
  Image4->SetPicture(resources::InfoMakerLogoPicture());
  picturesDrawn_ = true;
}

void TfrmInfo::CreateMemo() {
  Memo1 = new framework::TMemo(Client(), resources::kInfoMemoAt.x(), resources::kInfoMemoAt.y(),
                               resources::kInfoMemoSize.width(), resources::kInfoMemoSize.height());
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setFocusPolicy(Qt::ClickFocus);  // no tab stop
  Memo1->SetColours(QColor(resources::kInfoMemoGrey, resources::kInfoMemoGrey, resources::kInfoMemoGrey), Qt::black);
  // The desktop's style may draw the thumb nearly in the colour of its track;
  // these two stand apart by more than 4:1.
  framework::SetScrollBarColours(Memo1->verticalScrollBar(), QColor(238, 238, 238), QColor(112, 112, 112));
  Memo1->setPlainText(QString::fromStdString(TermsOfUse(WebAddress, MailAddress)));
  framework::SetAccessibleText(Memo1, framework::Translate("TfrmInfo", "Nutzungsbedingungen"));
  Memo1->SetScrollBarName(framework::Translate("TfrmInfo", "Nutzungsbedingungen blättern"));
}

// The window's one tab stop is the hidden button; from it the keys reach what
// the mouse reaches: the memo's text and the logo's menu of addresses.
void TfrmInfo::LetKeysReachMemoAndLink() {
  Memo1->TakeScrollKeysFrom(Button1);
  Button1->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(Button1, &QWidget::customContextMenuRequested, [this] { Image4->ShowPopupMenu(); });
}

void TfrmInfo::CreateLinkMenu() {
  mnuPopInfo = Make<framework::TPopupMenu>();
  auto item = [this](const char* caption, void (TfrmInfo::*handler)(), bool isDefault = false) {
    auto* action = Make<framework::TAction>(caption, [this, handler] { (this->*handler)(); });
    return &mnuPopInfo->Add(action, isDefault);
  };
  mnuGotoURL = item(framework::Translate("TfrmInfo", "Adresse im &Browser öffnen").c_str(), &TfrmInfo::mnuGotoURLClick,
                    /*isDefault=*/true);
  mnuCopyURL = item(framework::Translate("TfrmInfo", "Adresse &kopieren").c_str(), &TfrmInfo::mnuCopyURLClick);
  mnuPopInfo->AddSeparator();
  mnuGotoMail =
      item(framework::Translate("TfrmInfo", "e-Mail an Adresse &senden").c_str(), &TfrmInfo::mnuGotoMailClick);
  mnuCopyMail = item(framework::Translate("TfrmInfo", "&e-Mail-Adresse kopieren").c_str(), &TfrmInfo::mnuCopyMailClick);
}

void TfrmInfo::FormShow() {
  DrawPictures();
  // A press whose release never came (the window was closed by a key while the
  // button was held) must not leave the pressed look for the next showing.
  btnOKup->Tag = 0;
  btnOKup->show();
  const QString terms = QString::fromStdString(TermsOfUse(WebAddress, MailAddress));
  if (Memo1->toPlainText() != terms) Memo1->setPlainText(terms);
  framework::SetAccessibleText(Image4, kMakerName, WebAddress);
  BringToFront();
}

void TfrmInfo::imgOKClick() {
  closingRule_();
  Close();
}

void TfrmInfo::Image1MouseDown(int /*x*/, int /*y*/) { StartSystemMove(); }

bool TfrmInfo::InsideOKPicture(int x, int y) const {
  return x >= 0 && x <= btnOKup->width() && y >= 0 && y <= btnOKup->height();
}

void TfrmInfo::btnOKupMouseDown(int /*x*/, int /*y*/) {
  btnOKup->Tag = 1;
  btnOKup->hide();  // the picture keeps the mouse until the release
}

void TfrmInfo::btnOKupMouseMove(int x, int y) {
  if (btnOKup->Tag != 1) return;
  const bool inside = InsideOKPicture(x, y);
  if (!btnOKup->isHidden() && inside) {
    btnOKup->hide();
  } else if (btnOKup->isHidden() && !inside) {
    btnOKup->show();
  }
}

void TfrmInfo::btnOKupMouseUp(int x, int y) {
  btnOKup->Tag = 0;
  btnOKup->show();
  if (InsideOKPicture(x, y)) imgOKClick();
}

// Opening reports nothing when no program takes the address.
void TfrmInfo::mnuGotoURLClick() { shell_.ShellExecute(WebAddress); }

void TfrmInfo::mnuCopyURLClick() { shell_.SetClipboardText(WebAddress); }

void TfrmInfo::mnuGotoMailClick() { shell_.ShellExecute("mailto:" + MailAddress); }

void TfrmInfo::mnuCopyMailClick() { shell_.SetClipboardText(MailAddress); }

}  // namespace lumitrax
