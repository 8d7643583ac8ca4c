#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tavrio {

class SettingsIconTile;

// The icon at the start of a settings dialog's header: a small tile tinted
// with the colour (the palette's primary when none is given).
class DialogLeadingIcon : public QWidget
{
    Q_OBJECT

public:
    explicit DialogLeadingIcon(const QString &icon, std::optional<QColor> color = std::nullopt,
                               QWidget *parent = nullptr);

    SettingsIconTile *tile() const { return _tile; }

private:
    SettingsIconTile *_tile;
};

} // namespace tavrio
