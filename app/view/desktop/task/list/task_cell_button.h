#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QColor>

namespace tavrio {

// A table cell's text button: one line in its colour, cut with an ellipsis,
// a soft box under the pointer.
class TaskCellButton final : public DesktopPressable
{
    Q_OBJECT

public:
    TaskCellButton(const QString &text, QColor colour, QWidget *parent = nullptr);

    const QColor &colour() const { return _colour; }
    void setAlignment(Qt::Alignment alignment) { _alignment = alignment; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _colour;
    Qt::Alignment _alignment = Qt::AlignCenter;
};

} // namespace tavrio
