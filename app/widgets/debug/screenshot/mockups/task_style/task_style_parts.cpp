/*
 * Supplies the small widgets and colours that the task styles are assembled from. The pill-shaped
 * parts share one path: row makes a layout with symmetric margins, the part fills it, and pill
 * wraps it in a box frozen at the size of that content. Tiles and cells build their boxes directly
 * and stay free to grow. Colours come from the style current at the time of the call, and the
 * returned widgets have no parent until a caller's layout adopts them.
 */
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_parts.h"

#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio::task_style_mockup {

namespace {

// A pill sized to its content.
MockupBox *pill(const QColor &fill, const QColor &border, double borderWidth, double radius, QLayout *content)
{
    // The content must be complete before it is passed in, because the size is measured once; a
    // child added later would be squeezed into the old size. The box takes ownership of the
    // layout.
    auto *box = new MockupBox(fill, border, borderWidth, radius);
    box->setLayout(content);
    // Has to follow setLayout, since the size hint is computed from the installed layout.
    box->setFixedSize(box->sizeHint());
    return box;
}

QHBoxLayout *row(int left, int top, int spacing = 4)
{
    auto *layout = new QHBoxLayout;
    // The left margin also serves as the right one and the top as the bottom: row(10, 4) gives 10,
    // 4, 10, 4.
    layout->setContentsMargins(left, top, left, top);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QColor tint(const QColor &colour)
{
    return MockupStyle::withOpacity(colour, 0.12);
}

QColor muted()
{
    // Derived from the text colour rather than fixed, so it follows the theme of the current
    // style.
    return MockupStyle::withOpacity(MockupStyle::current().onSurface, 0.55);
}

QWidget *chip(const QColor &colour)
{
    auto *layout = row(10, 4);
    layout->addWidget(mockup::text(QStringLiteral("进行中"), 11, QFont::DemiBold, colour));
    return pill(tint(colour), Qt::transparent, 0, 20, layout);
}

QWidget *tagChip(const QString &text, const QColor &colour)
{
    auto *layout = row(6, 2);
    layout->addWidget(mockup::text(text, 11, QFont::Normal, colour));
    return pill(tint(colour), Qt::transparent, 0, 6, layout);
}

QWidget *metaCard(const QString &icon, const QString &label, const QString &value)
{
    const MockupStyle s = MockupStyle::current();
    // Not fixed in size, unlike the pills, so tiles placed side by side can share the width of
    // their row.
    auto *tile = new MockupBox(s.surfaceContainerHighest, Qt::transparent, 0, 8);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(8, 10, 8, 10);
    column->setSpacing(4);
    column->addWidget(mockup::icon(icon, 18, muted()), 0, Qt::AlignHCenter);
    auto *valueText = mockup::text(value, 13, QFont::Bold, s.onSurface);
    valueText->setAlignment(Qt::AlignCenter);
    column->addWidget(valueText);
    auto *labelText = mockup::text(label, 10, QFont::Normal, muted());
    labelText->setAlignment(Qt::AlignCenter);
    column->addWidget(labelText);
    return tile;
}

QWidget *dotBadge(const QColor &colour)
{
    auto *layout = row(8, 3);
    auto *dot = new MockupBox(colour, Qt::transparent, 0, 3);
    // Six pixels with a radius of 3 make a full circle.
    dot->setFixedSize(6, 6);
    layout->addWidget(dot, 0, Qt::AlignVCenter);
    layout->addWidget(mockup::text(QStringLiteral("高"), 11, QFont::DemiBold, colour));
    return pill(tint(colour), Qt::transparent, 0, 12, layout);
}

QWidget *minimalMeta(const QString &icon, const QString &text)
{
    auto *item = new QWidget;
    auto *layout = row(0, 0);
    item->setLayout(layout);
    layout->addWidget(mockup::icon(icon, 14, muted()));
    layout->addWidget(mockup::text(text, 12, QFont::Normal, muted()));
    // Measured after both children are in; fixing the size keeps a row from stretching the item
    // and pulling icon and text apart.
    item->setFixedSize(item->sizeHint());
    return item;
}

QWidget *minimalTag(const QString &text)
{
    auto *layout = row(10, 3);
    layout->addWidget(mockup::text(text, 11, QFont::Normal, muted()));
    return pill(Qt::transparent, MockupStyle::current().outlineVariant, 1, 14, layout);
}

QWidget *dashCell(const QString &label, const QString &value, const QString &icon, const QColor &colour)
{
    const MockupStyle s = MockupStyle::current();
    // Three strengths of one colour layer the cell: 0.06 for the ground, 0.12 for the icon tile so
    // that it stands out, and 0.2 for the border.
    auto *cell = new MockupBox(MockupStyle::withOpacity(colour, 0.06), MockupStyle::withOpacity(colour, 0.2), 1, 10);
    auto *layout = row(10, 10, 10);
    cell->setLayout(layout);
    auto *tile = new MockupBox(tint(colour), Qt::transparent, 0, 6);
    tile->setFixedSize(32, 32);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(mockup::icon(icon, 18, colour), 0, Qt::AlignCenter);
    layout->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(mockup::text(value, 15, QFont::Bold, s.onSurface));
    texts->addWidget(mockup::text(label, 11, QFont::Normal, muted()));
    // The stretch hands the texts whatever width the 32 pixel tile leaves.
    layout->addLayout(texts, 1);
    return cell;
}

QWidget *presetBtn(const QString &text, bool selected)
{
    const MockupStyle s = MockupStyle::current();
    auto *layout = row(10, 6);
    // Selection changes weight, colours and border width. As the pill is measured from its
    // content, bold text can make a selected preset wider than the same text unselected.
    if (selected) {
        layout->addWidget(mockup::text(text, 13, QFont::Bold, MockupStyle::kOrange));
        return pill(tint(MockupStyle::kOrange), MockupStyle::kOrange, 1.5, 16, layout);
    }
    layout->addWidget(mockup::text(text, 13, QFont::Normal, muted()));
    return pill(MockupStyle::withOpacity(s.surfaceContainerHighest, 0.6), s.outlineVariant, 1, 16, layout);
}

QWidget *ctrlBtn(const QString &icon)
{
    const MockupStyle s = MockupStyle::current();
    auto *button = new MockupBox(MockupStyle::withOpacity(s.surfaceContainerHighest, 0.7), Qt::transparent, 0, 20);
    // The side is twice the radius of 20, so the button is round.
    button->setFixedSize(40, 40);
    auto *layout = new QVBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mockup::icon(icon, 20, muted()), 0, Qt::AlignCenter);
    return button;
}

QWidget *miniTag(const QString &text, const QColor &colour)
{
    auto *layout = row(5, 1);
    layout->addWidget(mockup::text(text, 10, QFont::Medium, colour));
    return pill(tint(colour), Qt::transparent, 0, 4, layout);
}

QWidget *panelAround(QWidget *box, int width)
{
    auto *panel = new MockupBox(MockupStyle::current().surface);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // The width is pinned on the box and not on the panel, so a wider panel does not widen the
    // content. The stretch below lets the box fill the panel's height.
    box->setFixedWidth(width);
    column->addWidget(box, 1);
    return panel;
}

} // namespace tavrio::task_style_mockup
