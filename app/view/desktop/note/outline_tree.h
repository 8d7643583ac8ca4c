#pragma once

#include <QWidget>

namespace tavrio {

class OutlineController;
struct OutlineTreeNode;

// The outline's visible headings, one 30-high row each: the arrow toggles, a
// click on the row jumps to the heading (and toggles a parent). By keyboard the
// arrows move between rows and fold or unfold them, Enter goes to the heading.
class OutlineTree final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 30;
    static constexpr int kIndent = 16;
    static constexpr int kArrow = 18;

    explicit OutlineTree(OutlineController &controller, QWidget *parent = nullptr);

    OutlineController &controller() const { return _controller; }
    QSize sizeHint() const override;
    // What a press at the point does: the row index and whether it hit the arrow.
    std::pair<int, bool> hitTest(const QPoint &point) const;
    void activateRow(int row, bool onArrow);
    // The keyboard's row; -1 before the tree had one.
    int currentRow() const { return _current; }
    QRect rowRect(int row) const;
    // "H" and the heading's level, as the row's tooltip reads.
    static QString levelText(const OutlineTreeNode &node);

Q_SIGNALS:
    // Enter on a row: the editor is at its heading and may take the keyboard.
    void headingChosen();
    // Tab or Shift+Tab out of the outline.
    void leaveRequested(bool forward);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

private:
    void setCurrent(int row);

    OutlineController &_controller;
    int _current = -1;
};

} // namespace tavrio
