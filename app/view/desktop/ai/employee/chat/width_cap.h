#pragma once

#include <QWidget>

namespace tavrio {

// Holds one child at a fraction of the width it gets (and at most `maxWidth`,
// and no wider than the child wants), against the left or right edge.
class WidthCap final : public QWidget
{
public:
    WidthCap(QWidget *child, double fraction, int maxWidth, bool alignRight, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int childWidth(int width) const;

    QWidget *_child;
    double _fraction;
    int _maxWidth;
    bool _alignRight;
};

} // namespace tavrio
