#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_item_row.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_reveal_button.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/work_relative_time.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

SpecItemRow::SpecItemRow(const SpecItemData &spec, Actions actions, QWidget *parent)
    : DetailHoverRow(parent), _spec(spec), _actions(std::move(actions))
{
    setAccessibleName(spec.title);
    setPaintsHover(true);
    setOnTap(_actions.open);
    const bool done = spec.status == QLatin1String("completed");
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 6, 6);
    row->setSpacing(0);
    auto *status = new StatusIcon(spec.status, 16, _actions.toggleStatus, this);
    status->setAccessibleName(ItemStatusConfig::fromStatus(spec.status).label);
    // Reached by Tab; a click leaves the keys in the message beside the panel.
    status->setFocusPolicy(Qt::TabFocus);
    // A little lower than the title's first line.
    auto *statusBox = new QWidget;
    statusBox->setFixedSize(16, 16 + 1);
    status->setParent(statusBox);
    status->setGeometry(0, 1, 16, 16);
    row->addWidget(statusBox, 0, Qt::AlignTop);
    row->addSpacing(10);
    row->addWidget(detail_view::title(spec.title, 12, done, this), 1, Qt::AlignTop);
    const ChatCardPalette palette = ChatCardPalette::current();
    if (spec.priority == QLatin1String("high") && !done) {
        auto *high = new QLabel(kHigh, this);
        QFont f = high->font();
        f.setPixelSize(9);
        high->setFont(f);
        high->setAccessibleName(QStringLiteral("高优先级"));
        high->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:3px;padding:1px 4px")
                                .arg(palette.error.name(QColor::HexArgb),
                                     ChatCardPalette::alpha(palette.errorContainer, 0.5).name(QColor::HexArgb)));
        row->addSpacing(6);
        row->addWidget(high, 0, Qt::AlignTop);
    }
    row->addSpacing(6);
    if (done) {
        auto *time = new QLabel(workRelativeTime(spec.updateTime), this);
        QFont f = time->font();
        f.setPixelSize(11);
        time->setFont(f);
        time->setStyleSheet(QStringLiteral("color:%1")
                                .arg(ChatCardPalette::alpha(palette.onSurfaceVariant, 0.6).name(QColor::HexArgb)));
        time->setAccessibleName(time->text());
        row->addWidget(time, 0, Qt::AlignTop);
    } else {
        row->addWidget(new StatusBadge(spec.status, this), 0, Qt::AlignTop);
    }
    row->addSpacing(4);
    _menuButton = new DetailRevealButton(
        this, QStringLiteral("more_horiz"), kMenuName, 14, 18, 0.5, [this] { showItemMenu(); }, this);
    row->addWidget(_menuButton, 0, Qt::AlignTop);
}

void SpecItemRow::showItemMenu()
{
    showSpecItemMenu(_menuButton, _spec, _actions.menu);
}

} // namespace tavrio
