/*
 * Builds the small widgets the mock-ups are put together from. The builders return new widgets
 * without a parent, so the caller must place them in a layout or under a parent, which then owns
 * them. Larger pieces are made of smaller ones: a kind badge is a pill, and a pill is a box with a
 * row layout that holds a text and perhaps a dot. Margins and spacing go through row and column,
 * which set both outright, so the platform style's defaults do not show.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollArea>

namespace tavrio::mockup {

namespace {

class Dot final : public QWidget
{
public:
    Dot(int size, QColor colour) : _colour(std::move(colour)) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_colour);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor _colour;
};

} // namespace

QColor fixed(QRgb rgb, double opacity)
{
    // QColor::fromRgb ignores the alpha byte, so a constant such as 0x4CAF50, whose alpha byte is
    // 0, still comes out opaque at the default opacity of 1.
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(float(opacity));
    return c;
}

QFont monoFont(double pixels)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The size goes through MockupStyle::font, so monospace text matches other text asked for with
    // the same number.
    f.setPixelSize(MockupStyle::font(pixels).pixelSize());
    return f;
}

MockupText *text(const QString &value, double pixels, int weight, const QColor &colour, bool takesWidth)
{
    MockupText::Look look;
    look.font = MockupStyle::font(pixels, weight);
    look.colour = colour;
    look.takesWidth = takesWidth;
    return new MockupText(value, look);
}

MockupText *text(const QString &value, MockupText::Look look)
{
    return new MockupText(value, std::move(look));
}

MockupBox *box(MockupBox::Look look)
{
    return new MockupBox(std::move(look));
}

QHBoxLayout *row(QWidget *owner, QMargins margins, int spacing)
{
    // Passing the owner installs the layout at once, so the owner must not have one already: Qt
    // refuses a second.
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout *column(QWidget *owner, QMargins margins, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

MockupBox *iconTile(const QString &glyph, int size, int glyphPixels, const QColor &glyphColour, const QColor &fill,
                    double radius)
{
    MockupBox::Look look;
    look.fill = fill;
    look.radii = MockupBox::round(radius);
    auto *tile = box(look);
    tile->setFixedSize(size, size);
    row(tile)->addWidget(new MockupIcon(glyph, glyphPixels, glyphColour), 0, Qt::AlignCenter);
    return tile;
}

MockupBox *pill(const QString &value, double pixels, int weight, const QColor &colour, const QColor &fill,
                double radius, QMargins padding, int dotSize)
{
    MockupBox::Look look;
    look.fill = fill;
    look.radii = MockupBox::round(radius);
    auto *shape = box(look);
    shape->setAccessibleName(value);
    auto *layout = row(shape, padding, 4);
    if (dotSize > 0)
        layout->addWidget(dot(dotSize, colour), 0, Qt::AlignVCenter);
    layout->addWidget(text(value, pixels, weight, colour), 0, Qt::AlignVCenter);
    // Fixed in both directions holds the pill at the size its contents ask for, so a row with
    // spare room does not stretch it.
    shape->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return shape;
}

QWidget *scrollList(const QList<QWidget *> &items, int spacing, QMargins margins)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the width of the viewport, so the items fill the list from side to side.
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    area->setAttribute(Qt::WA_TranslucentBackground);
    area->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *layout = column(content, margins, spacing);
    for (QWidget *item : items)
        layout->addWidget(item);
    // The stretch takes the height left under the last item, which keeps a short list at the top.
    layout->addStretch(1);
    // The layout must already be on the content here, or Qt would not show it. The area takes
    // ownership of the content.
    area->setWidget(content);
    return area;
}

MockupBox *page(const QList<QWidget *> &bands)
{
    MockupBox::Look look;
    look.fill = MockupStyle::current().surface;
    auto *root = box(look);
    auto *layout = column(root);
    for (QWidget *band : bands)
        layout->addWidget(band, band->sizePolicy().verticalStretch());
    return root;
}

QWidget *dot(int size, const QColor &colour)
{
    return new Dot(size, colour);
}

QWidget *kindBadge(const QString &kind)
{
    // The comparison is case-sensitive, so "folder" would be green. The same colour serves the
    // text at full strength and the fill at a tenth.
    const QRgb colour = kind == QLatin1String("Folder") ? kFolderOrange : kGreen;
    return pill(kind, 11, QFont::DemiBold, fixed(colour), fixed(colour, 0.1), 4, {6, 2, 6, 2});
}

MockupText *badgeText(QWidget *badge)
{
    // The search covers the whole subtree. A null badge, or one without a text, gives null.
    return badge ? badge->findChild<MockupText *>() : nullptr;
}

} // namespace tavrio::mockup
