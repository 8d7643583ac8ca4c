#include "app/view/desktop/settings/devices/file_explorer/remote_file_row.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

RemoteFileRow::RemoteFileRow(QString name, QString subtitle, QString icon, bool folder, QWidget *parent)
    : QAbstractButton(parent), _subtitle(std::move(subtitle)), _icon(std::move(icon)), _folder(folder)
{
    setText(name);
    setAccessibleName(name);
    setFixedHeight(48);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(_folder ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RemoteFileRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = settings_paint::tokens();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (underMouse() || hasFocus())
        settings_paint::roundedBox(p, box, 8, t.primarySoft(0.06), hasFocus() ? t.primaryColor() : Qt::transparent);
    const QRectF tile(8, box.center().y() - 16, 32, 32);
    settings_paint::roundedBox(p, tile, 8, _folder ? settings_paint::alpha(t.amberColor(), 0.12) : t.surfaceSoftColor(),
                               Qt::transparent, 0);
    desktop_kit::drawGlyph(p, tile, _folder ? QStringLiteral("folder") : _icon, 18,
                           _folder ? t.amberColor() : t.mutedColor());
    const double left = tile.right() + 12;
    const double width = box.width() - left - 36;
    p.setPen(t.textColor());
    const QRectF title(left, _subtitle.isEmpty() ? 0 : 6, width, _subtitle.isEmpty() ? box.height() : 20);
    p.drawText(title, Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, int(width)));
    if (!_subtitle.isEmpty()) {
        QFont small = font();
        small.setPixelSize(11);
        p.setFont(small);
        p.setPen(t.faintColor());
        p.drawText(QRectF(left, 26, width, 16), Qt::AlignVCenter, _subtitle);
    }
    if (_folder)
        desktop_kit::drawGlyph(p, {box.width() - 32, 0, 24, box.height()}, QStringLiteral("chevron_right"), 18,
                               t.faintColor());
}

} // namespace tavrio
