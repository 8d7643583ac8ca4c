#pragma once

#include "app/widgets/desktop/desktop_panel_style.h"

#include <QMargins>
#include <QWidget>

namespace tavrio {

// A rounded box around one child, painted from a panel style; the base of the
// surface, info box, dialog panel and popup panel.
class DesktopPanel : public QWidget
{
    Q_OBJECT

public:
    DesktopPanel(QWidget *child, QMargins padding, DesktopPanelStyle style, QWidget *parent = nullptr);

    const DesktopPanelStyle &panelStyle() const { return _style; }
    // Colours of a new theme; the shadow margin stays as built.
    void setPanelStyle(DesktopPanelStyle style);
    QWidget *child() const { return _child; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The box inside the shadow margin.
    QRectF boxRect() const;
    int shadowMargin() const { return _shadowMargin; }

    DesktopPanelStyle _style;
    QWidget *_child = nullptr;
    int _shadowMargin = 0;
};

// The card of the desktop pages; selected ones take the accent outline.
class DesktopSurface : public DesktopPanel
{
    Q_OBJECT

public:
    struct Options
    {
        QWidget *child = nullptr;
        QMargins padding;
        bool selected = false;
        std::optional<QColor> accentColor;
        std::optional<int> width;
    };
    DesktopSurface(const Options &options, const DesktopLayoutTokens &tokens, QWidget *parent = nullptr);
};

// The account pages' info box: optional leading icon, child beside it.
class DesktopAuthInfoBox : public DesktopPanel
{
    Q_OBJECT

public:
    DesktopAuthInfoBox(QWidget *child, QString icon, bool highlighted, const DesktopLayoutTokens &tokens,
                       QWidget *parent = nullptr);
};

// The inner panel of dialogs, for example around a preview.
class DesktopDialogPanel : public DesktopPanel
{
    Q_OBJECT

public:
    DesktopDialogPanel(QWidget *child, const DesktopLayoutTokens &tokens, std::optional<QColor> color = std::nullopt,
                       QWidget *parent = nullptr);
};

// The floating popup box of a fixed size with its shadow.
class DesktopPopupPanel : public DesktopPanel
{
    Q_OBJECT

public:
    DesktopPopupPanel(QWidget *child, QSize size, const DesktopLayoutTokens &tokens, QWidget *parent = nullptr);
    QSize panelSize() const { return boxRect().size().toSize(); }
    // The band around the box that its shadow takes; a popup holding the panel
    // must be this much larger than the box, or the box is cut off.
    static QMargins shadowInsets(const DesktopLayoutTokens &tokens);
    static QSize outerSize(QSize box, const DesktopLayoutTokens &tokens);
};

} // namespace tavrio
