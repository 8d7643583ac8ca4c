#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QImage>

#include <optional>

namespace tavrio {

// A 120-high box showing the wallpaper cropped to fill it, or, without one
// (or with its file gone), an icon and a short text.
class MobileWallpaperPreview final : public DesktopPressable
{
    Q_OBJECT

public:
    struct Options
    {
        std::optional<QString> path;
        QString emptyIcon;
        QString emptyText;
        bool tinted = false; // the empty box in a faint primary tint, else the highest container colour
        QString accessibleName;
        bool tappable = false;
    };

    static constexpr int kHeight = 120;

    explicit MobileWallpaperPreview(Options options, QWidget *parent = nullptr);

    bool showsImage() const { return !_image.isNull(); }
    const QString &emptyText() const { return _options.emptyText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
    QImage _image;
};

} // namespace tavrio
