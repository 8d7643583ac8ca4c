#pragma once

#include <QWidget>

namespace tavrio {

// A small dot and "在线" or "离线". The list draws the dot in the primary
// colour, the detail sheet in green.
class MobileDeviceStatusLine final : public QWidget
{
    Q_OBJECT

public:
    MobileDeviceStatusLine(bool online, bool green, QWidget *parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _online;
    bool _green;
};

} // namespace tavrio
