/*
 * Shows which page is current through a row of pills whose width and opacity follow a weight from
 * 0 to 1. A tap only emits pageRequested; the current pill changes when setCurrent is called,
 * which starts a fade from the present weights to the new ones. Each step of the fade recomputes
 * the weights and repaints the pills, which read them back from their owner.
 */
#include "app/view/mobile/task/timer/timer_page_indicator.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

namespace {

// A pill painted from the weight its indicator gives it.
class IndicatorPill final : public DesktopPressable
{
public:
    IndicatorPill(const QString &name, const TimerPageIndicator *owner, int index)
        : DesktopPressable(QString()), _owner(owner), _index(index)
    {
        setAccessibleName(name);
        setFixedHeight(20);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        // At a weight of 0.5 the opacity is 0.3 + 0.35 = 0.65 and the pill is 8 + 16 * 0.5 = 16
        // wide.
        const double w = _owner->weight(_index);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MobileKitStyle::withOpacity(k.primary, 0.3 + 0.7 * w));
        const double pill = TimerPageIndicator::kOtherWidth
                            + (TimerPageIndicator::kCurrentWidth - TimerPageIndicator::kOtherWidth) * w;
        const QRectF box((width() - pill) / 2, (height() - 8) / 2.0, pill, 8);
        p.drawRoundedRect(box, 4, 4);
        if (hasKeyboardFocus()) {
            // The focus ring lies 3 outside the pill, so its corner radius is 4 + 3 = 7.
            p.setPen(QPen(k.primary, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(-3, -3, 3, 3), 7, 7);
        }
    }

private:
    const TimerPageIndicator *_owner;
    int _index;
};

} // namespace

TimerPageIndicator::TimerPageIndicator(QStringList pageNames, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timerPageIndicator"));
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    for (int i = 0; i < pageNames.size(); ++i) {
        auto *pill = new IndicatorPill(pageNames[i], this, i);
        // The widget keeps its width while the painted pill grows, so the neighbours don't move.
        // The extra 8 leaves 4 on each side of a full pill, enough for the focus ring.
        pill->setFixedWidth(kCurrentWidth + 8);
        connect(pill, &QAbstractButton::clicked, this, [this, i] { Q_EMIT pageRequested(i); });
        row->addWidget(pill);
        _pills << pill;
        _weights << (i == 0 ? 1.0 : 0.0);
    }
    row->addStretch(1);
    _from = _weights;
    _fade = new QVariantAnimation(this);
    _fade->setDuration(300);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    _fade->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        // Blends from the weight held when the fade began: from 0.4 towards 1, halfway gives 0.7.
        for (int i = 0; i < _weights.size(); ++i)
            _weights[i] = _from[i] + ((i == _current ? 1.0 : 0.0) - _from[i]) * t;
        applyWeights();
    });
}

void TimerPageIndicator::setCurrent(int page)
{
    // Asking for the page already current leaves a running fade alone.
    if (page == _current || page < 0 || page >= _pills.size())
        return;
    _current = page;
    // Taken before the start, so a change in the middle of a fade goes on from what is shown,
    // without a jump.
    _from = _weights;
    _fade->stop();
    _fade->start();
}

void TimerPageIndicator::applyWeights()
{
    for (DesktopPressable *pill : _pills)
        pill->update();
}

} // namespace tavrio
