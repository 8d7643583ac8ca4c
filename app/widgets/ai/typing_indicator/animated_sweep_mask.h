#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace tavrio {

class SweepMaskEffect;

// Any view recoloured by the sweeping highlight while a reply is generated:
// the child keeps its shape, its colours become the moving gradient.
class AnimatedSweepMask : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 1450;

    AnimatedSweepMask(QWidget *child, QColor baseColor, QColor highlightColor, QWidget *parent = nullptr);
    ~AnimatedSweepMask() override;

    QWidget *child() const { return _child; }
    void setColors(const QColor &baseColor, const QColor &highlightColor);
    bool isSweeping() const;
    // The gradient at a point of the cycle across a width: base, the
    // highlight blended at 0.82 over base, base at 0.28, 0.5 and 0.72.
    static QLinearGradient sweepGradient(double progress, double width, const QColor &base, const QColor &highlight);

    // Keeps the child's picture between frames of the sweep, so a frame only
    // recolours it; drawn again when `changed` fires or the child's size,
    // palette, font or style changes. Only for a child that reports every
    // change of what it draws through `changed`.
    template <class Sender>
    void keepPictureBetweenFrames(Sender *sender, void (Sender::*changed)())
    {
        connect(sender, changed, this, &AnimatedSweepMask::childPictureChanged);
        setKeepsPicture(true);
    }
    void childPictureChanged();
    // How many times the child was drawn for the sweep.
    int childRenders() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setKeepsPicture(bool keep);

    QWidget *_child;
    SweepMaskEffect *_effect;
    QVariantAnimation *_animation;
};

} // namespace tavrio
