/*
 * Builds a dashboard-style card for one task item: a heading, a two-by-two grid of figures and a
 * difficulty slider. DrawnSlider only paints a slider at a given value, and the other pieces come
 * from the shared helpers. The card's colours are taken once while building, whereas the slider
 * looks up the theme on each paint.
 */
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_mockups.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio::task_style_mockup {

namespace {

// A slider from 1 to 5 in whole steps, drawn at its value; it takes no input.
class DrawnSlider : public QWidget
{
public:
    // The value is stored as given, so callers must pass 1 to 5; outside that range the thumb
    // would leave the track.
    explicit DrawnSlider(int value) : _value(value) { setFixedHeight(24); }
    int value() const { return _value; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MockupStyle s = MockupStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 10 leaves room for the thumb's radius of 9 at both ends of the track.
        const double left = 10;
        const double right = width() - 10;
        const double y = height() / 2.0;
        // Maps the value linearly onto the track. In a widget 220 px wide the track runs from 10
        // to 210, and value 3 lands at 10 + 200 * 2 / 4 = 110, the middle.
        const double x = left + (right - left) * (_value - kMin) / double(kMax - kMin);
        p.setPen(Qt::NoPen);
        p.setBrush(MockupStyle::withOpacity(s.primary, 0.24));
        p.drawRoundedRect(QRectF(left, y - 2, right - left, 4), 2, 2);
        p.setBrush(s.primary);
        // The filled part is painted over the faint full-length track and ends under the thumb.
        p.drawRoundedRect(QRectF(left, y - 2, x - left, 4), 2, 2);
        for (int step = kMin; step <= kMax; ++step) {
            const double tx = left + (right - left) * (step - kMin) / double(kMax - kMin);
            // Ticks switch colour at the value so they stand out both on the filled part and on
            // the faint track.
            p.setBrush(step <= _value ? s.onPrimary : s.primary);
            p.drawEllipse(QPointF(tx, y), 1, 1);
        }
        // The thumb comes last because it has to cover the tick at the current value.
        p.setBrush(s.primary);
        p.drawEllipse(QPointF(x, y), 9, 9);
    }

private:
    static constexpr int kMin = 1;
    static constexpr int kMax = 5;
    int _value;
};

} // namespace

QWidget *buildStyleDashboardTaskNode()
{
    const MockupStyle s = MockupStyle::current();
    auto *box = new MockupBox(s.surface, s.outlineVariant, 1, 14);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(16);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(mockup::icon(QStringLiteral("radio_button_checked"), 16, MockupStyle::kGreen));
    head->addWidget(mockup::text(QStringLiteral("当前任务项: 用户登录模块"), 16, QFont::Bold, s.onSurface));
    head->addStretch(1);
    auto *more = mockup::icon(QStringLiteral("more_horiz"), 20, muted());
    more->setAccessibleName(QStringLiteral("更多"));
    head->addWidget(more);
    column->addLayout(head);

    auto *cells = new QGridLayout;
    cells->setSpacing(10);
    cells->addWidget(
        dashCell(QStringLiteral("难度"), QStringLiteral("3 / 5"), QStringLiteral("speed"), MockupStyle::kPink), 0, 0);
    cells->addWidget(
        dashCell(QStringLiteral("状态"), QStringLiteral("已完成"), QStringLiteral("check_circle"), MockupStyle::kGreen),
        0, 1);
    cells->addWidget(dashCell(QStringLiteral("预估耗时"), QStringLiteral("2h 30m"), QStringLiteral("hourglass_empty"),
                              MockupStyle::kBlue),
                     1, 0);
    cells->addWidget(
        dashCell(QStringLiteral("实际耗时"), QStringLiteral("1h 45m"), QStringLiteral("timer"), MockupStyle::kOrange),
        1, 1);
    // Equal stretch makes both columns share the width evenly, rather than following the length of
    // their texts.
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    column->addLayout(cells);

    auto *slider = new QHBoxLayout;
    slider->setSpacing(12);
    slider->addWidget(mockup::text(QStringLiteral("难度调节"), 13, QFont::Normal, muted()));
    // The 3 also appears in the label after the slider and in the "3 / 5" cell. They are separate
    // literals, so change them together.
    auto *drawn = new DrawnSlider(3);
    // The slider is only painted and exposes no text, so this name is what assistive tools can
    // read.
    drawn->setAccessibleName(QStringLiteral("难度调节"));
    slider->addWidget(drawn, 1);
    slider->addWidget(mockup::text(QStringLiteral("3"), 14, QFont::Bold, s.onSurface));
    column->addLayout(slider);
    column->addStretch(1);
    return panelAround(box, 500);
}

} // namespace tavrio::task_style_mockup
