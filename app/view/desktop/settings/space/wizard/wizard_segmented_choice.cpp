#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_style.h"
#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

// One segment: a glyph and a label, tinted when chosen; the outer corners round.
class SegmentButton final : public QAbstractButton
{
public:
    SegmentButton(const WizardSegmentedChoice::Segment &segment, bool chosen, bool first, bool last)
        : _glyph(segment.glyph), _chosen(chosen), _first(first), _last(last), _style(SpaceWizardStyle::current())
    {
        setText(segment.label);
        setAccessibleName(segment.label);
        setCheckable(true);
        setChecked(chosen);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(DesktopLayoutTokens::Control::textButton);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        return {QFontMetrics(_style.bodyFont).horizontalAdvance(text()) + 64, DesktopLayoutTokens::Control::textButton};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double r = 18;
        QRectF outer = box;
        if (!_first)
            outer.setLeft(box.left() - r);
        if (!_last)
            outer.setRight(box.right() + r);
        QPainterPath rounded;
        rounded.addRoundedRect(outer, r, r);
        QPainterPath own;
        own.addRect(box);
        QColor fill = _chosen ? _style.primary : _style.surface;
        if (_chosen)
            fill.setAlphaF(0.16);
        p.setPen(QPen(hasFocus() ? _style.primary : _style.outline, 1));
        p.setBrush(fill);
        p.drawPath(rounded.intersected(own));
        const QColor fg = _chosen ? _style.primary : _style.text;
        const QFontMetricsF fm(_style.bodyFont);
        const double w = 18 + 6 + fm.horizontalAdvance(text());
        const double x = (width() - w) / 2;
        WizardGlyph::paint(p, QRectF(x, (height() - 18) / 2.0, 18, 18), _glyph, 18, fg);
        p.setFont(_style.bodyFont);
        p.setPen(fg);
        p.drawText(QRectF(x + 24, 0, fm.horizontalAdvance(text()) + 2, height()), Qt::AlignVCenter, text());
    }

private:
    QString _glyph;
    bool _chosen;
    bool _first;
    bool _last;
    SpaceWizardStyle _style;
};

} // namespace

WizardSegmentedChoice::WizardSegmentedChoice(const QList<Segment> &segments, int selected, QWidget *parent)
    : QWidget(parent), _selected(selected)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        auto *button = new SegmentButton(segments[i], i == selected, i == 0, i + 1 == segments.size());
        _buttons << button;
        row->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, i] { Q_EMIT chosen(i); });
    }
}

} // namespace tavrio
