#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QVariantAnimation>

#include <optional>

namespace tavrio {

// Carries the look from the tokens on screen to a new theme's: over 200 ms,
// linearly, every palette role, neutral grey and application palette colour
// interpolated, each step announced and repainted. Off, or with nothing shown
// yet, or when only the text changed, the new theme lands at once.
class ThemeTransition final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeTransition)

public:
    static constexpr int kDurationMs = 200;

    static ThemeTransition &instance();
    static void resetForTesting();

    // The app animates its theme changes; tests and tools see them land at once.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Shows `tokens` and `palette` as the theme's, by way of a transition
    // from what is on screen when one applies.
    void show(const DesktopLayoutTokens &tokens, const QPalette &palette);
    bool isRunning() const;
    // Its clock: a test pauses it and sets the time.
    QVariantAnimation *animation();

    static QPalette lerp(const QPalette &from, const QPalette &to, double t);

private:
    ThemeTransition();
    void step(double t);
    void present(const DesktopLayoutTokens &tokens, const QPalette &palette);

    QPointer<QVariantAnimation> _animation;
    bool _enabled = false;
    std::optional<DesktopLayoutTokens> _shown;
    QPalette _shownPalette;
    std::optional<DesktopLayoutTokens> _from;
    std::optional<DesktopLayoutTokens> _to;
    QPalette _fromPalette;
    QPalette _toPalette;
};

} // namespace tavrio
