#pragma once

#include <QWidget>

namespace tavrio {

// The LAN page's half-transparent card around a column of rows.
class MobileLanCard final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileLanCard(const QList<QWidget *> &rows, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
