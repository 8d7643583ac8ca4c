#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tavrio {

class SettingsIconTile;
class SettingsTextPair;

// One settings row: an icon tile in the accent colour, the title above the
// description, and the control right-aligned in a box 96 to
// `trailingMaxWidth` wide. Hovering draws the border and the tile in the
// accent colour, eased over 160 ms.
class SettingsItem : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTrailingMinWidth = 96;
    static constexpr int kHoverMs = 160;

    struct Options
    {
        QString icon;
        QString title;
        QString description;
        QWidget *trailing = nullptr;
        std::optional<QColor> accentColor;
        int trailingMaxWidth = 320;
    };

    explicit SettingsItem(Options options, QWidget *parent = nullptr);

    bool hovered() const { return _hovered; }
    double hoverProgress() const { return _progress; }
    QWidget *trailing() const { return _options.trailing; }
    QWidget *trailingBox() const { return _trailingBox; }
    SettingsTextPair *texts() const { return _texts; }
    SettingsIconTile *iconTile() const { return _tile; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovered(bool hovered);

    Options _options;
    SettingsIconTile *_tile;
    SettingsTextPair *_texts;
    QWidget *_trailingBox;
    QVariantAnimation *_animation;
    bool _hovered = false;
    double _progress = 0;
};

} // namespace tavrio
