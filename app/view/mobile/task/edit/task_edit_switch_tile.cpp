/*
 * Shows a labelled switch in a field-like frame and makes the whole tile act as the switch's
 * button. A tap on the tile clicks the inner switch, whose toggled signal then calls onChanged, so
 * taps on either take the same path.
 */
#include "app/view/mobile/task/edit/task_edit_switch_tile.h"

#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/task/edit/task_edit_palette.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace tavrio {

TaskEditSwitchTile::TaskEditSwitchTile(const QString &label, std::function<void(bool)> onChanged, bool value,
                                       QWidget *parent)
    : QWidget(parent), _switch(new SettingsSwitch(value))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(new MobileText(label, MobileKitStyle::font(14, QFont::Medium), &MobileKitStyle::onSurface), 1,
                   Qt::AlignVCenter);
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    _switch->setAccessibleName(label);
    setMinimumHeight(48);
    setCursor(Qt::PointingHandCursor);
    connect(_switch, &QAbstractButton::toggled, this, [onChanged = std::move(onChanged)](bool on) {
        // An empty std::function would throw when called.
        if (onChanged)
            onChanged(on);
    });
}

void TaskEditSwitchTile::setValue(bool value)
{
    _switch->setOn(value);
}

void TaskEditSwitchTile::mousePressEvent(QMouseEvent *event)
{
    // The default handler would ignore the press and let it pass to the parent.
    event->accept();
}

void TaskEditSwitchTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Sliding off the tile before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _switch->click();
}

void TaskEditSwitchTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The tile itself has no focus or error look.
    TaskEditPalette::of().inputDecoration(p, QRectF(rect()), false, false);
}

} // namespace tavrio
