#pragma once

#include <QString>

#include <functional>

namespace tavrio {

// Puts a secret on the clipboard marked for clipboard managers not to keep,
// and takes it off again after a while unless something else was copied since.
class MobileSensitiveClipboard final
{
public:
    static constexpr int kClearAfterMs = 60'000;
    // Runs `fire` after `ms`; tests hand in their own clock.
    using Scheduler = std::function<void(int ms, std::function<void()> fire)>;

    static void copySecret(const QString &text);
    static void setSchedulerForTesting(Scheduler scheduler);
    static void resetForTesting();
};

} // namespace tavrio
