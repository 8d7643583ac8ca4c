/*
 * Paints the two-step progress header from one number, the current step, which is fixed at
 * construction, so showing another step takes a new widget. sizeHint() and paintEvent() share the
 * dot size and must agree on the vertical offsets, or the labels under the dots get cut off.
 */
#include "app/view/desktop/settings/space/dialogs/server_step_indicator.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/dialogs/server_config_texts.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

namespace {
constexpr int kDot = 32;
constexpr int kBar = 3;
// With half a dot added, the left centre sits at 48 + 16 = 64 px, so its 120 px label box starts 4
// px inside the widget.
constexpr int kSide = 48;
} // namespace

ServerStepIndicator::ServerStepIndicator(int current, QWidget *parent) : QWidget(parent), _current(current)
{
    setAccessibleName(current == 0 ? server_config_texts::kStepServer : server_config_texts::kStepKey);
}

QSize ServerStepIndicator::sizeHint() const
{
    // Painting uses 4 px above the dot, 32 for the dot and a 6 px gap before the label; of the 16
    // px added here, 6 remain below the text.
    return {360, kDot + 8 + QFontMetrics(DesktopLayoutTokens::current().font(13)).height() + 8};
}

void ServerStepIndicator::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QStringList labels{server_config_texts::kStepServer, server_config_texts::kStepKey};
    const int left = kSide + kDot / 2;
    const int right = width() - kSide - kDot / 2;
    const int cy = 4 + kDot / 2;
    // The bar stops 6 px short of both dots. At a width of 360 the centres are 64 and 296, so it
    // runs from 86 to 274. Its length is the width minus 172, so the widget must be wider than
    // that.
    p.fillRect(QRectF(left + kDot / 2 + 6, cy - kBar / 2.0, right - left - kDot - 12, kBar),
               _current >= 1 ? t.primaryColor() : t.neutralSurfaceSoftColor());
    for (int i = 0; i < 2; ++i) {
        const int cx = i == 0 ? left : right;
        const QRectF dot(cx - kDot / 2.0, cy - kDot / 2.0, kDot, kDot);
        // With _current at 1, dot 0 is done and gets the check, and dot 1 is current and shows
        // "2".
        const bool done = i < _current;
        const bool current = i == _current;
        p.setPen(Qt::NoPen);
        p.setBrush(done || current ? t.primaryColor() : t.neutralSurfaceSoftColor());
        p.drawEllipse(dot);
        if (done) {
            desktop_kit::drawGlyph(p, dot, QStringLiteral("check"), 18, t.onPrimaryColor());
        } else {
            p.setFont(t.font(14, current ? QFont::Bold : QFont::Normal));
            p.setPen(current ? t.onPrimaryColor() : t.textColor());
            p.drawText(dot, Qt::AlignCenter, QString::number(i + 1));
        }
        const QFont labelFont = t.font(13, current ? QFont::DemiBold : QFont::Normal);
        p.setFont(labelFont);
        p.setPen(done || current ? t.primaryColor() : t.mutedColor());
        p.drawText(QRectF(cx - 60, cy + kDot / 2.0 + 6, 120, QFontMetrics(labelFont).height()), Qt::AlignCenter,
                   labels[i]);
    }
}

} // namespace tavrio
