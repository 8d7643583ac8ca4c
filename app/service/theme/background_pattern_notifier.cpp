#include "app/service/theme/background_pattern_notifier.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"

#include "base/reset_registry.h"

#include <memory>

namespace tavrio {

namespace {
std::unique_ptr<BackgroundPatternNotifier> &slot()
{
    static std::unique_ptr<BackgroundPatternNotifier> notifier;
    return notifier;
}
} // namespace

BackgroundPatternNotifier &BackgroundPatternNotifier::instance()
{
    base::AppContext::checkLookup("BackgroundPatternNotifier");
    auto &s = slot();
    if (!s) {
        s.reset(new BackgroundPatternNotifier);
        [[maybe_unused]] static const bool registered = base::registerReset(&BackgroundPatternNotifier::resetForTesting);
    }
    return *s;
}

void BackgroundPatternNotifier::resetForTesting()
{
    slot().reset();
}

BackgroundPatternNotifier::BackgroundPatternNotifier()
{
    auto &config = ConfigServiceImpl::instance();
    const QVariant stored = config.readValue(QString::fromLatin1(kKey));
    _value = patternFromString(stored.isNull() ? std::nullopt : std::optional<QString>(stored.toString()));
    config.watchConfigValue<QString>(this, QString::fromLatin1(kKey), QStringLiteral("none"),
                                     [this](std::optional<QString> text) { set(patternFromString(text)); });
}

void BackgroundPatternNotifier::set(std::optional<PatternType> value)
{
    if (value == _value)
        return;
    _value = value;
    Q_EMIT changed();
}

} // namespace tavrio
