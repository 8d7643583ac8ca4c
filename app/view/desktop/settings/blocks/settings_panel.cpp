#include "app/view/desktop/settings/blocks/settings_panel.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

using namespace settings_paint;

SettingsPanel::SettingsPanel(QWidget *child, QMargins padding, bool highlighted, std::optional<QColor> accentColor,
                             QWidget *parent)
    : QWidget(parent), _child(child), _highlighted(highlighted), _accent(std::move(accentColor))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    if (child)
        column->addWidget(child);
}

void SettingsPanel::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    update();
}

void SettingsPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto &t = tokens();
    if (_highlighted) {
        const QColor accent = accentOr(_accent);
        roundedBox(p, rect(), DesktopLayoutTokens::Radius::lg, blend(t.neutralSurfaceRaisedColor(), accent, 0.08),
                   alpha(accent, 0.45));
        return;
    }
    roundedBox(p, rect(), DesktopLayoutTokens::Radius::lg, t.neutralSurfaceRaisedColor(), t.neutralLineColor(0.08));
}

} // namespace tavrio
