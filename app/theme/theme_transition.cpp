#include "app/theme/theme_transition.h"
#include "base/app_context.h"

#include "app/theme/theme_notifier.h"

#include "base/reset_registry.h"

#include <QApplication>
#include <QEasingCurve>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace tavrio {

namespace {

QColor mix(const QColor &a, const QColor &b, double t)
{
    auto at = [t](float x, float y) { return std::clamp(x + (y - x) * float(t), 0.0f, 1.0f); };
    return QColor::fromRgbF(at(a.redF(), b.redF()), at(a.greenF(), b.greenF()), at(a.blueF(), b.blueF()),
                            at(a.alphaF(), b.alphaF()));
}

bool samePalette(const DesktopThemePalette &a, const DesktopThemePalette &b)
{
#define TAVRIO_SAME_ROLE(name) &&a.name == b.name
    return true TAVRIO_DESKTOP_PALETTE_ROLES(TAVRIO_SAME_ROLE);
#undef TAVRIO_SAME_ROLE
}

// Only a preset or brightness change is animated; a new text size lands at once.
bool sameLook(const DesktopLayoutTokens &a, const DesktopLayoutTokens &b)
{
    return a.isDark() == b.isDark() && samePalette(a.palette(), b.palette()) && a.errorColor() == b.errorColor();
}

} // namespace

ThemeTransition &ThemeTransition::instance()
{
    base::AppContext::checkLookup("ThemeTransition");
    static ThemeTransition transition;
    [[maybe_unused]] static const bool registered = base::registerReset(&ThemeTransition::resetForTesting);
    return transition;
}

ThemeTransition::ThemeTransition() = default;

QVariantAnimation *ThemeTransition::animation()
{
    if (_animation)
        return _animation;
    // Owned by the application: an animation must not outlive the loop that
    // drives it, and this object lives until the process ends.
    _animation = new QVariantAnimation(QCoreApplication::instance());
    _animation->setDuration(kDurationMs);
    _animation->setEasingCurve(QEasingCurve::Linear);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { step(value.toDouble()); });
    connect(_animation, &QVariantAnimation::finished, this, [this] { step(1.0); });
    return _animation;
}

void ThemeTransition::resetForTesting()
{
    ThemeTransition &t = instance();
    if (t._animation)
        t._animation->stop();
    t._enabled = false;
    t._shown.reset();
    t._from.reset();
    t._to.reset();
}

bool ThemeTransition::isRunning() const
{
    return _animation && _animation->state() != QAbstractAnimation::Stopped;
}

void ThemeTransition::show(const DesktopLayoutTokens &tokens, const QPalette &palette)
{
    const bool animate = _enabled && _shown && !sameLook(*_shown, tokens);
    if (_animation)
        _animation->stop();
    _from.reset();
    _to.reset();
    if (!animate) {
        present(tokens, palette);
        return;
    }
    // From whatever is on screen, a transition half done included.
    _from = *_shown;
    _fromPalette = _shownPalette;
    _to = tokens;
    _toPalette = palette;
    step(0.0);
    animation()->start();
}

void ThemeTransition::step(double t)
{
    if (!_from || !_to)
        return;
    if (t >= 1.0) {
        const DesktopLayoutTokens to = *_to;
        const QPalette palette = _toPalette;
        _from.reset();
        _to.reset();
        present(to, palette);
        return;
    }
    present(_from->lerp(*_to, t), lerp(_fromPalette, _toPalette, t));
}

void ThemeTransition::present(const DesktopLayoutTokens &tokens, const QPalette &palette)
{
    DesktopLayoutTokens::showCurrent(tokens);
    _shown = tokens;
    _shownPalette = palette;
    QApplication::setPalette(palette);
    // Tooltips keep a palette of their own, the one on screen included.
    QToolTip::setPalette(palette);
    // Custom widgets paint from the tokens, not the palette, so a palette
    // change alone would leave them as they were.
    Q_EMIT ThemeNotifier::instance().themeApplied();
    for (QWidget *widget : QApplication::allWidgets())
        widget->update();
}

QPalette ThemeTransition::lerp(const QPalette &from, const QPalette &to, double t)
{
    QPalette palette = to;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            palette.setColor(group, role, mix(from.color(group, role), to.color(group, role), t));
        }
    return palette;
}

} // namespace tavrio
