#pragma once

#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <QAbstractButton>

#include <functional>

namespace tavrio {

// One spec row of the mobile spec sheet; the edit and delete buttons show
// while the pointer is over it.
class SpecItemTile final : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    SpecItemTile(SpecItemData spec, Action onTap, Action onStatusTap, Action onDelete = {}, Action onEdit = {},
                 QWidget *parent = nullptr);

    const SpecItemData &spec() const { return _spec; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    SpecItemData _spec;
    QList<QWidget *> _hoverActions;
    bool _hovered = false;
};

} // namespace tavrio
