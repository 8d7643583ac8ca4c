#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <optional>

namespace tavrio {

// A bordered box around one child; highlighted, it is tinted and bordered in
// the accent colour (the palette's primary when none is given).
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    SettingsPanel(QWidget *child, QMargins padding = {16, 14, 16, 14}, bool highlighted = false,
                  std::optional<QColor> accentColor = std::nullopt, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    bool highlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_child;
    bool _highlighted;
    std::optional<QColor> _accent;
};

} // namespace tavrio
