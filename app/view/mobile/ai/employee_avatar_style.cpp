/*
 * Derives an avatar's colours and initial from the name alone, with nothing stored. A hash of the
 * name picks one of the fixed colour pairs, and the pair becomes a diagonal gradient.
 */
#include "app/view/mobile/ai/employee_avatar_style.h"

#include <array>

namespace tavrio {

namespace {

struct GradientPair
{
    QRgb first;
    QRgb second;
};

// The order and number of the pairs are part of the result: changing either gives existing names
// other colours.
constexpr std::array<GradientPair, MobileEmployeeAvatarStyle::kGradientCount> kGradients{{
    {0x2F7ED8, 0x7C5CDB},
    {0x1E9E8E, 0x4F7FD8},
    {0xA66A2A, 0xC85C73},
    {0x6F63C5, 0xC15EA4},
    {0x2D8AAE, 0x5D6BC7},
    {0x8A6F2D, 0xB55252},
}};

// FNV-1a over the UTF-16 units: fixed across runs and platforms, unlike qHash's seed.
quint32 fnv1a(const QString &text)
{
    quint32 hash = 2166136261u;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        // The product wraps at 32 bits, which the hash relies on.
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

int MobileEmployeeAvatarStyle::gradientIndexFor(const QString &name)
{
    if (name.trimmed().isEmpty())
        return 0;
    // The name is hashed untrimmed, so outer spaces count. The unsigned remainder stays within 0
    // to 5: a hash of 20 gives 2, the third pair.
    return int(fnv1a(name) % kGradientCount);
}

QPair<QColor, QColor> MobileEmployeeAvatarStyle::gradientColorsFor(const QString &name)
{
    const GradientPair &pair = kGradients[size_t(gradientIndexFor(name))];
    // The table's values have no alpha byte; fromRgb() ignores alpha and makes the colours opaque.
    return {QColor::fromRgb(pair.first), QColor::fromRgb(pair.second)};
}

QLinearGradient MobileEmployeeAvatarStyle::gradientFor(const QString &name, const QRectF &rect)
{
    const auto [first, second] = gradientColorsFor(name);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    return gradient;
}

QString MobileEmployeeAvatarStyle::initialFor(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // A surrogate pair is one character to the user.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

} // namespace tavrio
