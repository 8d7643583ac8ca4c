#pragma once

#include <QWidget>

#include <vector>

namespace tavrio {

// Children in a row, each gap holding a 1 × 16 separator box, so that every
// gap measures `spacing` (at least 1).
class SplitRow final : public QWidget
{
    Q_OBJECT

public:
    SplitRow(const std::vector<QWidget *> &children, double spacing, bool fillWidth = false, QWidget *parent = nullptr);
    int separatorCount() const { return _separators; }

private:
    int _separators = 0;
};

// Children in a column with `spacing` between neighbours.
class SplitColumn final : public QWidget
{
    Q_OBJECT

public:
    SplitColumn(const std::vector<QWidget *> &children, double spacing, bool fillHeight = false,
                Qt::Alignment crossAxis = Qt::AlignLeft, QWidget *parent = nullptr);
    int gapCount() const { return _gaps; }

private:
    int _gaps = 0;
};

// A scroll area that always accepts drags, holding `child` centred in a box
// exactly as high as the space offered.
class EmptyContainer final : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyContainer(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return _child; }

private:
    QWidget *_child;
};

} // namespace tavrio
