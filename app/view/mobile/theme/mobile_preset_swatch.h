#pragma once

#include "app/service/theme/mobile_theme_presets.h"

#include <QWidget>

#include <optional>

namespace tavrio {

// The colours a preset's swatch shows; fixed per preset, the custom one from its palette.
struct PresetSwatchColors
{
    ArgbColor primary;
    ArgbColor background;
    std::optional<ArgbColor> accent;

    static PresetSwatchColors forPreset(const QString &id, const CustomColors &custom);
};

// A 38 × 28 box of a preset's colours on a hard-edged diagonal, with three small dots.
class MobilePresetSwatch final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{38, 28};

    explicit MobilePresetSwatch(PresetSwatchColors colors, QWidget *parent = nullptr);

    const PresetSwatchColors &colors() const { return _colors; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PresetSwatchColors _colors;
};

} // namespace tavrio
