#pragma once

#include "app/service/config/config_change_event.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace base {
class Box;
}

namespace tavrio {

// A stored value of another type than the reader asked for.
class ConfigTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The application's settings: one persistent box "config". Reads are served
// from memory at once; writes persist in the background. Change events are
// delivered after the writer's turn.
class ConfigServiceImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigServiceImpl)

public:
    static ConfigServiceImpl &instance();
    static void resetForTesting();

    // Opens the box once; a failure leaves the store unopened and a later call retries.
    QCoro::Task<void> init(const QString &folder);
    bool isOpen() const { return _box != nullptr; }

    // Null when the store is unopened (the default is not applied then), the
    // default when the key is absent, else the stored value (null included).
    QVariant readValue(const QString &key, const QVariant &fallback = {}) const;

    template<typename T>
    std::optional<T> readConfig(const QString &key, std::optional<T> fallback = std::nullopt) const
    {
        return convert<T>(key, readValue(key, toVariant(fallback)));
    }

    void writeConfig(const QString &key, const QVariant &value);
    template<typename T>
    void writeConfig(const QString &key, const std::optional<T> &value)
    {
        writeConfig(key, toVariant(value));
    }

    // Every later change (empty key) or those of exactly one key.
    QMetaObject::Connection watchConfig(QObject *context, std::function<void(const ConfigChangeEvent &)> callback,
                                        const QString &key = {});

    // The key's current value first, then each new value; null becomes the default.
    template<typename T>
    QMetaObject::Connection watchConfigValue(QObject *context, const QString &key, std::optional<T> fallback,
                                             std::function<void(std::optional<T>)> callback)
    {
        const std::optional<T> current = readConfig<T>(key, fallback);
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(this, [guard, callback, current] {
            if (guard)
                callback(current);
        }, Qt::QueuedConnection);
        return watchConfig(context, [key, fallback, callback](const ConfigChangeEvent &event) {
            if (event.value.isNull()) {
                callback(fallback);
                return;
            }
            try {
                callback(convert<T>(key, event.value));
            } catch (const ConfigTypeError &e) {
                qWarning().noquote() << "[ConfigService]" << e.what();
            }
        }, key);
    }

    // Completes once every write so far is on disk.
    QCoro::Task<void> flush();

Q_SIGNALS:
    void configChanged(const tavrio::ConfigChangeEvent &event);
    // The same event with its publication number, so a watcher can skip
    // events published before it subscribed.
    void configPublished(const tavrio::ConfigChangeEvent &event, quint64 sequence);

private:
    ConfigServiceImpl();

    template<typename T>
    static QVariant toVariant(const std::optional<T> &value)
    {
        return value ? QVariant::fromValue(*value) : QVariant();
    }
    template<typename T>
    static std::optional<T> convert(const QString &key, const QVariant &value);
    static bool sameValue(const QVariant &a, const QVariant &b);
    static void checkType(const QString &key, const QVariant &value, int expected);

    bool _initialised = false;
    base::Box *_box = nullptr;
    quint64 _published = 0;
};

template<typename T>
std::optional<T> ConfigServiceImpl::convert(const QString &key, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if constexpr (std::is_same_v<T, QString>) {
        checkType(key, value, QMetaType::QString);
        return value.toString();
    } else if constexpr (std::is_same_v<T, bool>) {
        checkType(key, value, QMetaType::Bool);
        return value.toBool();
    } else if constexpr (std::is_integral_v<T>) {
        checkType(key, value, QMetaType::LongLong);
        return T(value.toLongLong());
    } else if constexpr (std::is_floating_point_v<T>) {
        checkType(key, value, QMetaType::Double);
        return T(value.toDouble());
    } else if constexpr (std::is_same_v<T, QVariantList>) {
        checkType(key, value, QMetaType::QVariantList);
        return value.toList();
    } else if constexpr (std::is_same_v<T, QVariantMap>) {
        checkType(key, value, QMetaType::QVariantMap);
        return value.toMap();
    } else {
        static_assert(std::is_same_v<T, QVariant>, "unsupported configuration value type");
        return value;
    }
}

} // namespace tavrio
