#include "app/view/desktop/settings/appearance/widgets/pattern_picker_item.h"

#include "app/service/theme/pattern_type.h"
#include "app/theme/pattern_style.h"
#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/container/pattern_container.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

using namespace settings_paint;

namespace {
constexpr int kPatternBand = 28;
constexpr int kPatternInset = 2;
} // namespace

PatternPickerItem::PatternPickerItem(const QString &patternId, const QString &label, bool selected, QWidget *parent)
    : DesktopPressable(label, parent), _id(patternId), _label(label), _selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    if (const auto type = patternFromString(patternId)) {
        _pattern = new PatternContainer(*type, 10, PatternStyle::forBrightness(tokens().isDark()), this);
        _pattern->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void PatternPickerItem::resizeEvent(QResizeEvent *event)
{
    DesktopPressable::resizeEvent(event);
    if (_pattern)
        _pattern->setGeometry(rect().adjusted(kPatternInset, kPatternInset, -kPatternInset, -kPatternBand));
}

void PatternPickerItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = tokens();
    const ControlState state = controlState();
    const QColor outline = _selected                             ? t.primaryColor()
                           : state.hovered || hasKeyboardFocus() ? alpha(t.primaryColor(), 0.45)
                                                                 : t.neutralLineColor(0.12);
    roundedBox(p, rect(), 8, t.neutralSurfaceColor(), outline, _selected ? 2 : 1);
    const QRectF band(kPatternInset, height() - kPatternBand, width() - 2 * kPatternInset,
                      kPatternBand - kPatternInset);
    p.setPen(Qt::NoPen);
    p.setBrush(t.neutralSurfaceSoftColor());
    QPainterPath bottom;
    bottom.addRoundedRect(band, 6, 6);
    p.drawPath(bottom);
    p.setFont(t.font(12, _selected ? QFont::DemiBold : QFont::Normal));
    p.setPen(_selected ? t.primaryStrongColor() : t.neutralTextColor());
    p.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignCenter,
               QFontMetrics(p.font()).elidedText(_label, Qt::ElideRight, int(band.width()) - 16));
    if (_selected) {
        const QRectF badge(width() - 26, 6, 20, 20);
        p.setBrush(t.primaryColor());
        p.drawEllipse(badge);
        desktop_kit::drawGlyph(p, badge, QStringLiteral("check"), 14, t.onPrimaryColor());
    }
}

} // namespace tavrio
