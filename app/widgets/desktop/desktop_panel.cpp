#include "app/widgets/desktop/desktop_panel.h"

#include "app/theme/follow_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

constexpr int kPopupShadowBlur = 18;
constexpr int kPopupShadowOffset = 8;

// The icon font glyph at a size and colour.
void setGlyphColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel *glyphLabel(const QString &glyph, int pixels, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(glyph, parent);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(pixels);
    label->setFont(font);
    setGlyphColour(label, colour);
    label->setFixedSize(pixels, pixels);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

DesktopPanel::DesktopPanel(QWidget *child, QMargins padding, DesktopPanelStyle style, QWidget *parent)
    : QWidget(parent), _style(std::move(style)), _child(child)
{
    if (_style.shadow.isValid() && _style.shadow.alpha() > 0)
        _shadowMargin = kPopupShadowBlur;
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(padding
                               + QMargins(_shadowMargin, _shadowMargin, _shadowMargin,
                                          _shadowMargin + (_shadowMargin ? kPopupShadowOffset : 0)));
    if (_child)
        layout->addWidget(_child, 1);
    followTokens(this, _style, [this] {
        for (QLabel *glyph : findChildren<QLabel *>(QStringLiteral("panelGlyph"), Qt::FindDirectChildrenOnly))
            setGlyphColour(glyph, _style.icon);
    });
}

void DesktopPanel::setPanelStyle(DesktopPanelStyle style)
{
    _style = std::move(style);
    update();
}

QRectF DesktopPanel::boxRect() const
{
    const int m = _shadowMargin;
    return QRectF(rect()).adjusted(m, m, -m, -m - (m ? kPopupShadowOffset : 0));
}

void DesktopPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    if (_shadowMargin) {
        // A soft shadow below the box: rings that fade out over the blur distance.
        const QRectF shadowBox = box.translated(0, kPopupShadowOffset);
        for (int i = kPopupShadowBlur; i > 0; i -= 2) {
            QColor ring = _style.shadow;
            ring.setAlphaF(_style.shadow.alphaF() * (1.0 - double(i) / kPopupShadowBlur) * 0.25);
            QPainterPath path;
            path.addRoundedRect(shadowBox.adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), _style.radius + i / 2.0,
                                _style.radius + i / 2.0);
            p.fillPath(path, ring);
        }
    }
    const double half = _style.outlineWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(half, half, -half, -half), _style.radius, _style.radius);
    p.fillPath(shape, _style.fill);
    p.strokePath(shape, QPen(_style.outline, _style.outlineWidth));
}

DesktopSurface::DesktopSurface(const Options &options, const DesktopLayoutTokens &tokens, QWidget *parent)
    : DesktopPanel(options.child, options.padding,
                   DesktopPanelStyle::surface(tokens, options.selected, options.accentColor), parent)
{
    if (options.width)
        setFixedWidth(*options.width);
}

DesktopAuthInfoBox::DesktopAuthInfoBox(QWidget *child, QString icon, bool highlighted,
                                       const DesktopLayoutTokens &tokens, QWidget *parent)
    : DesktopPanel(nullptr, QMargins(12, 12, 12, 12), DesktopPanelStyle::authInfoBox(tokens, highlighted), parent)
{
    _child = child;
    auto *row = static_cast<QHBoxLayout *>(layout());
    if (!icon.isEmpty()) {
        QLabel *glyph = glyphLabel(icon, 18, _style.icon, this);
        glyph->setObjectName(QStringLiteral("panelGlyph"));
        row->addWidget(glyph, 0, Qt::AlignTop);
        row->addSpacing(8);
    }
    if (child)
        row->addWidget(child, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

DesktopDialogPanel::DesktopDialogPanel(QWidget *child, const DesktopLayoutTokens &tokens, std::optional<QColor> color,
                                       QWidget *parent)
    : DesktopPanel(child, QMargins(), DesktopPanelStyle::dialogPanel(tokens, color), parent)
{
}

DesktopPopupPanel::DesktopPopupPanel(QWidget *child, QSize size, const DesktopLayoutTokens &tokens, QWidget *parent)
    : DesktopPanel(child, QMargins(), DesktopPanelStyle::popupPanel(tokens), parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(outerSize(size, tokens));
}

QMargins DesktopPopupPanel::shadowInsets(const DesktopLayoutTokens &tokens)
{
    const QColor shadow = DesktopPanelStyle::popupPanel(tokens).shadow;
    if (!shadow.isValid() || shadow.alpha() == 0)
        return {};
    return {kPopupShadowBlur, kPopupShadowBlur, kPopupShadowBlur, kPopupShadowBlur + kPopupShadowOffset};
}

QSize DesktopPopupPanel::outerSize(QSize box, const DesktopLayoutTokens &tokens)
{
    return box.grownBy(shadowInsets(tokens));
}

} // namespace tavrio
