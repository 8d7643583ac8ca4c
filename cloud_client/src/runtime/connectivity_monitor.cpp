#include "cloud_client/src/runtime/connectivity_monitor.h"

namespace cloud_client {

ConnectivityMonitor::ConnectivityMonitor(QObject *parent) : QObject(parent) {}
ConnectivityMonitor::~ConnectivityMonitor() = default;

void ConnectivityMonitor::setConnected(bool connected)
{
    if (_connected == connected)
        return;
    _connected = connected;
    emit connectivityChanged(connected);
}

} // namespace cloud_client
