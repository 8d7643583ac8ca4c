#pragma once

#include <QScrollArea>

#include <functional>
#include <map>
#include <vector>

namespace doc_import {

// A long list of rows, thin dividers between them, that makes a row only as
// it comes in sight (and keeps it), so a folder of thousands of files shows
// at once. Rows of one kind share one height, measured on the first made.
// Tab and Shift+Tab walk the rows in order, making the next as they go, and
// the last rows are made up front so Shift+Tab from below reaches the end.
class LazyRowList final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LazyRowList)

public:
    using MakeRow = std::function<QWidget *(int index)>;
    using KindOf = std::function<int(int index)>;

    LazyRowList(int count, KindOf kindOf, MakeRow makeRow, QWidget *parent = nullptr);
    ~LazyRowList() override;

    int count() const { return int(_kinds.size()); }
    // The row at `index` once made; nullptr before.
    QWidget *madeRow(int index) const;
    int madeCount() const { return int(_rows.size()); }
    // Makes the row at `index` and scrolls it into sight.
    QWidget *showRow(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Canvas;
    friend class Canvas;

    QWidget *make(int index);
    void makeInSight();
    void place(int index, QWidget *row) const;
    // The first row whose bottom lies below `y`.
    int rowAt(int y) const;
    int rowOf(const QWidget *widget) const;
    // Puts the made row's controls in the keyboard's order among the made rows.
    void orderFocus(int index, QWidget *row);

    MakeRow _make;
    std::vector<int> _kinds;
    std::map<int, int> _heights; // kind -> height
    std::vector<int> _tops;
    std::map<int, QWidget *> _rows;
    Canvas *_canvas;
};

} // namespace doc_import
