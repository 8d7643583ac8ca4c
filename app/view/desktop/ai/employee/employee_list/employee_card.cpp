#include "app/view/desktop/ai/employee/employee_list/employee_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_initial_avatar.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    _avatar = new EmployeeInitialAvatar(32, this);
    _avatar->setName(_options.employee.name);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(6);
    _name = EmployeeDetailStyle::text(
        _options.employee.name, 13, _options.selected ? QFont::Bold : QFont::DemiBold,
        [](const DesktopLayoutTokens &t) { return t.neutralTextColor(); }, 1, 0, this);
    nameRow->addWidget(_name, 1);
    _badge = EmployeeDetailStyle::statusBadge(_options.online, this);
    nameRow->addWidget(_badge, 0, Qt::AlignVCenter);
    texts->addLayout(nameRow);
    const QString description = _options.employee.description.value_or(QString()).trimmed();
    _description = EmployeeDetailStyle::text(
        description.isEmpty() ? kNoDescription : description, 12, QFont::Normal,
        [](const DesktopLayoutTokens &t) { return t.neutralMutedColor(); }, 1, 0, this);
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
    const QPointer<EmployeeCard> self(this);
    entry.onTap = [self](QWidget *context) {
        ui_kit::hideDropMenu(context);
        if (self && self->_options.onDelete)
            self->_options.onDelete();
    };
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(std::move(entry));
    const QPointF point = overlay->mapFromGlobal(QPointF(mapToGlobal(at)));
    ui_kit::showMouseDropMenu(this, QRectF(point, QSizeF(0, 0)), std::move(entries), 150, 34);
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
    QColor fill = Qt::transparent;
    if (_options.selected)
        fill = t.primarySoft();
    else if (state.pressed)
        fill = t.neutralSurfacePressedColor();
    else if (state.hovered || hasKeyboardFocus())
        fill = t.neutralSurfaceHoverColor();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 8, 8);
}

} // namespace tavrio
