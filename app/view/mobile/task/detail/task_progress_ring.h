#pragma once

#include <QWidget>

namespace tavrio {

// A 76 × 76 ring filled to a percentage around a disc with the number.
class TaskProgressRing final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskProgressRing(int percent, QWidget *parent = nullptr);

    int percent() const { return _percent; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _percent;
};

} // namespace tavrio
