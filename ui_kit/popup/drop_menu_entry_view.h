/*
 * Declares the row widget that a drop-down panel stacks in its column, tied to one entry and to
 * the menu level it sits on.
 */
#pragma once

#include "ui_kit/popup/toggle_item.h"

namespace ui_kit {

class DropMenuWidget;
struct DropMenu;

// One entry: its content, then a forward arrow when it has a submenu.
class DropMenuEntryView final : public ToggleItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropMenuEntryView)

public:
    DropMenuEntryView(DropMenuWidget *menu, int level, const DropMenu *entry, double height);
    ~DropMenuEntryView() override;

    const DropMenu *entry() const { return _entry; }
    bool isHighlighted() const;
    QSize sizeHint() const override;
    QAccessible::Role accessibleRole() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DropMenuWidget *_menu;
    int _level;
    // Not owned, like the menu: both are read on each paint and must outlive the view.
    const DropMenu *_entry;
    double _height;
    QWidget *_custom = nullptr;
};

} // namespace ui_kit
