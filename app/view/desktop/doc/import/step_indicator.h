#pragma once

#include <QWidget>

namespace doc_import {

// Three numbered circles joined by short lines: done steps filled with a
// check, the current one outlined in the primary colour, later ones muted.
class StepIndicator final : public QWidget
{
    Q_OBJECT

public:
    explicit StepIndicator(int current, QWidget *parent = nullptr);

    int current() const { return _current; }
    QSize sizeHint() const override { return {3 * 22 + 2 * 24 + 8, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _current;
};

} // namespace doc_import
