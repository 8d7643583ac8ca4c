/*
 * Shows the log levels as a row of chips of which at most one is checked. A click does not change
 * the selection here: it works out the level that would come next and passes it to the callback,
 * and the chips move only when setSelected is called. The chips stand in the order of
 * llook::order(), which setSelected and chip rely on to match them with levels by index.
 */
#include "app/view/mobile/settings/logs/mobile_log_level_filter.h"

#include "app/view/mobile/settings/logs/mobile_log_level_look.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace tavrio {

namespace llook = mobile_log_level_look;
using local_store::LogLevel;

namespace {

class LogLevelChip final : public DesktopPressable
{
public:
    LogLevelChip(LogLevel level, QWidget *parent) : DesktopPressable(llook::chipLabel(level), parent), _level(level)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics m(MobileKitStyle::font(12, QFont::Medium));
        // The width is the same checked or not, so a toggle does not shift the row. Unchecked, the
        // 46 spare pixels leave 23 at each side of the text.
        setFixedSize(m.horizontalAdvance(text()) + 46, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        const QColor colour = llook::colour(_level);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        pill.addRoundedRect(box, 8, 8);
        const bool on = isChecked();
        if (on)
            p.fillPath(pill, MobileKitStyle::withOpacity(colour, 0.2));
        else if (controlState().interacting() || hasKeyboardFocus())
            p.fillPath(pill, MobileKitStyle::withOpacity(k.onSurface, 0.06));
        p.strokePath(pill, QPen(on ? colour : k.outlineVariant, 1));
        QRect label = rect();
        if (on) {
            MobileKitStyle::drawIcon(p, QRectF(8, 0, 16, height()), QStringLiteral("check"), 16, colour);
            // Moves the centred text 10 pixels to the right, clear of the tick: it now starts at
            // 33, while the tick's box ends at 24.
            label.setLeft(20);
        }
        p.setFont(MobileKitStyle::font(12, QFont::Medium));
        p.setPen(on ? colour : k.onSurfaceVariant);
        p.drawText(label, Qt::AlignCenter, text());
    }

private:
    LogLevel _level;
};

} // namespace

MobileLogLevelFilter::MobileLogLevelFilter(std::optional<LogLevel> selected, Change onChange, QWidget *parent)
    : QWidget(parent), _onChange(std::move(onChange))
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (LogLevel level : llook::order()) {
        auto *chip = new LogLevelChip(level, strip);
        connect(chip, &QAbstractButton::clicked, this, [this, level] {
            // A click on the selected level means none: with info selected, info gives none and
            // error gives error.
            const std::optional<LogLevel> next = _selected == level ? std::nullopt : std::optional<LogLevel>(level);
            // Qt has already toggled the clicked chip, so the old state is put back before the
            // callback runs. setChecked emits no clicked, so this does not call itself again.
            setSelected(_selected);
            if (_onChange)
                _onChange(next);
        });
        row->addWidget(chip);
        _chips << chip;
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    // Repeated because setWidget switches the background fill on.
    strip->setAutoFillBackground(false);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    setFixedHeight(36);
    setSelected(selected);
}

// Only updates the chips and does not call the callback; none unchecks them all.
void MobileLogLevelFilter::setSelected(std::optional<LogLevel> level)
{
    _selected = level;
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setChecked(level && llook::order()[i] == *level);
}

// For a level not in the order indexOf gives -1, and value then returns null instead of failing.
QAbstractButton *MobileLogLevelFilter::chip(LogLevel level) const
{
    return _chips.value(int(llook::order().indexOf(level)));
}

} // namespace tavrio
