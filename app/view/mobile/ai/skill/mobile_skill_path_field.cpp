/*
 * Paints a read-only path field and describes it to assistive tools. The constructor fixes the
 * height from the options, setText() stores the path and asks for a repaint, and paintEvent()
 * wraps and elides the text to fit. Colours are read on each paint.
 */
#include "app/view/mobile/ai/skill/mobile_skill_path_field.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace tavrio {

namespace {

// A read-only text field to assistive tools: named by its label, holding the
// text it shows.
class AccessiblePathField final : public QAccessibleWidget
{
public:
    explicit AccessiblePathField(MobileSkillPathField *field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    // The value is the real text, so an empty field reports an empty value and not the hint it
    // paints. The hint is available as the accessible description instead.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<MobileSkillPathField *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

// Qt asks installed factories about objects of other classes too; null leaves those to the others.
QAccessibleInterface *pathFieldFactory(const QString &, QObject *object)
{
    if (auto *field = qobject_cast<MobileSkillPathField *>(object))
        return new AccessiblePathField(field);
    return nullptr;
}

// The icon's box spans x = 12 to 34, which leaves 10 pixels before the text.
constexpr int kTextLeft = 44;
constexpr int kRight = 14;
constexpr int kVertical = 14;

// Shared by sizeHint() and paintEvent(), so the reserved height matches the lines drawn.
QFont fieldFont()
{
    return MobileKitStyle::font(15);
}
} // namespace

MobileSkillPathField::MobileSkillPathField(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options))
{
    // The static local makes the first field built install the factory, once for the whole
    // process.
    static const bool accessible = [] {
        QAccessible::installFactory(pathFieldFactory);
        return true;
    }();
    (void)accessible;
    setAccessibleName(_options.label);
    setAccessibleDescription(_options.hint);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

// The text is stored before the event goes out, since a tool may read the value back at once. The
// tooltip holds the full path, which the field itself may show shortened.
void MobileSkillPathField::setText(const QString &text)
{
    _text = text;
    setToolTip(text);
    update();
    QAccessibleEvent changed(this, QAccessible::ValueChanged);
    QAccessible::updateAccessibility(&changed);
}

QSize MobileSkillPathField::sizeHint() const
{
    const int line = QFontMetrics(fieldFont()).lineSpacing();
    // With a line spacing of 18, one line needs 28 + 18 = 46 and is raised to 52, while three
    // lines give 28 + 54 = 82.
    return {240, qMax(52, 2 * kVertical + line * qMax(1, _options.lines))};
}

void MobileSkillPathField::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    const double pen = focused ? 2 : 1;
    QPainterPath box;
    // The inset grows with the pen, 1 pixel unfocused and 1.5 focused, so the thicker outline
    // still lies inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(pen / 2 + 0.5, pen / 2 + 0.5, -pen / 2 - 0.5, -pen / 2 - 0.5), 12, 12);
    p.fillPath(box, MobileKitStyle::withOpacity(k.surface, 0.7));
    p.strokePath(box, QPen(focused ? k.primary : k.outlineVariant, pen));
    MobileKitStyle::drawIcon(p, QRectF(12, 0, 22, height()), _options.icon, 20,
                             MobileKitStyle::withOpacity(k.onSurface, 0.6));

    const bool empty = _text.isEmpty();
    const QFont font = fieldFont();
    const QFontMetrics metrics(font);
    // Clamped at 0 for a field narrower than the 58 pixels taken by both sides.
    const int width = qMax(0, this->width() - kTextLeft - kRight);
    p.setFont(font);
    p.setPen(empty ? MobileKitStyle::withOpacity(k.onSurface, 0.45) : k.onSurface);
    // Paths have no spaces to break at, so lines break anywhere; the last
    // shown line is elided in the middle, keeping the folder's own name.
    QTextLayout layout(empty ? _options.hint : _text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    const QString all = layout.text();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just its own part, and elides
        // that. With two lines and 100 characters at 40 a line, the first shows 40 and the second
        // shortens the other 60. Text that fits is returned unchanged.
        if (lines.size() == _options.lines - 1) {
            lines << metrics.elidedText(all.mid(line.textStart()), Qt::ElideMiddle, width);
            break;
        }
        lines << all.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    const int step = metrics.lineSpacing();
    // Centres the block by the lines really produced, which may be fewer than allowed.
    int y = (height() - step * int(lines.size())) / 2;
    for (const QString &line : lines) {
        p.drawText(QRect(kTextLeft, y, width, step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}

} // namespace tavrio
