/*
 * Lays out and paints an alert dialog as a card centred in a larger widget. The constructor picks
 * the defaults for the theme's design generation and fills the card's layout, a resize places the
 * card, and painting draws scrim, shadow and surface around that geometry. Values set in the style
 * win over the defaults. For showing, the dialog is handed to a modal popup window.
 */
#include "ui_kit/popup/custom_alert_dialog.h"

#include "ui_kit/popup/popup_window.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ui_kit {

namespace {

QFont sized(QFont f, double px, int weight)
{
    f.setPixelSize(int(px));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Opacity of the surface tint by elevation, as the newer design draws it.
double tintOpacity(double elevation)
{
    struct Step { double elevation, opacity; };
    static const Step steps[] = {{0, 0}, {1, 0.05}, {3, 0.08}, {6, 0.11}, {8, 0.12}, {12, 0.14}};
    if (elevation >= 12)
        return 0.14;
    // Interpolates linearly between neighbouring steps: elevation 4.5 lies halfway from 3 to 6 and
    // gives 0.095.
    for (int i = 1; i < 6; ++i) {
        if (elevation <= steps[i].elevation) {
            const double t = (elevation - steps[i - 1].elevation) / (steps[i].elevation - steps[i - 1].elevation);
            return steps[i - 1].opacity + t * (steps[i].opacity - steps[i - 1].opacity);
        }
    }
    return 0;
}

// The toolkit's text-scale inset factor: 1 up to scale 1, 1/3 from scale 2.
double insetFactor(double scale)
{
    if (scale <= 1)
        return 1;
    if (scale >= 2)
        return 1.0 / 3;
    // At text scale 1.5 the factor is 2/3, which shrinks the side inset from 24 to 16.
    return 1 - (scale - 1) * (2.0 / 3);
}

} // namespace

DialogDefaults DialogDefaults::forTheme(const AppThemeData &theme, const QFont &base)
{
    DialogDefaults d;
    // The generations show height in different ways. The first sets a tint and a transparent
    // shadow, so paintEvent() skips the shadow; the second sets a shadow and leaves the tint
    // empty, so cardColor() returns the plain background unless the style brings a tint.
    if (theme.useMaterial3) {
        d.elevation = 6;
        d.shadow = Qt::transparent;
        d.surfaceTint = theme.surfaceTint.isValid() ? theme.surfaceTint : theme.primary;
        d.titleFont = sized(base, 24, 400);   // headline small
        d.contentFont = sized(base, 14, 400); // body medium
        d.contentTop = 16;
        d.actionsPadding = QMargins(24, 0, 24, 24);
    } else {
        d.elevation = 24;
        d.shadow = theme.shadow;
        d.titleFont = sized(base, 20, 500);   // title large
        d.contentFont = sized(base, 16, 400); // title medium
        d.contentTop = 20;
        d.actionsPadding = QMargins(8, 8, 8, 8);
    }
    return d;
}

CustomAlertDialogStyle CustomAlertDialogStyle::fromTheme(const AppColor &colors)
{
    CustomAlertDialogStyle s;
    s.background = colors.theme().dialogBackground;
    s.text = colors.textColor();
    s.scrim = colors.theme().barrier;
    return s;
}

QString CustomAlertDialog::semanticLabel()
{
#if defined(Q_OS_MACOS) || defined(Q_OS_IOS)
    return {};
#else
    return QStringLiteral("提醒");
#endif
}

double CustomAlertDialog::sideInset(double textScale)
{
    return 24 * insetFactor(textScale);
}

// The layouts reparent title, content and actions to the card, so they are destroyed with the
// dialog. A null title or content, or an empty action list, simply leaves its section out.
CustomAlertDialog::CustomAlertDialog(QWidget *title, QWidget *content, const QList<QWidget *> &actions,
                                     const CustomAlertDialogStyle &style, const AppThemeData &theme, QWidget *parent)
    : QWidget(parent), _style(style), _defaults(DialogDefaults::forTheme(theme, font()))
{
    _card = new QWidget(this);
    // Presses on the card are the dialog's own, not the barrier's.
    _card->setAttribute(Qt::WA_NoMousePropagation);
    _card->setAccessibleName(semanticLabel());
    auto *column = new QVBoxLayout(_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout's minimum becomes the card's own, so in a very small area the card spills over
    // instead of squashing its content.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    const int s = int(std::round(sideInset(style.textScale)));
    QPalette palette = _card->palette();
    palette.setColor(QPalette::WindowText, style.text);
    palette.setColor(QPalette::Text, style.text);
    _card->setPalette(palette);
    if (title) {
        title->setFont(_defaults.titleFont);
        auto *box = new QVBoxLayout;
        box->setContentsMargins(s, s, s, 0);
        box->addWidget(title, 0, Qt::AlignLeading);
        column->addLayout(box);
    }
    if (content) {
        content->setFont(_defaults.contentFont);
        auto *box = new QVBoxLayout;
        box->setContentsMargins(s, _defaults.contentTop, s, 24);
        box->addWidget(content);
        column->addLayout(box, 1);
    }
    if (!actions.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(style.actionsPadding.value_or(_defaults.actionsPadding));
        row->setSpacing(8);
        // The stretch in front pushes the actions to the trailing end of the row.
        row->addStretch(1);
        for (QWidget *a : actions)
            row->addWidget(a);
        column->addLayout(row);
    }
}

CustomAlertDialog::~CustomAlertDialog() = default;

double CustomAlertDialog::elevation() const
{
    return _style.elevation.value_or(_defaults.elevation);
}

QColor CustomAlertDialog::cardColor() const
{
    const std::optional<QColor> tint = _style.surfaceTint ? _style.surfaceTint : _defaults.surfaceTint;
    if (!tint)
        return _style.background;
    const double a = tintOpacity(elevation());
    const QColor b = _style.background;
    // Mixes the tint into each colour channel and keeps the background's alpha. At elevation 6 the
    // result is 11% tint and 89% background.
    return QColor::fromRgbF(float(b.redF() * (1 - a) + tint->redF() * a), float(b.greenF() * (1 - a) + tint->greenF() * a),
                            float(b.blueF() * (1 - a) + tint->blueF() * a), b.alphaF());
}

void CustomAlertDialog::resizeEvent(QResizeEvent *)
{
    const QRect area = rect().marginsRemoved(insetPadding());
    // The card takes its preferred width, but at least 280 and at most the area inside the insets.
    // In a dialog 400 wide the area is 320, so a hint of 500 gives 320 and a hint of 100 gives
    // 280; in one 300 wide the card gets 220.
    QSize size = _card->sizeHint().expandedTo(QSize(minimumCardWidth, 0));
    size = size.boundedTo(area.size()).expandedTo(QSize(std::min(minimumCardWidth, area.width()), 0));
    // QRect::center() rounds towards the left on even widths, and the 1 makes up for it. An area
    // 320 wide starting at 40 has its centre at 199, so a card of 280 starts at 60 with 20 free on
    // both sides.
    _card->setGeometry(QRect(QPoint(area.center().x() - size.width() / 2 + 1, area.center().y() - size.height() / 2 + 1), size));
}

void CustomAlertDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The scrim is painted only inside a popup window, so a dialog embedded elsewhere does not
    // darken its surroundings. The check goes by class name, and renaming that class would
    // silently turn the scrim off.
    if (_style.scrim.alpha() > 0 && parentWidget() && parentWidget()->inherits("ui_kit::PopupWindowWidget"))
        p.fillRect(rect(), _style.scrim);
    const double radius = _style.radius.value_or(_defaults.radius);
    const QRectF card = QRectF(_card->geometry());
    if (_defaults.shadow.alpha() > 0) {
        // A soft shadow that grows with the elevation.
        const int layers = std::clamp(int(elevation() / 3), 2, 8);
        // Faint layers are stacked from the widest inwards, so they add up to the darkest tone
        // next to the card. Each is shifted down by half its spread: at elevation 24 the outermost
        // of 8 layers reaches 8 sideways, 4 up and 12 down.
        for (int i = layers; i >= 1; --i) {
            QColor c = _defaults.shadow;
            c.setAlphaF(0.035f);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(card.adjusted(-i, -i + i / 2.0, i, i + i / 2.0), radius + i, radius + i);
        }
    }
    // The surface is painted by the dialog itself, and the card widget lies on top as a child
    // carrying the content.
    p.setPen(Qt::NoPen);
    p.setBrush(cardColor());
    p.drawRoundedRect(card, radius, radius);
}

PopupWindowWidget *showCustomAlertDialog(QWidget *context, CustomAlertDialog *dialog)
{
    return showModalPopupWindow(context, dialog);
}

} // namespace ui_kit
