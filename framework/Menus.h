#pragma once
// Popup menus with a default item (drawn in bold), items bound to actions.
#include <memory>
#include <vector>

#include <QMenu>

#include "framework/Actions.h"

namespace framework {

class TMenuItem {
 public:
  TMenuItem(QAction* qaction, TAction* action);
  TAction* Action() const { return action_; }
  bool IsDefault() const { return default_; }
  bool Enabled() const;
  void Click() const;
  QAction* Native() const { return qaction_; }

 private:
  friend class TPopupMenu;
  QAction* qaction_;
  TAction* action_;
  bool default_ = false;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);

  // An item that runs action, captioned with the action's caption.
  TMenuItem& Add(TAction* action, bool isDefault = false);
  void AddSeparator();
  const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
  // The enabled default item, or null.
  const TMenuItem* DefaultItem() const;
  void Popup(const QPoint& globalPos);
  QMenu* Native() const { return menu_.get(); }

 protected:
  ~TPopupMenu() override;

 private:
  std::unique_ptr<QMenu> menu_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

// Qt takes "&&" for a literal ampersand; the captions' "&" marks an accelerator as in Qt.
QString MenuCaption(const std::string& caption);

}  // namespace framework
