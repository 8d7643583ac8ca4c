#pragma once

#include <cstdint>

namespace tavrio {

// The roles the application takes from the Material 3 "content" scheme of a
// seed colour (the variant that keeps the seed's hue and chroma), at
// standard contrast.
struct ContentScheme
{
    std::uint32_t primary, onPrimary, secondary, onSecondary, tertiary, onTertiary, error, onError, errorContainer,
        onErrorContainer, inversePrimary;

    static ContentScheme fromSeed(std::uint32_t seed, bool dark);
};

} // namespace tavrio
