#pragma once

#include <QCheckBox>

namespace tavrio {

// A check box drawn from the kit's colours, so it reads on light and dark wallpapers.
class MobileCheckBox final : public QCheckBox
{
    Q_OBJECT

public:
    explicit MobileCheckBox(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {22, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace tavrio
