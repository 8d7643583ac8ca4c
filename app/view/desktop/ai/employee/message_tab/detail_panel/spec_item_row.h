#pragma once

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_hover_row.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_menus.h"

namespace tavrio {

class DetailRevealButton;

// One spec of the list tab: a tap opens it; its status icon moves it on; the
// three dots, shown while hovered or focused, open its menu.
class SpecItemRow final : public DetailHoverRow
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> toggleStatus;
        std::function<void()> open;
        SpecMenuActions menu;
    };

    static inline const QString kHigh = QStringLiteral("高");
    static inline const QString kMenuName = QStringLiteral("更多操作");

    SpecItemRow(const SpecItemData &spec, Actions actions, QWidget *parent = nullptr);

    DetailRevealButton *menuButton() const { return _menuButton; }
    void showItemMenu();

private:
    SpecItemData _spec;
    Actions _actions;
    DetailRevealButton *_menuButton = nullptr;
};

} // namespace tavrio
