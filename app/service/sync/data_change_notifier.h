#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/async_listeners.h"
#include "base/date_time.h"
#include "base/json_util.h"

#include <QStringList>

#include <vector>

namespace tavrio {

enum class DataChangeType { create, update, delete_ };

QString dataChangeTypeName(DataChangeType type);

struct DataChangeEvent
{
    DataChangeEvent(DataChangeType changeType, std::vector<base::Json> data, ZoltbakDataType dataType,
                    QStringList dataUuids);

    ZoltbakDataType dataType;
    DataChangeType changeType;
    std::vector<base::Json> data;
    base::DateTime timestamp;
    QStringList dataUuids;

    base::Json toJson() const;
    QString toString() const;
};

// The in-process change bus: content services, receivers and the chat service
// publish; views and caches listen. It carries no space id.
class DataChangeNotifier final
{
public:
    using Listener = base::AsyncListeners<DataChangeEvent>::Listener;

    static DataChangeNotifier &instance();
    static void resetForTesting();

    // One listener per owner; it stays until its owner is destroyed.
    void addListener(QObject *owner, Listener listener);
    int listenerCount() const { return _listeners.size(); }

    // Completes when every listener has; their failures are dropped.
    QCoro::Task<void> notify(DataChangeEvent event);
    QCoro::Task<void> notifyUpdate(ZoltbakDataType dataType, std::vector<base::Json> rows);
    QCoro::Task<void> notifyCreate(std::vector<base::Json> rows);
    QCoro::Task<void> notifyDelete(std::vector<base::Json> rows);
    // A chat session created or deleted, under its own kind and with its id.
    QCoro::Task<void> notifyChatSession(DataChangeType changeType, QString sessionId, base::Json row);

    // The "uuid" values of the rows as text, in order; missing, null and empty ones skipped.
    static QStringList uuidsOf(const std::vector<base::Json> &rows);

private:
    DataChangeNotifier() = default;
    base::AsyncListeners<DataChangeEvent> _listeners;
};

} // namespace tavrio
