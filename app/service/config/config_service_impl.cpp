/*
 * Reads and writes settings in one box and tells watchers about changed values through queued
 * events. A write stores the value first, then compares it with the one it replaced; only a
 * difference gets a publication number and is posted to the event loop. Watchers compare that
 * number with the one current when they subscribed. The box must be opened with init before
 * anything can be read or stored.
 */
#include "app/service/config/config_service_impl.h"
#include "base/app_context.h"

#include "base/box/box.h"
#include "base/box/box_store.h"
#include "base/reset_registry.h"

#include <QDebug>

#include <memory>

namespace tavrio {

namespace {

std::unique_ptr<ConfigServiceImpl> &storage()
{
    // The pointer rather than the service is static, so resetForTesting can destroy the service
    // and the next instance call builds a fresh one.
    static std::unique_ptr<ConfigServiceImpl> service;
    return service;
}

const QString kBoxName = QStringLiteral("config");

bool isIntegerType(int typeId)
{
    return typeId == QMetaType::LongLong || typeId == QMetaType::Int || typeId == QMetaType::UInt
        || typeId == QMetaType::ULongLong || typeId == QMetaType::Long || typeId == QMetaType::Short;
}

} // namespace

ConfigServiceImpl::ConfigServiceImpl()
{
    qRegisterMetaType<ConfigChangeEvent>();
    // Made first, so it goes last: this service reads its box up to its own end.
    base::BoxStore::instance();
}

ConfigServiceImpl &ConfigServiceImpl::instance()
{
    base::AppContext::checkLookup("ConfigServiceImpl");
    auto &s = storage();
    if (!s)
        s.reset(new ConfigServiceImpl());
    [[maybe_unused]] static const bool registered = base::registerReset(&ConfigServiceImpl::resetForTesting);
    return *s;
}

void ConfigServiceImpl::resetForTesting()
{
    storage().reset();
}

QCoro::Task<void> ConfigServiceImpl::init(const QString &folder)
{
    if (_initialised)
        co_return;
    // Set before the await, so a second call made while the box is opening does not open it again;
    // that call returns without waiting for the box.
    _initialised = true;
    try {
        if (!_box)
            _box = co_await base::BoxStore::instance().openBox(folder, kBoxName);
    } catch (const std::exception &e) {
        _initialised = false;
        qWarning().noquote() << "[ConfigService] cannot open the store:" << e.what();
    }
}

QVariant ConfigServiceImpl::readValue(const QString &key, const QVariant &fallback) const
{
    if (!_box)
        return {};
    return _box->contains(key) ? _box->get(key) : fallback;
}

void ConfigServiceImpl::writeConfig(const QString &key, const QVariant &value)
{
    // Read before put, or the comparison below would see the new value on both sides. With no box
    // the old value counts as null, so a non-null write is still announced though nothing is
    // stored.
    const QVariant old = _box ? _box->get(key) : QVariant();
    if (_box)
        _box->put(key, value);
    if (sameValue(old, value))
        return;
    const ConfigChangeEvent event{key, value};
    const quint64 sequence = ++_published;
    QMetaObject::invokeMethod(this, [this, event, sequence] {
        Q_EMIT configChanged(event);
        Q_EMIT configPublished(event, sequence);
    }, Qt::QueuedConnection);
}

QMetaObject::Connection ConfigServiceImpl::watchConfig(QObject *context,
                                                       std::function<void(const ConfigChangeEvent &)> callback,
                                                       const QString &key)
{
    // Events are delivered after the writer's turn; one written before this
    // subscription is not replayed to it.
    const quint64 after = _published;
    // With two writes published, after is 2: an event numbered 2 still in the queue is skipped,
    // and the next changed value, numbered 3, arrives.
    return connect(this, &ConfigServiceImpl::configPublished, context,
                   [key, after, callback = std::move(callback)](const ConfigChangeEvent &event, quint64 sequence) {
                       if (sequence > after && (key.isEmpty() || event.key == key))
                           callback(event);
                   });
}

QCoro::Task<void> ConfigServiceImpl::flush()
{
    if (_box)
        co_await _box->flush();
}

bool ConfigServiceImpl::sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    // Lists and maps equal only themselves, so writing one always notifies.
    const int ta = a.typeId();
    const int tb = b.typeId();
    if (ta == QMetaType::QVariantList || ta == QMetaType::QVariantMap || ta == QMetaType::QStringList
        || tb == QMetaType::QVariantList || tb == QMetaType::QVariantMap || tb == QMetaType::QStringList)
        return false;
    // An int 3 and a long long 3 are the same value, while 3 and 3.0 differ by type and so count
    // as a change.
    if (isIntegerType(ta) && isIntegerType(tb))
        return a.toLongLong() == b.toLongLong();
    if (ta != tb)
        return false;
    return a == b;
}

void ConfigServiceImpl::checkType(const QString &key, const QVariant &value, int expected)
{
    const int actual = value.typeId();
    // Integers pass for a double and a string list for a list, but not the reverse: a stored 2.5
    // read as an integer throws.
    const bool ok = actual == expected || (expected == QMetaType::LongLong && isIntegerType(actual))
        || (expected == QMetaType::Double && isIntegerType(actual))
        || (expected == QMetaType::QVariantList && actual == QMetaType::QStringList);
    if (!ok)
        throw ConfigTypeError(QString("configuration key " + key + " holds a " + value.typeName()
                                      + " value").toStdString());
}

} // namespace tavrio
