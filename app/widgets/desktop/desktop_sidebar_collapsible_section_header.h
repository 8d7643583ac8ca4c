#pragma once

#include "app/widgets/desktop/desktop_controls_style.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tavrio {

// The collapsible section header of sidebars: chevron, small label and an
// optional trailing icon button over the right end.
class DesktopSidebarCollapsibleSectionHeader : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        bool collapsed = false;
        std::function<void()> onToggle;
        QWidget *trailing = nullptr;
    };

    DesktopSidebarCollapsibleSectionHeader(Options options, DesktopSectionHeaderStyle style, QWidget *parent = nullptr);

    bool collapsed() const { return _collapsed; }
    void setCollapsed(bool collapsed);
    bool hovered() const { return _hovered; }
    bool trailingHovered() const { return _trailingHovered; }
    void setHovered(bool hovered);
    void setTrailingHovered(bool hovered);
    // The chevron's turn: -0.25 collapsed, 0 expanded; animated in between.
    double chevronTurn() const { return _turn; }
    QRect boxRect() const
    {
        using Space = DesktopLayoutTokens::Space;
        return rect().adjusted(Space::lg, Space::ml, -Space::lg, -Space::xs);
    }
    QWidget *trailingBox() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class TrailingBox;

    Options _options;
    DesktopSectionHeaderStyle _style;
    TrailingBox *_trailingBox = nullptr;
    QVariantAnimation *_fade = nullptr;
    QVariantAnimation *_spin = nullptr;
    QColor _background;
    double _turn = 0;
    bool _collapsed = false;
    bool _hovered = false;
    bool _trailingHovered = false;
    bool _pressed = false;
};

} // namespace tavrio
