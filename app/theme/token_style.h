#pragma once

#include <functional>

namespace tavrio {

class DesktopLayoutTokens;

// How a style is built again from the tokens after a theme change. A style
// made from the theme's own tokens carries one and follows dark mode, the
// primary colour and the font size; a style made from fixed tokens (a
// preview, a test) or assembled by hand has none and stays as given. A caller
// that changes fields of a derived style gives it a rederive of its own (or
// clears it), or the next theme change undoes the changes.
template <class Style>
class Rederive
{
public:
    using Build = std::function<Style(const DesktopLayoutTokens &)>;

    Rederive() = default;
    Rederive(Build build) : _build(std::move(build)) {}

    explicit operator bool() const { return bool(_build); }
    Style operator()(const DesktopLayoutTokens &tokens) const { return _build(tokens); }
    // Where a style came from is no part of its look.
    bool operator==(const Rederive &) const { return true; }

private:
    Build _build;
};

} // namespace tavrio
