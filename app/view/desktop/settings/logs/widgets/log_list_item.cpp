#include "app/view/desktop/settings/logs/widgets/log_list_item.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/logs/models/log_level_style.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavrio {

namespace {

constexpr int kPad = 12;

void drawText(QPainter &p, const QRectF &box, const QString &text, const QColor &colour, int flags = 0,
              bool bold = false, int pixels = 0)
{
    QFont font = p.font();
    font.setBold(bold);
    if (pixels > 0)
        font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(colour);
    const QString shown = QFontMetrics(font).elidedText(text.simplified(), Qt::ElideRight, int(box.width()));
    p.drawText(box, Qt::AlignVCenter | flags, shown);
}

} // namespace

LogListItem::LogListItem(local_store::SystemLog row, bool wide, bool last, QWidget *parent)
    : QWidget(parent), _row(std::move(row)), _wide(wide), _last(last)
{
    setFixedHeight(wide ? kTableHeight : kCardHeight);
    // Tab reaches it; a click leaves the keyboard in the field it was in.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(log_level_style::label(_row.level) + QLatin1Char(' ') + _row.message.left(80));
}

QString LogListItem::moduleText() const
{
    return _row.module ? *_row.module : QStringLiteral("-");
}

QString LogListItem::timeText() const
{
    return log_level_style::time(_row, _wide ? QStringLiteral("MM-dd HH:mm:ss") : QStringLiteral("HH:mm:ss"));
}

void LogListItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_wide)
        paintRow(p);
    else
        paintCard(p);
}

void LogListItem::paintRow(QPainter &p)
{
    const auto &t = settings_paint::tokens();
    const QColor accent = log_level_style::colour(_row.level);
    const QRectF box = rect();
    if (_hovered || hasFocus())
        p.fillRect(box, t.primarySoft(0.06));
    // Side lines of the table outline, the separator below, closed under the last row.
    p.setPen(t.line(_last ? 0.12 : 0.08));
    p.drawLine(box.bottomLeft() + QPointF(0, -0.5), box.bottomRight() + QPointF(0, -0.5));
    p.setPen(t.line(0.12));
    p.drawLine(box.topLeft() + QPointF(0.5, 0), box.bottomLeft() + QPointF(0.5, 0));
    p.drawLine(box.topRight() - QPointF(0.5, 0), box.bottomRight() - QPointF(0.5, 0));
    double x = kPad;
    drawText(p, {x, 0, double(kTimeWidth - kPad), box.height()}, timeText(), t.mutedColor(), 0, false, 12);
    x = kTimeWidth;
    const QRectF badge(x, 10, kLevelWidth - 14, 20);
    settings_paint::roundedBox(p, badge, 6, settings_paint::alpha(accent, 0.12), settings_paint::alpha(accent, 0.3));
    desktop_kit::drawGlyph(p, {badge.left() + 4, badge.top(), 16, badge.height()}, log_level_style::icon(_row.level),
                           13, accent);
    drawText(p, badge.adjusted(22, 0, 0, 0), log_level_style::label(_row.level), accent, 0, true, 11);
    x += kLevelWidth;
    drawText(p, {x, 0, double(kModuleWidth - kPad), box.height()}, moduleText(), t.textColor(), 0, false, 12);
    x += kModuleWidth;
    drawText(p, {x, 0, box.width() - x - kArrowWidth, box.height()}, _row.message, t.textColor());
    desktop_kit::drawGlyph(p, {box.width() - kArrowWidth, 0, double(kArrowWidth - 6), box.height()},
                           QStringLiteral("chevron_right"), 16, t.faintColor());
}

void LogListItem::paintCard(QPainter &p)
{
    const auto &t = settings_paint::tokens();
    const QColor accent = log_level_style::colour(_row.level);
    const QRectF box = QRectF(rect()).adjusted(0.5, 3.5, -0.5, -3.5);
    settings_paint::roundedBox(p, box, 10, _hovered || hasFocus() ? t.primarySoft(0.06) : t.surfaceColor(),
                               t.line(0.1));
    const QRectF square(box.left() + 10, box.center().y() - 16, 32, 32);
    settings_paint::roundedBox(p, square, 8, settings_paint::alpha(accent, 0.14), Qt::transparent, 0);
    desktop_kit::drawGlyph(p, square, log_level_style::icon(_row.level), 18, accent);
    const double left = square.right() + 10;
    const double width = box.width() - left - kArrowWidth;
    QFont font = p.font();
    p.setPen(t.textColor());
    const QRectF message(left, box.top() + 6, width, 34);
    const QString twoLines = QFontMetrics(font).elidedText(_row.message.simplified(), Qt::ElideRight, int(width * 2));
    p.drawText(message, Qt::TextWordWrap | Qt::AlignTop, twoLines);
    drawText(p, {left, box.bottom() - 20, 64, 16}, timeText(), t.mutedColor(), 0, false, 11);
    if (_row.module) {
        QFont small = p.font();
        small.setPixelSize(11);
        const int tagWidth = qMin(220, QFontMetrics(small).horizontalAdvance(*_row.module) + 16);
        const QRectF tag(left + 70, box.bottom() - 20, tagWidth, 16);
        settings_paint::roundedBox(p, tag, 4, t.primarySoft(0.1), Qt::transparent, 0);
        drawText(p, tag.adjusted(6, 0, -6, 0), *_row.module, t.primaryColor(), 0, false, 11);
    }
    desktop_kit::drawGlyph(p, {box.right() - kArrowWidth, box.top(), double(kArrowWidth - 6), box.height()},
                           QStringLiteral("chevron_right"), 16, t.faintColor());
}

void LogListItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activated();
}

void LogListItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        Q_EMIT activated();
    else
        QWidget::keyPressEvent(event);
}

void LogListItem::enterEvent(QEnterEvent *)
{
    _hovered = true;
    update();
}

void LogListItem::leaveEvent(QEvent *)
{
    _hovered = false;
    update();
}

} // namespace tavrio
