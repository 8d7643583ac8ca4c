#include "app/view/desktop/settings/sidebar/settings_group_heading.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"

#include <QPainter>

namespace tavrio {

using namespace settings_paint;

SettingsGroupHeading::SettingsGroupHeading(QString text, QWidget *parent) : QWidget(parent), _text(std::move(text))
{
    setAccessibleName(_text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SettingsGroupHeading::sizeHint() const
{
    return {120, 28};
}

void SettingsGroupHeading::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(tokens().font(11, QFont::DemiBold));
    p.setPen(tokens().neutralFaintColor());
    p.drawText(rect().adjusted(12, 6, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, _text);
}

} // namespace tavrio
