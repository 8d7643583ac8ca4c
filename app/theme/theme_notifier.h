#pragma once

#include <QObject>

#include <functional>

namespace tavrio {

// Announces that a new theme is in place (tokens, palette, font and the kit's
// colours), for widgets that keep a style derived from the tokens.
class ThemeNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeNotifier)

public:
    static ThemeNotifier &instance();

Q_SIGNALS:
    void themeApplied();

private:
    ThemeNotifier() = default;
};

// Runs `restyle` after every theme change for as long as `context` lives.
void followTheme(QObject *context, std::function<void()> restyle);

} // namespace tavrio
