#pragma once

#include "app/service/theme/pattern_type.h"

#include <QObject>

#include <optional>

namespace tavrio {

// The page background pattern, following "settings.backgroundPattern";
// `changed` only when the pattern really changes.
class BackgroundPatternNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackgroundPatternNotifier)

public:
    static constexpr auto kKey = "settings.backgroundPattern";

    static BackgroundPatternNotifier &instance();
    static void resetForTesting();

    std::optional<PatternType> value() const { return _value; }

Q_SIGNALS:
    void changed();

private:
    BackgroundPatternNotifier();
    void set(std::optional<PatternType> value);

    std::optional<PatternType> _value;
};

} // namespace tavrio
