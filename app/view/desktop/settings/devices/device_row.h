#pragma once

#include "agent/src/entity/lan_device_info.h"

#include <QAbstractButton>

namespace tavrio {

// One device of the list: state dot, icon, name with its badges, details.
class DeviceRow final : public QAbstractButton
{
    Q_OBJECT

public:
    DeviceRow(agent::LanDeviceInfo device, bool local, QString connectedTime, QWidget *parent = nullptr);

    const agent::LanDeviceInfo &device() const { return _device; }
    // The list's name for it, which tells apart devices of one name.
    void setName(QString name);
    const QString &name() const { return _name; }
    bool isLocal() const { return _local; }
    QSize sizeHint() const override { return {400, 60}; }
    // The name as the row paints it: whole while it fits half the row.
    QString shownName() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nameFont() const;

    agent::LanDeviceInfo _device;
    QString _name;
    bool _local;
    QString _connectedTime;
};

} // namespace tavrio
