#pragma once

#include "app/service/ai/ai_platform_presets.h"

#include <QAbstractButton>

namespace tavrio {

// One platform of the model dialog: its glyph on a tile of its brand colour,
// its name and description; selected, it is tinted and outlined in that colour.
class AIPlatformChip final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 110;
    static constexpr int kMaxWidth = 188;

    AIPlatformChip(AIPlatformPreset preset, bool selected, QWidget *parent = nullptr);

    const AIPlatformPreset &preset() const { return _preset; }
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AIPlatformPreset _preset;
    bool _selected;
};

} // namespace tavrio
