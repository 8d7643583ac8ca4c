#pragma once

#include <QPointer>
#include <QWidget>

namespace ui_kit {

class CustomMenuAnchor;
class MenuPanel;
class PopupOverlay;

// The open menu of one anchor, a layer of the anchor's overlay. Hidden until
// its first placement is reported; then restyled for the side it opened on.
// It is also the menu's focus scope and answers the menu keys.
class CustomMenuLayer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomMenuLayer)

public:
    CustomMenuLayer(CustomMenuAnchor *anchor, PopupOverlay *overlay);
    ~CustomMenuLayer() override;

    CustomMenuAnchor *anchor() const { return _anchor; }
    MenuPanel *panel() const { return _panel; }
    // The panel's rectangle in the overlay, without the shadow's room.
    QRect menuRect() const;
    bool opensBelow() const { return _opensBelow; }
    bool revealed() const { return _revealOpacity == 1.0; }
    // How many placements changed the side or revealed the menu.
    int restyleCount() const { return _restyles; }

    // Builds the panel for the current side and places it.
    void rebuild();
    // Places the panel again (after the anchor or the overlay moved).
    void place();
    // Reveal: records the side and schedules one restyle when it changed.
    void onMenuLayout(const QRectF &anchor, const QRectF &menu);

    // The first item of this menu that can take focus; the layer itself when none.
    QWidget *firstFocusableItem() const;

    // Room around the panel for its shadow; it takes no presses.
    static constexpr int shadowMargin = 6;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    QList<QWidget *> focusableItems() const;

    QPointer<CustomMenuAnchor> _anchor;
    QPointer<PopupOverlay> _overlay;
    MenuPanel *_panel = nullptr;
    bool _opensBelow = true;
    double _revealOpacity = 0.0;
    bool _restylePending = false;
    int _restyles = 0;
};

} // namespace ui_kit
