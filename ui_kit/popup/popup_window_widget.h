#pragma once

#include "ui_kit/popup/popup_kit.h"

#include <QPointer>
#include <QWidget>

namespace ui_kit {

class KeyHold;
class PopupOverlay;

// One shown popup: fills its overlay and holds the content. A non-modal popup
// closes on any press outside its content; a modal one (`isRoute`) covers the
// window with a transparent barrier that closes it when pressed. Closed while
// the keyboard is in it, the keyboard keeper hands the keyboard back at once
// to the widget that had it as it opened.
class PopupWindowWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PopupWindowWidget)

public:
    PopupWindowWidget(PopupOverlay *overlay, QWidget *child, bool isRoute, const PopupKit &kit);
    ~PopupWindowWidget() override;

    QWidget *child() const { return _child; }
    bool isRoute() const { return _isRoute; }
    bool autofocus() const { return _kit.autofocus; }
    PopupKit::Id kit() const { return _kit.id; }
    bool isClosed() const { return _closed; }
    // The press that closed it, beside it (PopupOverlay::lastPress); 0 when none did.
    qulonglong closedByPress() const { return _closedByPress; }
    // Hides and releases the popup; `closed` is emitted once.
    void close();
    // Closed by a choice that opens a page: the keys typed until that page
    // takes the keyboard are kept for it. Call the hold's settle() once the
    // page is opened.
    QPointer<KeyHold> closeForPage();

    // Adds the window-drag strip of a modal panel: 32 high across the window's
    // top; pressing it closes the popup and starts moving the window.
    void addWindowDragStrip();

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Escape closes the popup; an arrow key moves into it.
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // Escape while the keyboard stays outside a popup that takes none.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPointerDown(QWidget *receiver);
    void updateHitRegion();

    QPointer<PopupOverlay> _overlay;
    QPointer<KeyHold> _hold;
    bool _holdForPage = false;
    QWidget *_child;
    QWidget *_dragStrip = nullptr;
    bool _isRoute;
    PopupKit _kit;
    bool _closed = false;
    qulonglong _closedByPress = 0;
};

} // namespace ui_kit
