/*
 * Declares a small spinning arc that starts by itself and disappears when stopped.
 */
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// An indeterminate circular progress indicator.
class ProgressRing final : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressRing(QWidget *parent = nullptr);
    ~ProgressRing() override;
    QSize sizeHint() const override { return {36, 36}; }
    bool isSpinning() const;
    void stop();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *_animation;
    // Degrees from 0 to 360, written by the animation and read by paintEvent.
    int _angle = 0;
};

} // namespace tavrio
