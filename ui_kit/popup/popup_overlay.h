#pragma once

#include <QRegion>
#include <QWidget>

class QMouseEvent;

namespace ui_kit {

// The layer popups live in: a child of its host laid over the host's whole
// area. Only the popups' own areas take the pointer (a mask), so the page stays
// usable around them. Every pointer-down anywhere in the application is
// reported through `pointerDown` before it is delivered, and never consumed.
class PopupOverlay final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PopupOverlay)

public:
    explicit PopupOverlay(QWidget *host);
    ~PopupOverlay() override;

    // The overlay of `context`'s window, made on first use.
    static PopupOverlay *root(QWidget *context);
    // The overlay of the nearest marked host above `context`, else the root one.
    static PopupOverlay *nearest(QWidget *context);
    static void markHost(QWidget *host);

    // Adds a popup layer on top; the overlay owns it.
    void addLayer(QWidget *layer);
    // Recomputes the pointer area from the layers' hit regions.
    void updateHitArea();

    // Whether `press`, delivered in `window`, closed a popup on its way: a
    // press that only dismisses a popup does not act on a dialog's barrier too.
    static bool pressClosedAPopup(const QWidget *window, const QMouseEvent *press);
    // The time stamp of the last press in `window`; 0 before any.
    static qulonglong lastPress(const QWidget *window);

    // A layer may name the part of itself that takes the pointer.
    static void setHitRegion(QWidget *layer, const QRegion &region);
    static void clearHitRegion(QWidget *layer);

Q_SIGNALS:
    // `receiver` is the widget the press is delivered to.
    void pointerDown(QWidget *receiver);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_host;
    ulong _lastPressStamp = 0;
    QPointF _lastPressPos;
    bool _hasLastPress = false;
};

// True when `widget` is `ancestor` or lies inside it.
bool isInside(const QWidget *widget, const QWidget *ancestor);

} // namespace ui_kit
