#pragma once

#include "app/view/desktop/doc/doc_menu_toggle.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <functional>

namespace tavrio {

class DesktopIconButton;

// One link: its icon, the title above the address, and a "more" menu with
// "编辑" and "删除". Pressing the row (click, Space or Enter) opens the address.
class TaskNodeLinkRow final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kHeight = 56;

    struct Actions
    {
        std::function<void()> open;
        std::function<void()> edit;
        std::function<void()> remove;
    };

    TaskNodeLinkRow(cloud_client::ZoltTaskNodeLink link, Actions actions, QWidget *parent = nullptr);
    ~TaskNodeLinkRow() override;

    const cloud_client::ZoltTaskNodeLink &link() const { return _link; }
    DesktopIconButton *moreButton() const { return _more; }
    // Runs a menu choice: "edit" or "delete".
    void choose(const QString &value);
    void showMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    cloud_client::ZoltTaskNodeLink _link;
    Actions _actions;
    DesktopIconButton *_more;
    DocMenuToggle _menu;
};

} // namespace tavrio
