#include "app/service/sync/data_change_notifier.h"
#include "base/app_context.h"
#include "base/reset_registry.h"

#include "app/service/sync/data_change_hub.h"

#include <QDebug>

#include <memory>

namespace tavrio {

namespace {

std::unique_ptr<DataChangeNotifier> &storage()
{
    static std::unique_ptr<DataChangeNotifier> notifier;
    return notifier;
}

QString jsonScalarText(const base::Json &value)
{
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    return base::fromStd(value.dump());
}

} // namespace

QString dataChangeTypeName(DataChangeType type)
{
    switch (type) {
    case DataChangeType::create:
        return QStringLiteral("create");
    case DataChangeType::update:
        return QStringLiteral("update");
    case DataChangeType::delete_:
        break;
    }
    return QStringLiteral("delete");
}

DataChangeEvent::DataChangeEvent(DataChangeType changeType, std::vector<base::Json> data, ZoltbakDataType dataType,
                                 QStringList dataUuids)
    : dataType(dataType), changeType(changeType), data(std::move(data)), timestamp(base::DateTime::now()),
      dataUuids(std::move(dataUuids))
{
}

base::Json DataChangeEvent::toJson() const
{
    base::Json json = base::Json::object();
    json["dataType"] = base::toStd(zoltbakDataTypeName(dataType));
    json["changeType"] = base::toStd(dataChangeTypeName(changeType));
    base::Json rows = base::Json::array();
    for (const auto &row : data)
        rows.push_back(row);
    json["data"] = rows;
    json["timestamp"] = base::toStd(timestamp.toIso8601());
    base::Json ids = base::Json::array();
    for (const QString &id : dataUuids)
        ids.push_back(base::toStd(id));
    json["dataUuids"] = ids;
    return json;
}

QString DataChangeEvent::toString() const
{
    return QStringLiteral("DataChangeEvent(dataType: ZoltbakDataType.") + zoltbakDataTypeName(dataType)
        + QStringLiteral(", changeType: DataChangeType.") + dataChangeTypeName(changeType)
        + QStringLiteral(", dataCount: ") + QString::number(data.size()) + u')';
}

DataChangeNotifier &DataChangeNotifier::instance()
{
    base::AppContext::checkLookup("DataChangeNotifier");
    auto &s = storage();
    if (!s)
        s.reset(new DataChangeNotifier());
    [[maybe_unused]] static const bool registered = base::registerReset(&DataChangeNotifier::resetForTesting);
    return *s;
}

void DataChangeNotifier::resetForTesting()
{
    // The hub listens to one bus; a new bus gets a new hub.
    DataChangeHub::resetForTesting();
    storage().reset();
}

void DataChangeNotifier::addListener(QObject *owner, Listener listener)
{
    _listeners.add(owner, std::move(listener));
}

QStringList DataChangeNotifier::uuidsOf(const std::vector<base::Json> &rows)
{
    QStringList ids;
    for (const auto &row : rows) {
        if (!row.is_object())
            continue;
        auto it = row.find("uuid");
        if (it == row.end() || it->is_null())
            continue;
        const QString id = jsonScalarText(*it);
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

QCoro::Task<void> DataChangeNotifier::notify(DataChangeEvent event)
{
    // Listener failures are dropped: they must not reach the publisher.
    const base::AsyncListeners<DataChangeEvent>::ErrorHandler ignore = [](const std::exception_ptr &) {};
    co_await _listeners.notify(std::move(event), ignore);
}

QCoro::Task<void> DataChangeNotifier::notifyUpdate(ZoltbakDataType dataType, std::vector<base::Json> rows)
{
    QStringList ids = uuidsOf(rows);
    DataChangeEvent event(DataChangeType::update, std::move(rows), dataType, std::move(ids));
    co_await notify(std::move(event));
}

QCoro::Task<void> DataChangeNotifier::notifyCreate(std::vector<base::Json> rows)
{
    QStringList ids = uuidsOf(rows);
    DataChangeEvent event(DataChangeType::create, std::move(rows), ZoltbakDataType::note, std::move(ids));
    co_await notify(std::move(event));
}

QCoro::Task<void> DataChangeNotifier::notifyDelete(std::vector<base::Json> rows)
{
    QStringList ids = uuidsOf(rows);
    DataChangeEvent event(DataChangeType::delete_, std::move(rows), ZoltbakDataType::note, std::move(ids));
    co_await notify(std::move(event));
}

QCoro::Task<void> DataChangeNotifier::notifyChatSession(DataChangeType changeType, QString sessionId, base::Json row)
{
    DataChangeEvent event(changeType, {std::move(row)}, ZoltbakDataType::chatSession, {std::move(sessionId)});
    co_await notify(std::move(event));
}

} // namespace tavrio
