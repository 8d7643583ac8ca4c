/*
 * Turns the controller's actions into a fixed set of rows. build() reads items() once, makes a row
 * for each entry and connects the enabled ones, whose clicks go to the controller's runAction()
 * with this view as the context to close. Nothing here updates the rows later, so the stop entry
 * keeps the state it had at build time.
 */
#include "app/view/mobile/ai/chat/popup/more_actions_sheet_view.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_row.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_sheet.h"

#include <QVBoxLayout>

namespace tavrio::mobile {

MoreActionsSheetView::MoreActionsSheetView(MoreActionsSheetController *controller, QWidget *parent)
    : ChatPopupSheetView(controller, {}, parent)
{
    setAccessibleName(kTitle);
    // Called from this class's own constructor, where virtual calls already reach its overrides;
    // from the base constructor they would not.
    initialize();
}

QList<MoreActionItem> MoreActionsSheetView::items() const
{
    const MoreActionsSheetActions &a = controller()->actions();
    // Each entry gives icon, label, action, colour, destructive, enabled. The last two are both
    // bool, so swapping them would still compile.
    return {
        {QStringLiteral("person"), kDetail, a.employeeDetail, std::nullopt, false, true},
        {QStringLiteral("stop_circle"), kStop, a.stopTask, MobileRole(&MobileKitStyle::error), false,
         controller()->canStopTask()},
        {QStringLiteral("swap_horiz"), kSwitch, a.switchDevice, std::nullopt, false, true},
        {QStringLiteral("tune"), kModel, a.modelConfig, std::nullopt, false, true},
        {QStringLiteral("delete_outline"), kClear, a.clearSession, std::nullopt, true, true},
    };
}

ChatPopupRow *MoreActionsSheetView::moreActionRow(const MoreActionItem &item)
{
    ChatPopupRow::Look look;
    look.icon = item.icon;
    look.title = item.label;
    look.flags.destructive = item.destructive;
    look.flags.enabled = item.enabled;
    // Enabled icons take the item's colour, else error when destructive, else primary.
    look.accent = item.colour;
    // The stop entry gets its error icon from its own colour, the clear entry gets it from being
    // destructive, and the other three fall to primary.
    look.iconColour = item.colour ? item.colour
                                  : MobileRole(item.destructive ? &MobileKitStyle::error : &MobileKitStyle::primary);
    // A destructive row leaves the title colour unset instead of forcing onSurface.
    if (!item.destructive)
        look.titleColour = MobileRole(&MobileKitStyle::onSurface);
    return new ChatPopupRow(look);
}

void MoreActionsSheetView::build()
{
    makeSheet(QStringLiteral("more_horiz"), kTitle, kMaxShare);
    for (const MoreActionItem &item : items()) {
        ChatPopupRow *row = moreActionRow(item);
        // A disabled row is still shown and listed, but gets no click handler.
        if (item.enabled)
            connect(row, &QAbstractButton::clicked, this,
                    [this, action = item.action] { controller()->runAction(this, action); });
        _sheet->body()->addWidget(row);
        _rows << row;
    }
    _sheet->body()->addStretch(1);
}

} // namespace tavrio::mobile
