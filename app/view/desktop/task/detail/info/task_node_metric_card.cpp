/*
 * Draws a rounded card with a tinted icon badge, a title and a value widget supplied by the
 * caller. The accent colour lives in the card, and the badge reads it through a pointer when
 * painting, so one assignment recolours it after a repaint. Two static helpers create value labels
 * and fill them with text cut to the label's width.
 */
#include "app/view/desktop/task/detail/info/task_node_metric_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr int kBadge = 26;

// Paints the glyph on a faint tint of the accent. It holds the colour's address, not a copy, so
// the colour must still exist whenever the badge paints; here the card owns both.
class Badge final : public QWidget
{
public:
    Badge(const QString &glyph, const QColor *accent, QWidget *parent) : QWidget(parent), _glyph(glyph), _accent(accent)
    {
        setFixedSize(kBadge, kBadge);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(desktop_kit::withAlpha(*_accent, 0.14));
        p.drawRoundedRect(QRectF(rect()), 7, 7);
        // An inset of 5 on each side of the 26 pixel badge leaves 16, the glyph's size.
        desktop_kit::drawGlyph(p, QRectF(rect()).adjusted(5, 5, -5, -5), _glyph, 16, *_accent);
    }

private:
    QString _glyph;
    const QColor *_accent;
};

} // namespace

// Takes over the value widget, which must not be null, by making it a child of the card.
TaskNodeMetricCard::TaskNodeMetricCard(const QString &glyph, const QString &title, QColor accent, QWidget *value,
                                       QWidget *parent)
    : QWidget(parent), _glyph(glyph), _accent(std::move(accent))
{
    const auto &t = DesktopLayoutTokens::current();
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    // The address is valid for the card's whole life because the accent is a member, set before
    // this body runs.
    _badge = new Badge(glyph, &_accent, this);
    head->addWidget(_badge);
    _title = new QLabel(title, this);
    _title->setFont(t.font(12, QFont::Medium));
    QPalette pal = _title->palette();
    pal.setColor(QPalette::WindowText, t.neutralMutedColor());
    _title->setPalette(pal);
    head->addWidget(_title, 1);
    column->addLayout(head);
    value->setParent(this);
    column->addWidget(value);
    column->addStretch(1);
}

// The badge needs its own update(), since nothing tells it that the colour it points to has
// changed.
void TaskNodeMetricCard::setAccent(QColor accent)
{
    _accent = std::move(accent);
    _badge->update();
    update();
}

QLabel *TaskNodeMetricCard::valueLabel(QWidget *parent)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *label = new QLabel(parent);
    // Plain text keeps markup characters in a value visible as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(t.font(18, QFont::DemiBold));
    // Lets the layout shrink the label below its text's width, so a long value cannot widen the
    // card.
    label->setMinimumWidth(1);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, t.neutralTextColor());
    label->setPalette(pal);
    return label;
}

// The visible text may end in an ellipsis, so the full value goes to the tooltip and the
// accessible name. Empty text becomes "-" in all three.
void TaskNodeMetricCard::setValueText(QLabel *label, const QString &text)
{
    const QString shown = text.isEmpty() ? QStringLiteral("-") : text;
    label->setAccessibleName(shown);
    label->setToolTip(shown);
    // A label no wider than one pixel gives no useful measure, so 200 is used instead.
    const int width = label->width() > 1 ? label->width() : 200;
    label->setText(QFontMetrics(label->font()).elidedText(shown, Qt::ElideRight, width));
}

void TaskNodeMetricCard::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.neutralLineColor(0.08), 1));
    p.setBrush(t.neutralSurfaceRaisedColor());
    // The one pixel outline is centred on its path. Moving the path in by half a pixel keeps the
    // line whole: on a card 100 wide it runs from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace tavrio
