#pragma once

#include "app/service/config/config_service_impl.h"

#include <QString>

namespace tavrio {

// One typed setting of the configuration store: its key and the value it has
// when nothing (or nothing of its type) is stored.
template <typename T>
struct ConfigSetting
{
    QString key;
    T fallback;

    T value() const
    {
        try {
            return ConfigServiceImpl::instance().readConfig<T>(key, fallback).value_or(fallback);
        } catch (const ConfigTypeError &) {
            return fallback;
        }
    }
    void set(const T &value) const { ConfigServiceImpl::instance().writeConfig<T>(key, value); }
};

} // namespace tavrio
