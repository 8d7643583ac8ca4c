#pragma once

#include "ui_kit/popup/align_rect.h"

#include <QHash>
#include <QWidget>

namespace ui_kit {

// Lays its children over each other across its whole area and moves each popup
// child next to its anchor. The stack's empty area does not take the pointer.
class PopupStack : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PopupStack)

public:
    explicit PopupStack(QWidget *parent = nullptr);
    ~PopupStack() override;

    // Adds (or re-positions) a child; later children paint on top.
    void setPosition(QWidget *child, const PopupPosition &position);
    void removeChild(QWidget *child);
    QList<QWidget *> popupChildren() const { return _order; }
    // Union of the children's areas, in the stack's coordinates.
    QRegion hitRegion() const;
    void relayout();

Q_SIGNALS:
    void laidOut();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> _order;
    QHash<QWidget *, PopupPosition> _positions;
};

} // namespace ui_kit
