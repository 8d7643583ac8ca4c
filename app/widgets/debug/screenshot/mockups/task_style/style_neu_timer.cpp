/*
 * Draws a motionless timer panel: a title, a progress ring, duration presets and three round
 * buttons. The builder stacks them in one column; the ring paints itself in paintEvent and holds
 * its texts in a layout, while centredRows breaks the presets into lines before they join the
 * column. Nothing counts down, since the ring's value and the time in its middle are separate
 * fixed samples.
 */
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_mockups.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio::task_style_mockup {

namespace {

// The countdown ring: an arc at `value` of the circle over its track, the
// remaining time in the middle.
class TimerRing : public QWidget
{
public:
    static constexpr int kSize = 160;
    static constexpr double kStroke = 10;

    explicit TimerRing(double value) : _value(value)
    {
        setFixedSize(kSize, kSize);
        const MockupStyle s = MockupStyle::current();
        auto *column = new QVBoxLayout(this);
        column->setSpacing(2);
        column->addStretch(1);
        auto *time = mockup::text(QStringLiteral("13:45"), 32, QFont::Bold, s.onSurface);
        // The label's font is changed through a copy and set again, so that only the spacing
        // differs from what the text helper chose.
        QFont f = time->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        time->setFont(f);
        time->setAlignment(Qt::AlignCenter);
        column->addWidget(time);
        auto *left = mockup::text(QStringLiteral("剩余"), 12, QFont::Normal, muted());
        left->setAlignment(Qt::AlignCenter);
        column->addWidget(left);
        column->addStretch(1);
    }
    double value() const { return _value; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so half the stroke would fall outside the widget.
        // Insetting by 5 gives a 150 pixel circle whose outer edge just touches the 160 pixel
        // square.
        const QRectF ring = QRectF(rect()).adjusted(kStroke / 2, kStroke / 2, -kStroke / 2, -kStroke / 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(MockupStyle::current().surfaceContainerHighest, kStroke));
        p.drawEllipse(ring);
        // Flat caps end the arc exactly at the value; round ones would add half a stroke at both
        // ends. Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so
        // 1440 is the top and a negative span runs clockwise: 0.45 becomes -2592, or 162 degrees.
        p.setPen(QPen(MockupStyle::kOrange, kStroke, Qt::SolidLine, Qt::FlatCap));
        // From the top, clockwise.
        p.drawArc(ring, 90 * 16, -int(_value * 360 * 16));
    }

private:
    double _value;
};

constexpr int kTimerWidth = 300;
constexpr int kTimerInset = 16;

// The presets in lines no wider than `width`, each line centred.
QVBoxLayout *centredRows(const QList<QWidget *> &items, int width, int gap)
{
    auto *rows = new QVBoxLayout;
    rows->setSpacing(gap);
    QHBoxLayout *line = nullptr;
    int used = 0;
    for (QWidget *item : items) {
        // Presets are already fixed to their size hint, so the width measured here is the width
        // they will be laid out with.
        const int w = item->sizeHint().width();
        // With a width of 268 and a gap of 8, items 70 wide reach 70, 148 and 226; a fourth would
        // reach 304 and starts a new line. An item wider than the limit still gets a line to
        // itself.
        if (!line || used + gap + w > width) {
            if (line)
                line->addStretch(1);
            line = new QHBoxLayout;
            line->setSpacing(gap);
            line->addStretch(1);
            rows->addLayout(line);
            // Starting at minus one gap cancels the gap added for the first item, which has no
            // neighbour to its left.
            used = -gap;
        }
        line->addWidget(item);
        used += gap + w;
    }
    // The loop closes a line only when the next one starts, so the last is closed here. For an
    // empty list there is no line at all.
    if (line)
        line->addStretch(1);
    return rows;
}

QWidget *startButton()
{
    auto *button = new MockupBox(MockupStyle::kGreen, Qt::transparent, 0, 28);
    button->setFixedSize(56, 56);
    button->setAccessibleName(QStringLiteral("开始"));
    auto *layout = new QVBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mockup::icon(QStringLiteral("play_arrow"), 28, Qt::white), 0, Qt::AlignCenter);
    return button;
}

} // namespace

QWidget *buildStyleNeuTimer()
{
    const MockupStyle s = MockupStyle::current();
    auto *box = new MockupBox(s.surface);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(kTimerInset, 14, kTimerInset, 14);
    column->setSpacing(14);

    auto *title = mockup::text(QStringLiteral("🍅 专注计时"), 16, QFont::DemiBold, s.onSurface);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // Matches the selected 25 minute preset: 13:45 left means 11:15 elapsed, and 11.25 / 25 =
    // 0.45. The arc thus shows the elapsed share.
    column->addWidget(new TimerRing(0.45), 0, Qt::AlignHCenter);

    const QList<QWidget *> presets = {
        presetBtn(QStringLiteral("10 min"), false), presetBtn(QStringLiteral("25 min"), true),
        presetBtn(QStringLiteral("45 min"), false), presetBtn(QStringLiteral("60 min"), false)};
    // The wrap width must equal the column's inner width, 300 - 2 * 16 = 268. The presets get
    // their parent widget here, when the column adopts the rows.
    column->addLayout(centredRows(presets, kTimerWidth - 2 * kTimerInset, 8));

    auto *controls = new QHBoxLayout;
    controls->setSpacing(16);
    controls->addStretch(1);
    controls->addWidget(ctrlBtn(QStringLiteral("skip_previous")));
    controls->addWidget(startButton());
    controls->addWidget(ctrlBtn(QStringLiteral("skip_next")));
    controls->addStretch(1);
    column->addLayout(controls);
    column->addStretch(1);
    return panelAround(box, kTimerWidth);
}

} // namespace tavrio::task_style_mockup
