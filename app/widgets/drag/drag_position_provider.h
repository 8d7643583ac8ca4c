#pragma once

#include <QWidget>

namespace tavrio {

// Holds a list of drop-target rows; the rows find it above them, so a list
// knows the one area its drags move in.
class DragPositionProvider : public QWidget
{
    Q_OBJECT

public:
    explicit DragPositionProvider(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    // The nearest provider above a widget, none outside one.
    static DragPositionProvider *of(const QWidget *widget);

private:
    QWidget *_child;
};

} // namespace tavrio
