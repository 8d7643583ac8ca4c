#include "app/view/desktop/settings/blocks/settings_icon_tile.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

using namespace settings_paint;

SettingsIconTile::SettingsIconTile(QString glyph, int size, std::optional<QColor> accent, QWidget *parent)
    : QWidget(parent), _glyph(std::move(glyph)), _size(size), _accent(std::move(accent))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsIconTile::setEmphasis(double emphasis)
{
    _emphasis = emphasis;
    update();
}

void SettingsIconTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor accent = accentOr(_accent);
    roundedBox(p, rect(), DesktopLayoutTokens::Radius::md, alpha(accent, 0.10 + 0.08 * _emphasis),
               alpha(accent, 0.36 * _emphasis));
    desktop_kit::drawGlyph(p, rect(), _glyph, qRound(_size * 0.52), accent);
}

} // namespace tavrio
