#pragma once

#include "app/widgets/ai/work_popups/spec_item_data.h"
#include "ui_kit/popup/drop_menu.h"

#include <functional>
#include <vector>

class QWidget;

namespace tavrio {

// What a spec's menus can do; each runs after its menu has closed.
struct SpecMenuActions
{
    std::function<void()> saveToNote;
    std::function<void()> remove;
};

// The list row's menu: "保存到笔记" with own content, "删除" always.
std::vector<ui_kit::DropMenu> specItemMenuEntries(const SpecItemData &spec, const SpecMenuActions &actions);
void showSpecItemMenu(QWidget *anchor, const SpecItemData &spec, const SpecMenuActions &actions);
// The detail's "更多": "保存到笔记" with own content, "删除" while not completed.
std::vector<ui_kit::DropMenu> specMoreMenuEntries(const SpecItemData &spec, const SpecMenuActions &actions);
void showSpecMoreMenu(QWidget *anchor, const SpecItemData &spec, const SpecMenuActions &actions);

} // namespace tavrio
