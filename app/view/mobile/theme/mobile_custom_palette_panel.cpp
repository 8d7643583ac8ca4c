/*
 * Builds and paints the editor card for one custom palette. The constructor normalises the given
 * colours once and derives the swatch, the line of codes and the cells from that copy, which then
 * stays as it is for the panel's life. Taps on a cell or on the reset button leave as signals; the
 * panel changes no colour itself, so its owner has to act on them.
 */
#include "app/view/mobile/theme/mobile_custom_palette_panel.h"

#include "app/view/mobile/theme/mobile_custom_color_cell.h"
#include "app/view/mobile/theme/mobile_preset_swatch.h"
#include "app/view/mobile/theme/mobile_theme_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

MobileCustomPalettePanel::MobileCustomPalettePanel(const CustomColors &colors, QWidget *parent)
    : QWidget(parent), _colors(MobileThemePresets::normalizeCustomPalette(colors))
{
    setAccessibleName(kTitle);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new MobilePresetSwatch(PresetSwatchColors::forPreset(QStringLiteral("custom"), _colors)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new MobileText(kTitle, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface, 1));
    texts->addWidget(new MobileText(codesLine(), MobileKitStyle::font(11), &MobileKitStyle::onSurfaceVariant, 1));
    header->addLayout(texts, 1);
    // The header's widgets were created without a parent; joining the panel's own layout here
    // makes them its children.
    column->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int i = 0;
    for (const MobileCustomColorField &field : MobileThemePresets::customColorFields()) {
        auto *cell = new MobileCustomColorCell(field.key, field.label, _colors.value(field.key));
        // Captures the key by value, since the lambda outlives the loop's field reference.
        connect(cell, &QAbstractButton::clicked, this, [this, key = field.key] { Q_EMIT fieldTapped(key); });
        // Two cells per row: index 3 lands in row 1, column 1.
        grid->addWidget(cell, i / 2, i % 2);
        _cells << cell;
        ++i;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    auto *reset = new MobileThemeButton(QStringLiteral("restart_alt"), kReset, MobileThemeButton::Kind::outlined);
    // Replaces the 44 px height set by the button's constructor.
    reset->setFixedHeight(42);
    connect(reset, &QAbstractButton::clicked, this, &MobileCustomPalettePanel::resetRequested);
    column->addWidget(reset);
    _reset = reset;
}

// Linear search by key; null when no cell has it, so callers must check.
MobileCustomColorCell *MobileCustomPalettePanel::cell(const QString &key) const
{
    for (MobileCustomColorCell *c : _cells) {
        if (c->key() == key)
            return c;
    }
    return nullptr;
}

QString MobileCustomPalettePanel::codesLine() const
{
    return codesLine(_colors);
}

QString MobileCustomPalettePanel::codesLine(const CustomColors &colors)
{
    // Normalises here too, so the static form also takes a palette that has not been through the
    // constructor.
    const CustomColors n = MobileThemePresets::normalizeCustomPalette(colors);
    QStringList codes;
    for (const MobileCustomColorField &field : MobileThemePresets::customColorFields())
        codes << n.value(field.key).hex();
    return codes.join(QStringLiteral(" · "));
}

void MobileCustomPalettePanel::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset keeps the 1 px border inside the widget; on the bare rect its outer
    // half would be clipped.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // The surface 42 % of the way toward the highest container.
    const QColor a = k.surface;
    const QColor b = k.surfaceContainerHighest;
    // From 1.0 toward 0.9 a channel becomes 0.958. The result is opaque, as fromRgbF defaults to
    // alpha 1.
    const QColor blend = QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * 0.42f,
                                          a.greenF() + (b.greenF() - a.greenF()) * 0.42f,
                                          a.blueF() + (b.blueF() - a.blueF()) * 0.42f);
    p.fillPath(box, blend);
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(box);
}

} // namespace tavrio
