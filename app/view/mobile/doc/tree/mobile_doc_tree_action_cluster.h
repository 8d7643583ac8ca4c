#pragma once

#include <QWidget>

namespace tavrio {

// A row's trailing buttons side by side with 2 px gaps; empty when there are none.
class MobileDocTreeActionCluster final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileDocTreeActionCluster(const QList<QWidget *> &actions, QWidget *parent = nullptr);
};

} // namespace tavrio
