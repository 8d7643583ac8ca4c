#pragma once

#include <QWidget>

namespace tavrio {

class OutlineController;

// The outline's visible headings, one 30-high row each: the arrow toggles, a
// click on the row jumps to the heading (and toggles a parent).
class OutlineTree final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 30;
    static constexpr int kIndent = 16;
    static constexpr int kArrow = 18;

    explicit OutlineTree(OutlineController &controller, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // What a press at the point does: the row index and whether it hit the arrow.
    std::pair<int, bool> hitTest(const QPoint &point) const;
    void activateRow(int row, bool onArrow);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    OutlineController &_controller;
    int _current = -1;
};

} // namespace tavrio
