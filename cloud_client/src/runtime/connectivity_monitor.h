#pragma once

#include <QObject>

namespace cloud_client {

// Tells a client whether the network is up. Calls are plain requests, so the
// client only carries it for the pages that show the state.
class ConnectivityMonitor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectivityMonitor)

public:
    explicit ConnectivityMonitor(QObject *parent = nullptr);
    ~ConnectivityMonitor() override;

    bool isConnected() const { return _connected; }
    void setConnected(bool connected);

signals:
    void connectivityChanged(bool connected);

private:
    bool _connected = true;
};

} // namespace cloud_client
