#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// A small turning arc in the primary colour (stroke 2) for a running check.
class MobileSpinner final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileSpinner(int size = 18, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *_turn;
    int _angle = 0;
};

} // namespace tavrio
