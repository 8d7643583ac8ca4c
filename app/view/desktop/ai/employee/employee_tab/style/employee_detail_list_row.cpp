/*
 * Lays out an icon, a title, an optional subtitle and trailing widgets in one row, which acts as a
 * button when it is given an action. Mouse, keyboard and assistive tools all end in tap(). The
 * event handlers keep the hover and press flags, and the base box asks overlayColour() at each
 * paint how to tint the row. Without an action the row shows no overlay and leaves clicks and keys
 * to the base class.
 */
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "ui_kit/utils/accessible_item.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A row with an action is a button to assistive tools, pressed like a tap;
// its action is given at construction, before any interface is asked for.
QAccessibleInterface *clickableRowFactory(const QString &, QObject *object)
{
    auto *row = qobject_cast<EmployeeDetailListRow *>(object);
    // Returning null lets Qt try other factories, so plain rows and unrelated widgets keep their
    // usual interface.
    if (!row || !row->isClickable())
        return nullptr;
    // An assistive tool may hold the interface longer than the row lives, so the press goes
    // through a guarded pointer.
    QPointer<EmployeeDetailListRow> guard(row);
    return new ui_kit::AccessiblePressable(row, QAccessible::Button, [guard] {
        if (guard)
            guard->tap();
    });
}

} // namespace

EmployeeDetailListRow::EmployeeDetailListRow(Options options, QWidget *parent)
    : EmployeeDetailBox({[](const DesktopLayoutTokens &t) { return EmployeeDetailStyle::rowSurface(t); },
                         [](const DesktopLayoutTokens &t) { return t.line(); }, QMargins(10, 10, 10, 10), kMinHeight},
                        parent),
      _onTap(std::move(options.onTap)), _trailing(options.trailing)
{
    // Factories are registered for the whole application. The static initialiser runs once,
    // however many rows are built, so the factory is not installed again for each.
    static const bool accessible = [] {
        QAccessible::installFactory(clickableRowFactory);
        return true;
    }();
    (void)accessible;
    setAccessibleName(options.title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    EmployeeColourRole iconColour = options.iconColour ? options.iconColour
                                                       : EmployeeColourRole([](const DesktopLayoutTokens &t) {
                                                             return t.primaryStrongColor();
                                                         });
    _icon = EmployeeDetailStyle::glyph(options.icon, 16, iconColour, this);
    _icon->setFixedWidth(kIconBox);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    row->addSpacing(10);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the one below the text keep the text block vertically centred when the row
    // is taller than it.
    column->addStretch(1);
    _title = EmployeeDetailStyle::text(
        options.title, 13, QFont::Bold, [](const DesktopLayoutTokens &t) { return t.neutralTextColor(); }, 1, 0, this);
    column->addWidget(_title);
    // Without a subtitle _subtitle stays null, which rowChildren() checks for.
    if (!options.subtitle.isEmpty()) {
        column->addSpacing(3);
        _subtitle = EmployeeDetailStyle::text(
            options.subtitle, 12, QFont::Normal, [](const DesktopLayoutTokens &t) { return t.neutralMutedColor(); }, 2,
            1.5, this);
        column->addWidget(_subtitle);
    }
    column->addStretch(1);
    row->addLayout(column, 1);

    if (!_trailing.isEmpty()) {
        row->addSpacing(10);
        for (int i = 0; i < _trailing.size(); ++i) {
            if (i > 0)
                row->addSpacing(8);
            // Adding a widget to the layout makes the row its parent, so the row deletes it along
            // with itself.
            row->addWidget(_trailing[i], 0, Qt::AlignVCenter);
        }
    }
    // Rows without an action get neither the hand cursor nor a place in the tab order.
    if (_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
    }
}

void EmployeeDetailListRow::tap()
{
    if (!_onTap)
        return;
    // The action may close the dialog that owns this row.
    const std::function<void()> onTap = _onTap;
    // Runs the local copy because _onTap dies with the row if the action deletes it. Nothing after
    // this call may touch a member.
    onTap();
}

// Lists the widgets in visual order: icon, title, subtitle if there is one, then the trailing
// widgets.
QList<QWidget *> EmployeeDetailListRow::rowChildren() const
{
    QList<QWidget *> out{_icon, _title};
    if (_subtitle)
        out << _subtitle;
    return out + _trailing;
}

std::optional<QColor> EmployeeDetailListRow::overlayColour() const
{
    if (!_onTap)
        return std::nullopt;
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    // A press outranks hover and focus, since a pressed row is normally hovered too. Keyboard
    // focus gets the same tint as hover.
    if (_pressed)
        return t.primarySoft(0.08);
    if (_hovered || hasFocus())
        return t.primarySoft();
    return std::nullopt;
}

void EmployeeDetailListRow::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    EmployeeDetailBox::enterEvent(event);
}

void EmployeeDetailListRow::leaveEvent(QEvent *event)
{
    // Clears a pending press as well, so a later release does not count as a tap.
    _hovered = _pressed = false;
    update();
    EmployeeDetailBox::leaveEvent(event);
}

void EmployeeDetailListRow::mousePressEvent(QMouseEvent *event)
{
    // The press is accepted and not passed on, so it does not also reach the parent widget.
    if (_onTap && event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
        event->accept();
        return;
    }
    EmployeeDetailBox::mousePressEvent(event);
}

void EmployeeDetailListRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (_onTap && _pressed && event->button() == Qt::LeftButton) {
        // The flag and repaint come before tap(), as the row may be gone when tap() returns.
        _pressed = false;
        update();
        // Releasing outside the row cancels the click, as with an ordinary button.
        if (rect().contains(event->position().toPoint()))
            tap();
        return;
    }
    EmployeeDetailBox::mouseReleaseEvent(event);
}

void EmployeeDetailListRow::keyPressEvent(QKeyEvent *event)
{
    // Key_Enter is the keypad key and Key_Return the main one, so both are needed. Other keys go
    // to the base class, which keeps them available to the parent.
    if (_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        tap();
        return;
    }
    EmployeeDetailBox::keyPressEvent(event);
}

} // namespace tavrio
