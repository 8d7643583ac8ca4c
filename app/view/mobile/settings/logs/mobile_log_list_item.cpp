/*
 * Draws one log row as a pressable card. The constructor lays out the child widgets once from the
 * item's own row, and paintEvent draws only the card behind them, with its pressed and focus
 * marks. Tile and message let mouse events through, so a press on them reaches the card.
 */
#include "app/view/mobile/settings/logs/mobile_log_list_item.h"

#include "app/view/desktop/settings/logs/models/log_level_style.h"
#include "app/view/mobile/settings/logs/mobile_log_level_look.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace llook = mobile_log_level_look;

namespace {

// The module's name in a small tag.
class LogModuleTag final : public QWidget
{
public:
    // The tag is measured here and painted with the same font later; the two must match or the
    // name no longer fits.
    LogModuleTag(const QString &name, QWidget *parent) : QWidget(parent), _name(name)
    {
        const QFontMetrics m(MobileKitStyle::font(10));
        // 6 pixels at each side and 2 above and below: a name 40 wide gives a tag 52 wide.
        setFixedSize(m.horizontalAdvance(name) + 12, m.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(box, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.12));
        p.setFont(MobileKitStyle::font(10));
        p.setPen(k.onSurfaceVariant);
        p.drawText(rect(), Qt::AlignCenter, _name);
    }

private:
    QString _name;
};

class LogRowChevron final : public QWidget
{
public:
    explicit LogRowChevron(QWidget *parent) : QWidget(parent) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("chevron_right"), 20,
                                 MobileKitStyle::current().onSurfaceVariant);
    }
};

} // namespace

// The base class is initialised before _row, so row.message is read before the row is moved from.
// The body must use _row, since the parameter is empty-handed by then.
MobileLogListItem::MobileLogListItem(local_store::SystemLog row, QWidget *parent)
    : DesktopPressable(row.message, parent), _row(std::move(row))
{
    setCursor(Qt::PointingHandCursor);
    // The height hint is also the minimum, so a layout may stretch the card but not squeeze its
    // text.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    const MobileKitStyle k = MobileKitStyle::current();
    const QColor colour = llook::colour(_row.level);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 12, 8, 12);
    h->setSpacing(12);
    auto *tile = new MobileIconBox(
        {llook::listIcon(_row.level), colour, MobileKitStyle::withOpacity(colour, 0.15), 34, 18}, this);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(tile, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *message = new MobileText(_row.message, MobileKitStyle::font(14), k.onSurface, 3, this);
    message->setObjectName(QStringLiteral("logMessage"));
    message->setLineHeight(1.4);
    // Ignoring the width hint keeps a long message from widening the card; it takes the width the
    // column is given.
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    message->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(message);
    auto *meta = new QHBoxLayout;
    meta->setSpacing(8);
    auto *time = new QLabel(timeText(), this);
    time->setFont(MobileKitStyle::font(11));
    QPalette palette = time->palette();
    palette.setColor(QPalette::WindowText, k.onSurfaceVariant);
    time->setPalette(palette);
    meta->addWidget(time);
    // A missing or empty module gets no tag, so no empty pill is painted.
    if (_row.module && !_row.module->isEmpty())
        meta->addWidget(new LogModuleTag(*_row.module, this));
    // Keeps the time and the tag together at the left.
    meta->addStretch(1);
    column->addLayout(meta);
    // The column has the only stretch factor, so it takes the width left over by tile and chevron.
    h->addLayout(column, 1);
    h->addWidget(new LogRowChevron(this), 0, Qt::AlignVCenter);
}

// Leaves the year out to keep the line short; the detail page shows the full date.
QString MobileLogListItem::timeText() const
{
    return log_level_style::time(_row, QStringLiteral("MM-dd HH:mm:ss"));
}

void MobileLogListItem::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset keeps the whole 1-pixel border within the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(card, MobileKitStyle::withOpacity(k.surface, 0.98));
    // Laid over the fill but under the border, so the outline keeps its colour while pressed.
    if (controlState().pressed)
        p.fillPath(card, MobileKitStyle::withOpacity(k.onSurface, 0.06));
    p.strokePath(card, QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, 1));
}

} // namespace tavrio
