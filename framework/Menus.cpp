#include "framework/Menus.h"

#include <QGuiApplication>

#include "framework/SafeCall.h"

namespace framework {

QString MenuCaption(const std::string& caption) { return QString::fromStdString(caption); }

TMenuItem::TMenuItem(QAction* qaction, TAction* action) : qaction_(qaction), action_(action) {}

bool TMenuItem::Enabled() const { return qaction_->isEnabled(); }

void TMenuItem::Click() const {
  if (action_) action_->Execute();
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), menu_(std::make_unique<QMenu>()) {}

TPopupMenu::~TPopupMenu() = default;

TMenuItem& TPopupMenu::Add(TAction* action, bool isDefault) {
  QAction* qaction = menu_->addAction(MenuCaption(action->Caption()));
  auto item = std::make_unique<TMenuItem>(qaction, action);
  item->default_ = isDefault;
  if (isDefault) {
    QFont bold = qaction->font();
    bold.setBold(true);
    qaction->setFont(bold);
    menu_->setDefaultAction(qaction);
  }
  TMenuItem* raw = item.get();
  QObject::connect(qaction, &QAction::triggered, [raw] { SafeCall([raw] { raw->Click(); }); });
  items_.push_back(std::move(item));
  return *raw;
}

void TPopupMenu::AddSeparator() { menu_->addSeparator(); }

const TMenuItem* TPopupMenu::DefaultItem() const {
  for (const auto& item : items_)
    if (item->IsDefault() && item->Enabled()) return item.get();
  return nullptr;
}

void TPopupMenu::Popup(const QPoint& globalPos) {
  // Wayland gives a menu without a parent window no popup surface: it becomes
  // a window of its own, which a tiling compositor stretches over the screen.
  // A window of fixed size is floated instead (placed by the compositor).
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) menu_->setFixedSize(menu_->sizeHint());
  menu_->popup(globalPos);
}

}  // namespace framework
