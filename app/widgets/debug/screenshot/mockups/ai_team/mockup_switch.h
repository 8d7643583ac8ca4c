#pragma once

#include <QColor>
#include <QWidget>

namespace tavrio {

// A switch drawn in its on state; it takes no input.
class MockupSwitch final : public QWidget
{
    Q_OBJECT

public:
    MockupSwitch(QColor track, QColor thumb, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _track;
    QColor _thumb;
};

} // namespace tavrio
