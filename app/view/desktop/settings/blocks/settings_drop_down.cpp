#include "app/view/desktop/settings/blocks/settings_drop_down.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace tavrio {

using namespace settings_paint;

SettingsDropDown::SettingsDropDown(std::vector<Entry> entries, QWidget *parent)
    : DesktopPressable(QString(), parent), _entries(std::move(entries))
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &SettingsDropDown::openMenu);
}

QString SettingsDropDown::currentText() const
{
    const int index = currentIndex();
    return index < 0 ? QString() : _entries[std::size_t(index)].label;
}

int SettingsDropDown::currentIndex() const
{
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].value == _value)
            return int(i);
    }
    return -1;
}

void SettingsDropDown::setCurrentValue(const QString &value)
{
    _value = value;
    setAccessibleDescription(currentText());
    update();
}

void SettingsDropDown::choose(const QString &value)
{
    if (value.isEmpty())
        return;
    setCurrentValue(value);
    Q_EMIT activated(value);
}

QSize SettingsDropDown::sizeHint() const
{
    const QFontMetrics metrics(tokens().font(13));
    int widest = 0;
    for (const Entry &entry : _entries)
        widest = std::max(widest, metrics.horizontalAdvance(entry.label));
    return {std::max(140, widest + 12 + 8 + 18 + 10), 32};
}

void SettingsDropDown::openMenu()
{
    std::vector<ui_kit::DropMenu> menus;
    QPointer<SettingsDropDown> self(this);
    for (const Entry &entry : _entries) {
        ui_kit::DropMenu item;
        item.text = entry.label;
        item.selected = entry.value == _value;
        const QString value = entry.value;
        item.onTap = [self, value](QWidget *context) {
            ui_kit::hideDropMenu(context);
            if (self)
                self->choose(value);
        };
        menus.push_back(std::move(item));
    }
    ui_kit::DropMenuOptions options;
    options.width = std::max(width(), 160);
    options.itemHeight = 36;
    ui_kit::PopupWindowWidget *popup = ui_kit::showDropMenu(this, std::move(menus), options);
    // The open list starts on the current entry: it stands out, and Up/Down
    // move on from it instead of from the top.
    if (!popup)
        return;
    const QString current = currentText();
    for (auto *entry : popup->findChildren<ui_kit::DropMenuEntryView *>()) {
        if (!current.isEmpty() && entry->accessibleName() == current) {
            entry->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void SettingsDropDown::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    if (step == 0 || _entries.empty()) {
        DesktopPressable::keyPressEvent(event);
        return;
    }
    const int index = std::clamp(currentIndex() + step, 0, int(_entries.size()) - 1);
    if (index != currentIndex())
        choose(_entries[std::size_t(index)].value);
    event->accept();
}

void SettingsDropDown::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto &t = tokens();
    const FieldStyle field = t.desktopFieldDecoration();
    const ControlState state = controlState();
    const QColor outline = hasKeyboardFocus() || state.pressed ? field.focusedOutline
                           : state.hovered                     ? t.neutralLineColor(0.22)
                                                               : field.outline;
    roundedBox(p, rect(), field.radius, field.fill, outline);
    p.setFont(t.font(13));
    p.setPen(isEnabled() ? t.neutralTextColor() : t.neutralFaintColor());
    const QRect text = rect().adjusted(12, 0, -30, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(p.font()).elidedText(currentText(), Qt::ElideRight, text.width()));
    desktop_kit::drawGlyph(p, QRectF(width() - 28, 0, 20, height()), QStringLiteral("expand_more"), 18,
                           t.neutralMutedColor());
}

} // namespace tavrio
