/*
 * Builds and shows the two menus of a spec, one for the list row and one for the detail. Each show
 * function takes its entries from the matching builder and passes them on with the same look, so
 * entry and popup measures stay in step.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_menus.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_menu.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"
#include "app/widgets/ai/work_popups/item_status_config.h"

namespace tavrio {

namespace {

const detail_menu::Look kItemLook{36, 140, 14, 12};
const detail_menu::Look kMoreLook{40, 160, 16, 13};

const QString kSave = QStringLiteral("保存到笔记");
const QString kDelete = QStringLiteral("删除");

} // namespace

// Save comes first when the spec has content of its own; otherwise the result holds the delete
// entry alone, so this menu is never empty.
std::vector<ui_kit::DropMenu> specItemMenuEntries(const SpecItemData &spec, const SpecMenuActions &actions)
{
    std::vector<ui_kit::DropMenu> entries;
    if (SpecDetailController::hasOwnContent(spec))
        entries.push_back(detail_menu::entry(kSave, QStringLiteral("note_add"), kItemLook, false, actions.saveToNote));
    entries.push_back(detail_menu::entry(kDelete, QStringLiteral("delete_outline"), kItemLook, true, actions.remove));
    return entries;
}

void showSpecItemMenu(QWidget *anchor, const SpecItemData &spec, const SpecMenuActions &actions)
{
    detail_menu::show(anchor, specItemMenuEntries(spec, actions), kItemLook);
}

// Unlike the row's menu, delete depends on the status. An open spec with its own content gives
// save and delete, a completed one only save, and a completed one without content gives an empty
// vector.
std::vector<ui_kit::DropMenu> specMoreMenuEntries(const SpecItemData &spec, const SpecMenuActions &actions)
{
    std::vector<ui_kit::DropMenu> entries;
    if (SpecDetailController::hasOwnContent(spec))
        entries.push_back(detail_menu::entry(kSave, QStringLiteral("note_add"), kMoreLook, false, actions.saveToNote));
    if (!ItemStatusConfig::isCompleted(spec.status))
        entries.push_back(
            detail_menu::entry(kDelete, QStringLiteral("delete_outline"), kMoreLook, true, actions.remove));
    return entries;
}

void showSpecMoreMenu(QWidget *anchor, const SpecItemData &spec, const SpecMenuActions &actions)
{
    detail_menu::show(anchor, specMoreMenuEntries(spec, actions), kMoreLook);
}

} // namespace tavrio
