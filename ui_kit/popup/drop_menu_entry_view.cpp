/*
 * Draws one menu row and turns hover, taps and keys into calls on the owning menu, which keeps
 * track of the open levels. Hover and taps ask the menu to show the entry's children, the Right
 * key also enters them, and Left goes back to the parent row. The highlight is worked out at paint
 * time from the row's own flags and the menu's levels.
 */
#include "ui_kit/popup/drop_menu_entry_view.h"

#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/drop_menu_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui_kit {

namespace {

constexpr int gap = 8;

} // namespace

DropMenuEntryView::DropMenuEntryView(DropMenuWidget *menu, int level, const DropMenu *entry, double height)
    : ToggleItem(nullptr), _menu(menu), _level(level), _entry(entry), _height(height)
{
    setFixedHeight(int(height));
    if (menu->config().perEntryExtras && entry->selected)
        setSelected(true);
    if (entry->child) {
        auto *row = new QHBoxLayout(this);
        const QMargins pad = menu->config().itemPadding;
        // Keeps custom content clear of the chevron: with an arrow size of 16 the right margin
        // grows by 24, the same width paintEvent() takes off for drawn text.
        const int arrow = entry->children.empty() ? 0 : gap + menu->style().arrowSize;
        row->setContentsMargins(pad.left(), 0, pad.right() + arrow, 0);
        _custom = entry->child();
        row->addWidget(_custom);
    }
    // An entry that is only its content (a filter panel) is named as that content.
    setAccessibleName(entry->text.isEmpty() && _custom ? _custom->accessibleName() : entry->text);
    // Dividers and disabled entries are passed over by the keyboard.
    if (!entry->enabled || (entry->child && entry->text.isEmpty()))
        setFocusPolicy(Qt::NoFocus);
    onTap = [this](QWidget *context) {
        if (!_entry->enabled)
            return;
        if (!_entry->children.empty())
            _menu->showChildrenMenu(_level, _entry, context);
        // The entry's own action runs last, after any submenu has been asked for, since actions
        // usually hide the menu.
        if (_entry->onTap)
            _entry->onTap(context);
    };
    // Hover is reported for disabled entries and those without children too; what that opens or
    // closes is the menu's decision.
    onEnter = [this](QWidget *context) { _menu->showChildrenMenu(_level, _entry, context); };
    connect(this, &ToggleItem::flagsChanged, this, qOverload<>(&QWidget::update));
}

DropMenuEntryView::~DropMenuEntryView() = default;

bool DropMenuEntryView::isHighlighted() const
{
    if (!_entry->enabled)
        return false;
    if (isHovered() || isPressed() || hasFocus() || (_menu->config().perEntryExtras && isSelected()))
        return true;
    // A row stays lit while its submenu is open. The count is checked first, so levelParent() is
    // asked only about a level that exists; entries are compared by address, not by text.
    return _menu->levelCount() > _level + 1 && _menu->levelParent(_level + 1) == _entry;
}

QAccessible::Role DropMenuEntryView::accessibleRole() const
{
    // Only a disabled entry with custom content and no text is a separator; an enabled one, such
    // as a filter panel, stays a menu item.
    return _entry->child && _entry->text.isEmpty() && !_entry->enabled ? QAccessible::Separator : QAccessible::MenuItem;
}

QSize DropMenuEntryView::sizeHint() const
{
    return QSize(int(_menu->config().width), int(_height));
}

void DropMenuEntryView::keyPressEvent(QKeyEvent *event)
{
    // From the keyboard a submenu is entered and left, not only shown.
    if (event->key() == Qt::Key_Right && !_entry->children.empty() && _entry->enabled) {
        event->accept();
        _menu->showChildrenMenu(_level, _entry, this, true);
        return;
    }
    if (event->key() == Qt::Key_Left && _level > 0) {
        event->accept();
        // Read before the level is closed, because it describes that same level. From level 2, the
        // parent is looked up, everything below level 1 is closed, and focus goes to the matching
        // row in panel 1.
        const DropMenu *parent = _menu->levelParent(_level);
        _menu->closeLevelsBelow(_level - 1);
        if (DropMenuPanel *panel = _menu->panel(_level - 1))
            for (auto *view : panel->findChildren<DropMenuEntryView *>())
                if (view->entry() == parent)
                    view->setFocus(Qt::BacktabFocusReason);
        return;
    }
    ToggleItem::keyPressEvent(event);
}

void DropMenuEntryView::paintEvent(QPaintEvent *)
{
    const DropMenuStyle &style = _menu->style();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHighlighted()) {
        p.setPen(Qt::NoPen);
        p.setBrush(style.highlight);
        p.drawRoundedRect(QRectF(rect()), style.entryRadius, style.entryRadius);
    }
    const QMargins pad = _menu->config().itemPadding;
    QRect content = rect().marginsRemoved(pad);
    if (!_entry->children.empty()) {
        const int s = style.arrowSize;
        // QRect::right() is the last pixel inside, hence the + 1. For content 100 wide and 32 high
        // at the origin with an arrow of 16, the box spans 84 to 100 across and 8 to 24 down.
        const QRectF arrow(content.right() - s + 1, content.center().y() - s / 2.0 + 1, s, s);
        QPainterPath chevron;
        chevron.moveTo(arrow.left() + s * 0.375, arrow.top() + s * 0.25);
        chevron.lineTo(arrow.left() + s * 0.625, arrow.center().y());
        chevron.lineTo(arrow.left() + s * 0.375, arrow.bottom() - s * 0.25);
        p.setPen(
            QPen(_entry->enabled ? style.arrow : style.arrowDisabled, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(chevron);
        content.setRight(content.right() - s - gap);
    }
    // Custom content is a child widget that paints itself; this row adds only the highlight and
    // the chevron.
    if (_custom)
        return;
    p.setPen(_entry->enabled ? style.text : style.arrowDisabled);
    if (!_entry->icon.isNull()) {
        const QRect iconRect(content.left(), content.center().y() - 8, 16, 16);
        _entry->icon.paint(&p, iconRect, Qt::AlignCenter, _entry->enabled ? QIcon::Normal : QIcon::Disabled);
        content.setLeft(iconRect.right() + 1 + gap);
    }
    if (!_entry->trailing.isEmpty()) {
        const int w = fontMetrics().horizontalAdvance(_entry->trailing);
        p.drawText(content, Qt::AlignVCenter | Qt::AlignRight, _entry->trailing);
        // The trailing text claims its room first, so a long label is elided instead of running
        // into it: 180 pixels with a 40 pixel trailing text leave 132.
        content.setRight(content.right() - w - gap);
    }
    p.drawText(content, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(_entry->text, Qt::ElideRight, content.width()));
}

} // namespace ui_kit
