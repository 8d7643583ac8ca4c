#pragma once

#include "app/service/theme/desktop_theme_presets.h"
#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A desktop colour preset as a clickable miniature: compact (palette dots,
// title, description, check or chevron) for the settings row, full (title,
// description, light and dark swatch strips and a mini window) for the picker.
// It draws the preset's palette of the current brightness.
class DesktopThemePreviewCard final : public DesktopPressable
{
    Q_OBJECT

public:
    DesktopThemePreviewCard(DesktopThemePreset preset, bool selected, bool compact, QWidget *parent = nullptr);

    const DesktopThemePreset &preset() const { return _preset; }
    bool selected() const { return _selected; }
    bool compact() const { return _compact; }
    QSize sizeHint() const override;
    // The compact form: the width that shows title and description uncut, and the
    // room its text has at a given card width.
    int compactWidth() const;
    static int compactTextWidth(int cardWidth);
    static constexpr int kCompactInset = 10;
    static constexpr int kCompactTextLeft = 58 + 10;
    bool hasHeightForWidth() const override { return !_compact; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintCompact(QPainter &p, const QRectF &box, const DesktopThemePalette &palette) const;
    void paintFull(QPainter &p, const QRectF &box, const DesktopThemePalette &palette) const;

    DesktopThemePreset _preset;
    bool _selected;
    bool _compact;
};

} // namespace tavrio
