/*
 * Builds the popup menu of an item row from a list of entries and reports the chosen value. Each
 * entry becomes a DropMenu whose content is a MobileTaskItemMenuRow; that row only paints, while
 * taps are handled by the menu around it. The menu is placed relative to the anchor and lifted to
 * cover it as far as the window's top allows.
 */
#include "app/view/mobile/task/item_row/mobile_task_item_menu.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "ui_kit/popup/drop_menu.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tavrio {

namespace {
constexpr int kBox = 32;
constexpr int kGap = 12;
constexpr int kCover = 48;
constexpr int kWindowMargin = 4;
} // namespace

MobileTaskItemMenuRow::MobileTaskItemMenuRow(const MobileTaskItemMenuEntry &entry, const MobileTaskItemMenuTints &tints,
                                             QWidget *parent)
    : QWidget(parent), _entry(entry), _tints(tints)
{
    setObjectName(QStringLiteral("mobileTaskItemMenuRow"));
    setAccessibleName(entry.label);
    // Lets the tap fall through to the menu entry that holds this row, where onTap is set.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(kBox);
}

void MobileTaskItemMenuRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Disabled is tested before danger, so a disabled delete entry looks disabled and not red. The
    // icon and text below follow the same order.
    const QColor box = !_entry.enabled ? _tints.disabledBox : _entry.danger ? _tints.dangerBox : _tints.box;
    const QColor icon = !_entry.enabled ? _tints.disabledIcon : _entry.danger ? _tints.danger : _tints.icon;
    const QColor text = !_entry.enabled ? _tints.disabledIcon : _entry.danger ? _tints.danger : _tints.text;
    if (_entry.dividerAbove)
        p.fillRect(QRectF(0, 0, width(), 1), MobileKitStyle::current().outlineVariant);
    // Centred in the height the menu gives: in a 48 high entry the box starts at (48 - 32) / 2 =
    // 8.
    const QRectF boxRect(0, (height() - kBox) / 2.0, kBox, kBox);
    QPainterPath path;
    path.addRoundedRect(boxRect, 8, 8);
    p.fillPath(path, box);
    MobileKitStyle::drawIcon(p, boxRect, _entry.glyph, 18, icon);
    p.setFont(MobileKitStyle::font(14));
    p.setPen(text);
    p.drawText(QRectF(kBox + kGap, 0, width() - kBox - kGap, height()), Qt::AlignVCenter | Qt::AlignLeft, _entry.label);
}

ui_kit::PopupWindowWidget *showMobileTaskItemMenu(QWidget *anchor, const QList<MobileTaskItemMenuEntry> &entries,
                                                  const MobileTaskItemMenuTints &tints,
                                                  std::function<void(const QString &value)> onChoose)
{
    std::vector<ui_kit::DropMenu> menus;
    for (const MobileTaskItemMenuEntry &entry : entries) {
        ui_kit::DropMenu menu;
        menu.text = entry.label;
        menu.enabled = entry.enabled;
        // Entry and tints are captured by value, because the content may be built after the
        // caller's list is gone.
        menu.child = [entry, tints] { return new MobileTaskItemMenuRow(entry, tints); };
        // A disabled entry gets no handler at all, so its value can't reach onChoose.
        if (entry.enabled) {
            const QString value = entry.value;
            menu.onTap = [onChoose, value](QWidget *context) {
                // The menu closes before the choice runs, so a dialog opened by the choice does
                // not meet a menu still open.
                ui_kit::hideDropMenu(context);
                if (onChoose)
                    onChoose(value);
            };
        }
        menus.push_back(std::move(menu));
    }
    ui_kit::DropMenuOptions options;
    options.width = 180;
    options.itemHeight = 48;
    options.alignment = ui_kit::Alignment::bottomRight();
    // The menu covers the row it belongs to; under a control at the window's
    // top (the page's 更多) it stops at the window's edge instead of past it.
    const int bottom = anchor->mapTo(anchor->window(), QPoint(0, anchor->height())).y();
    // With the anchor's bottom at 400 the clamp gives 48, the full lift. At 40 it gives 36, which
    // puts the menu's top at 4, the window margin. Below 4 it gives 0, so the menu is never pushed
    // down.
    options.offset = QPointF(0, -std::clamp(bottom - kWindowMargin, 0, kCover));
    options.modal = true;
    return ui_kit::showDropMenu(anchor, std::move(menus), options);
}

} // namespace tavrio
