#include "app/view/desktop/ai/employee/employee_list/employee_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"
#include "app/view/desktop/ai/employee/team_style/team_avatar.h"
#include "app/view/desktop/ai/employee/team_style/team_row_fade.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

EmployeeCard::EmployeeCard(Options options, QWidget *parent)
    : DesktopPressable(options.employee.name, parent), _options(std::move(options))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(kHeight);
    _fade = new TeamRowFade(this, kFadeMs);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // 6 px below the card's rounded ground, inside its height.
    row->setContentsMargins(10, 8, 10, 8 + kGapBelow);
    row->setSpacing(8);
    _avatar = DesktopAiTeamStyle::avatar(_options.employee.name, 32, std::nullopt,
                                         _options.employee.avatar.value_or(QString()), this);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    const bool selected = _options.selected;
    _name = EmployeeDetailStyle::text(
        _options.employee.name, 13, selected ? QFont::Bold : QFont::DemiBold,
        [selected](const DesktopLayoutTokens &t) { return selected ? t.primaryStrongColor() : t.textColor(); }, 1, 0,
        this);
    nameRow->addWidget(_name, 1);
    _badge = DesktopAiTeamStyle::onlineBadge(_options.online, this);
    nameRow->addWidget(_badge, 0, Qt::AlignVCenter);
    texts->addLayout(nameRow);
    const QString description = _options.employee.description.value_or(QString()).trimmed();
    _description = EmployeeDetailStyle::text(
        description.isEmpty() ? kNoDescription : description, 12, QFont::Normal,
        [](const DesktopLayoutTokens &t) { return t.mutedColor(); }, 1, 1.4, this);
    texts->addWidget(_description);
    row->addLayout(texts, 1);

    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_options.onTap)
            _options.onTap();
    });
}

void EmployeeCard::showContextMenu(const QPoint &at)
{
    QWidget *overlay = window();
    if (!overlay)
        return;
    ui_kit::DropMenu entry;
    entry.text = kDelete;
    // A reload of the list deletes the card while its menu may still be open.
    entry.onTap = [onDelete = _options.onDelete](QWidget *context) {
        ui_kit::hideDropMenu(context);
        if (onDelete)
            onDelete();
    };
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(std::move(entry));
    const QPointF point = overlay->mapFromGlobal(QPointF(mapToGlobal(at)));
    ui_kit::showMouseDropMenu(this, QRectF(point, QSizeF(0, 0)), std::move(entries), kMenuWidth, 34);
}

void EmployeeCard::contextMenuEvent(QContextMenuEvent *event)
{
    showContextMenu(event->pos());
    event->accept();
}

void EmployeeCard::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const ControlState state = controlState();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hovered = state.hovered || state.pressed || hasKeyboardFocus();
    const QColor fill = _fade->colourFor(DesktopAiTeamStyle::rowSurface(t, hovered, _options.selected));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 0, -4, -kGapBelow), 8, 8);
}

} // namespace tavrio
