#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// The message tab's two sub-tab views side by side. `position` runs from 0
// (the first shows) to 1 (the second shows) while it slides; a horizontal
// swipe over either view moves it and settles on the nearer view.
class MobileMessageTabPager final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlideMs = 220;

    MobileMessageTabPager(QWidget *first, QWidget *second, int start, QWidget *parent = nullptr);
    ~MobileMessageTabPager() override;

    int currentIndex() const { return _index; }
    double position() const { return _position; }
    QWidget *page(int index) const { return _pages[index]; }
    void animateTo(int index);

Q_SIGNALS:
    void positionChanged(double position);
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPosition(double position);
    void setIndex(int index);
    void place();

    QWidget *_pages[2];
    int _index;
    double _position;
    QVariantAnimation *_slide;
    // Swipe tracking over the views.
    QPointer<QWidget> _pressed;
    QPoint _pressAt;
    double _pressPosition = 0;
    bool _tracking = false;
    bool _dragging = false;
    bool _cancelling = false;
};

} // namespace tavrio
