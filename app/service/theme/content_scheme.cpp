/*
 * Derives the colour roles from one seed: fromSeed makes four tonal palettes from its hue and
 * chroma, adds a fixed one for errors, and describes the roles as starting tones with optional
 * backgrounds and contrast ratios. toneOf then settles a role's tone, first settling that of its
 * background by recursion, and argbOf looks the result up in the palette. The tertiary hue comes
 * from a walk round the hue wheel measured in colour temperature. Roles point at each other and at
 * palettes on fromSeed's stack, so they must be wired up before the first argbOf and can't outlive
 * the call.
 */
#include "app/service/theme/content_scheme.h"

#include "app/service/theme/hct_color.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tavrio {

namespace {

// --- Contrast between tones (relative luminance ratios). ---

double yFromLstar(double lstar)
{
    const double ft = (lstar + 16.0) / 116.0;
    const double ft3 = ft * ft * ft;
    // The cube and the straight line meet at tone 8. lstarFromY switches at the same point, which
    // keeps the two functions inverse to each other.
    return 100.0 * (ft3 > 216.0 / 24389.0 ? ft3 : (116 * ft - 16) / (24389.0 / 27.0));
}

double lstarFromY(double y)
{
    const double t = y / 100.0;
    const double f = t > 216.0 / 24389.0 ? std::cbrt(t) : ((24389.0 / 27.0) * t + 16) / 116;
    return 116.0 * f - 16.0;
}

// Takes luminances on a 0 to 100 scale in either order. The result runs from 1 for equal values to
// 105 / 5 = 21 for white against black.
double ratioOfYs(double y1, double y2)
{
    const double lighter = std::max(y1, y2);
    const double darker = lighter == y2 ? y1 : y2;
    return (lighter + 5.0) / (darker + 5.0);
}

double ratioOfTones(double a, double b)
{
    return ratioOfYs(yFromLstar(std::clamp(a, 0.0, 100.0)), yFromLstar(std::clamp(b, 0.0, 100.0)));
}

// Solves the ratio formula for the lighter side and returns -1 when no tone up to 100 reaches it.
// Tone 50 at ratio 4.5 would need a luminance of about 100.4, so it gives -1.
double lighter(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04)
        return -1;
    // The 0.4 is a margin, so that the tone still meets the ratio after small conversion errors;
    // darker subtracts the same amount.
    const double value = lstarFromY(lightY) + 0.4;
    return value < 0 || value > 100 ? -1 : value;
}

double darker(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double lightY = yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04)
        return -1;
    const double value = lstarFromY(darkY) - 0.4;
    return value < 0 || value > 100 ? -1 : value;
}

// Falls back to white or black when a side can't reach the ratio, so a usable tone comes back even
// if the contrast is missed. Backgrounds that round below 60 prefer the lighter side, but not
// blindly: for tone 50 at 4.5, white reaches only 4.48 while tone 1.4 reaches 4.54, so the dark
// one wins.
double foregroundTone(double bgTone, double ratio)
{
    const double l = lighter(bgTone, ratio);
    const double d = darker(bgTone, ratio);
    const double lighterTone = l < 0 ? 100.0 : l;
    const double darkerTone = d < 0 ? 0.0 : d;
    const double lighterRatio = ratioOfTones(lighterTone, bgTone);
    const double darkerRatio = ratioOfTones(darkerTone, bgTone);
    if (std::round(bgTone) < 60) {
        const bool negligible =
            std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligible ? lighterTone : darkerTone;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darkerTone : lighterTone;
}

// --- Temperature of colours, for the analogous tertiary hue. ---

double sanitize(double degrees)
{
    // fmod keeps the sign of its input, so -50 comes out as -50 and needs the added turn to become
    // 310.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360 : degrees;
}

int sanitizeInt(int degrees)
{
    degrees %= 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

double linear(int c)
{
    const double n = c / 255.0;
    return n <= 0.040449936 ? n / 12.92 * 100.0 : std::pow((n + 0.055) / 1.055, 2.4) * 100.0;
}

// Works on Lab hue and chroma, not HCT ones. The cosine peaks at Lab hue 50, the warm side, and
// bottoms out at 230; a pure grey has almost no chroma and lands near -0.5.
double rawTemperature(std::uint32_t argb)
{
    const double r = linear(int((argb >> 16) & 0xFF)), g = linear(int((argb >> 8) & 0xFF)),
                 b = linear(int(argb & 0xFF));
    const double x = 0.41233895 * r + 0.35762064 * g + 0.18051042 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.01932141 * r + 0.11916382 * g + 0.95034478 * b;
    auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : ((24389.0 / 27.0) * t + 16) / 116;
    };
    const double fx = f(x / 95.047), fy = f(y / 100.0), fz = f(z / 108.883);
    const double la = 500.0 * (fx - fy);
    const double lb = 200.0 * (fy - fz);
    const double hue = sanitize(std::atan2(lb, la) * 180.0 / M_PI);
    const double chroma = std::hypot(la, lb);
    return -0.5 + 0.02 * std::pow(chroma, 1.07) * std::cos(sanitize(hue - 50.0) * M_PI / 180.0);
}

// Finds the neighbour one sixth of the way round the wheel, where distance is the summed change in
// temperature and not degrees. Hues are therefore passed quickly where temperature changes fast
// and slowly where it hardly moves.
HctColor analogousSecond(const HctColor &input)
{
    std::vector<HctColor> byHue;
    // 361 entries, because a hue such as 359.6 rounds to 360 and is used directly as an index
    // below.
    byHue.reserve(361);
    for (int hue = 0; hue <= 360; ++hue)
        byHue.push_back(HctColor::from(hue, input.chroma(), input.tone()));
    double coldest = rawTemperature(input.argb()), warmest = coldest;
    for (const auto &h : byHue) {
        const double t = rawTemperature(h.argb());
        coldest = std::min(coldest, t);
        warmest = std::max(warmest, t);
    }
    auto relative = [&](const HctColor &h) {
        const double range = warmest - coldest;
        // With no temperature spread the division would be by zero. The constant 0.5 makes the
        // total and the step zero, so the very next hue is accepted.
        return range == 0 ? 0.5 : (rawTemperature(h.argb()) - coldest) / range;
    };
    constexpr int divisions = 6;
    const int startHue = int(std::round(input.hue()));
    const HctColor &start = byHue[size_t(startHue)];
    double lastTemp = relative(start);
    double absoluteTotal = 0;
    for (int i = 0; i < 360; ++i) {
        const double temp = relative(byHue[size_t(sanitizeInt(startHue + i))]);
        absoluteTotal += std::abs(temp - lastTemp);
        lastTemp = temp;
    }
    std::vector<HctColor> all{start};
    // A turn that adds up to 2.1, for instance, gives steps of 0.35, and the second entry is the
    // first hue at which the running total reaches 0.35.
    const double step = absoluteTotal / divisions;
    double total = 0;
    lastTemp = relative(start);
    int hueAddend = 1;
    while (int(all.size()) < divisions) {
        const HctColor &hct = byHue[size_t(sanitizeInt(startHue + hueAddend))];
        const double temp = relative(hct);
        total += std::abs(temp - lastTemp);
        double desired = double(all.size()) * step;
        bool satisfied = total >= desired;
        int indexAddend = 1;
        while (satisfied && int(all.size()) < divisions) {
            all.push_back(hct);
            desired = double(all.size() + indexAddend) * step;
            satisfied = total >= desired;
            ++indexAddend;
        }
        lastTemp = temp;
        ++hueAddend;
        if (hueAddend > 360) {
            // After a full turn the remaining places are filled with the last hue, which ends the
            // loop and guarantees that index 1 exists.
            while (int(all.size()) < divisions)
                all.push_back(hct);
            break;
        }
    }
    return all[1];
}

// Lifts dark, saturated yellow-greens to tone 70: hue 100, chroma 40, tone 50 is changed, while
// the same colour at tone 65 is left alone.
HctColor fixIfDisliked(const HctColor &hct)
{
    const double hue = std::round(hct.hue());
    const bool disliked = hue >= 90.0 && hue <= 111.0 && std::round(hct.chroma()) > 16.0 && std::round(hct.tone()) < 65.0;
    return disliked ? HctColor::from(hct.hue(), hct.chroma(), 70.0) : hct;
}

// Some tones can't show the requested chroma, and HctColor::from then yields less. This walks the
// tone one unit at a time until the chroma is within 0.4 of the request or starts to fall, and
// returns the tone where the walk stopped.
double findDesiredChromaByTone(double hue, double chroma, double tone, bool byDecreasingTone)
{
    double answer = tone;
    HctColor closest = HctColor::from(hue, chroma, tone);
    if (closest.chroma() < chroma) {
        double peak = closest.chroma();
        while (closest.chroma() < chroma) {
            answer += byDecreasingTone ? -1.0 : 1.0;
            const HctColor potential = HctColor::from(hue, chroma, answer);
            if (peak > potential.chroma())
                break;
            if (std::abs(potential.chroma() - chroma) < 0.4)
                break;
            if (std::abs(potential.chroma() - chroma) < std::abs(closest.chroma() - chroma))
                closest = potential;
            peak = std::max(peak, potential.chroma());
        }
    }
    return answer;
}

// --- Roles with their contrast requirements. ---

struct Curve
{
    double normal; // the value at standard contrast
};

// Pointers are borrowed, not owned. `tone` gives only the starting value, which toneOf may move to
// satisfy the background or the partner.
struct Role
{
    const TonalPalette *palette;
    std::function<double()> tone;
    const Role *background = nullptr;
    Curve curve{0};
    bool isBackground = false;
    // With a partner role the two keep at least `delta` between them.
    const Role *pairA = nullptr;
    const Role *pairB = nullptr;
};

// Either member of a pair computes both tones by the same steps and returns its own, so the two
// results agree. Which one is asked for is decided by address, so a paired role must not be
// copied.
double toneOf(const Role &role, bool dark)
{
    if (role.pairA) {
        const Role &nearer = *role.pairA; // the pairs used here are all "nearer" with the container first
        const Role &farther = *role.pairB;
        const bool amNearer = &role == &nearer;
        // The second role lies on the lighter side of the container in dark mode and on the darker
        // side in light mode; the sign lets one set of comparisons serve both.
        const double expansion = dark ? 1 : -1;
        const double bgTone = toneOf(*role.background, dark);
        const double nContrast = nearer.curve.normal;
        const double fContrast = farther.curve.normal;
        const double nInitial = nearer.tone();
        double nTone = ratioOfTones(bgTone, nInitial) >= nContrast ? nInitial : foregroundTone(bgTone, nContrast);
        const double fInitial = farther.tone();
        double fTone = ratioOfTones(bgTone, fInitial) >= fContrast ? fInitial : foregroundTone(bgTone, fContrast);
        constexpr double delta = 10;
        if ((fTone - nTone) * expansion < delta) {
            // The second role moves first: in light mode a container at 45 pushes a 40 down to 35.
            // The container gives way only when the range runs out: in dark mode 95 would need
            // 105, so the pair becomes 90 and 100.
            fTone = std::clamp(nTone + delta * expansion, 0.0, 100.0);
            if ((fTone - nTone) * expansion < delta)
                nTone = std::clamp(fTone - delta * expansion, 0.0, 100.0);
        }
        // Neither tone may stay in 50 to 59. In light mode 55 and 40 become 49 and 39, the second
        // moving too so that the distance of 10 survives.
        if (50 <= nTone && nTone < 60) {
            if (expansion > 0) {
                nTone = 60;
                fTone = std::max(fTone, nTone + delta * expansion);
            } else {
                nTone = 49;
                fTone = std::min(fTone, nTone + delta * expansion);
            }
        } else if (50 <= fTone && fTone < 60) {
            fTone = expansion > 0 ? 60 : 49;
        }
        return amNearer ? nTone : fTone;
    }
    double answer = role.tone();
    if (!role.background)
        return answer;
    const double bgTone = toneOf(*role.background, dark);
    const double desired = role.curve.normal;
    // The starting tone is kept whenever it already has enough contrast. White on tone 40 reaches
    // about 6.5 of the wanted 7; foregroundTone still answers 100, as black would reach only 3.25.
    if (ratioOfTones(bgTone, answer) < desired)
        answer = foregroundTone(bgTone, desired);
    if (role.isBackground && 50 <= answer && answer < 60)
        answer = ratioOfTones(49, bgTone) >= desired ? 49 : 60;
    return answer;
}

std::uint32_t argbOf(const Role &role, bool dark)
{
    return role.palette->tone(toneOf(role, dark));
}

} // namespace

ContentScheme ContentScheme::fromSeed(std::uint32_t seed, bool dark)
{
    const HctColor source = HctColor::fromArgb(seed);
    const TonalPalette primaryP(source.hue(), source.chroma());
    // Subtracting 32 applies above chroma 64, halving below it: 80 gives 48, and 48 gives 24. Weak
    // seeds thus keep some colour instead of going negative.
    const TonalPalette secondaryP(source.hue(), std::max(source.chroma() - 32.0, source.chroma() * 0.5));
    const HctColor tertiarySeed = fixIfDisliked(analogousSecond(source));
    const TonalPalette tertiaryP(tertiarySeed.hue(), tertiarySeed.chroma());
    const TonalPalette neutralP(source.hue(), source.chroma() / 8.0);
    const TonalPalette errorP(25.0, 84.0);
    auto fixed = [](double t) { return [t] { return t; }; };

    const Role surfaceBright{&neutralP, fixed(dark ? 24 : 98)};
    const Role surfaceDim{&neutralP, fixed(dark ? 6 : 87)};
    // Contrast is measured against the surface closest in tone to the accents, 24 in dark mode and
    // 87 in light, so the accents stand out at least as well on the other one.
    const Role &highest = dark ? surfaceBright : surfaceDim;
    const Role inverseSurface{&neutralP, fixed(dark ? 90 : 20)};

    // The container starts at the seed's own tone. It isn't part of the result, yet it still
    // shifts `primary` through the pairing.
    Role primaryContainer{&primaryP, fixed(source.tone()), &highest, {1}, true};
    Role primary{&primaryP, fixed(dark ? 80 : 40), &highest, {4.5}, true};
    // Both roles must exist before their addresses can be shared, which is why they aren't const.
    // The container goes first, as toneOf expects.
    primaryContainer.pairA = primary.pairA = &primaryContainer;
    primaryContainer.pairB = primary.pairB = &primary;
    const Role onPrimary{&primaryP, fixed(dark ? 20 : 100), &primary, {7}};

    // The search starts at 30 and climbs in dark mode, or starts at 90 and descends in light mode,
    // towards tones that can hold more chroma.
    const double secondaryContainerTone =
        findDesiredChromaByTone(secondaryP.hue(), secondaryP.chroma(), dark ? 30 : 90, !dark);
    Role secondaryContainer{&secondaryP, fixed(secondaryContainerTone), &highest, {1}, true};
    Role secondary{&secondaryP, fixed(dark ? 80 : 40), &highest, {4.5}, true};
    secondaryContainer.pairA = secondary.pairA = &secondaryContainer;
    secondaryContainer.pairB = secondary.pairB = &secondary;
    const Role onSecondary{&secondaryP, fixed(dark ? 20 : 100), &secondary, {7}};

    // Starts at the seed's tone like the primary container, but a yellow-green that would look
    // murky there is raised to 70.
    const double tertiaryContainerTone =
        fixIfDisliked(HctColor::from(tertiaryP.hue(), tertiaryP.chroma(), source.tone())).tone();
    Role tertiaryContainer{&tertiaryP, fixed(tertiaryContainerTone), &highest, {1}, true};
    Role tertiary{&tertiaryP, fixed(dark ? 80 : 40), &highest, {4.5}, true};
    tertiaryContainer.pairA = tertiary.pairA = &tertiaryContainer;
    tertiaryContainer.pairB = tertiary.pairB = &tertiary;
    const Role onTertiary{&tertiaryP, fixed(dark ? 20 : 100), &tertiary, {7}};

    Role errorContainer{&errorP, fixed(dark ? 30 : 90), &highest, {1}, true};
    Role error{&errorP, fixed(dark ? 80 : 40), &highest, {4.5}, true};
    errorContainer.pairA = error.pairA = &errorContainer;
    errorContainer.pairB = error.pairB = &error;
    const Role onError{&errorP, fixed(dark ? 20 : 100), &error, {7}};
    // Tones 30 and 90 contrast at about 7.2, so both modes meet the required 7 without adjustment.
    const Role onErrorContainer{&errorP, fixed(dark ? 90 : 30), &errorContainer, {7}};
    // Measured against the inverse surface, so its tones run opposite to those of `primary`: 80 on
    // 20 in light mode, 40 on 90 in dark.
    const Role inversePrimary{&primaryP, fixed(dark ? 40 : 80), &inverseSurface, {4.5}};

    ContentScheme s{};
    s.primary = argbOf(primary, dark);
    s.onPrimary = argbOf(onPrimary, dark);
    s.secondary = argbOf(secondary, dark);
    s.onSecondary = argbOf(onSecondary, dark);
    s.tertiary = argbOf(tertiary, dark);
    s.onTertiary = argbOf(onTertiary, dark);
    s.error = argbOf(error, dark);
    s.onError = argbOf(onError, dark);
    s.errorContainer = argbOf(errorContainer, dark);
    s.onErrorContainer = argbOf(onErrorContainer, dark);
    s.inversePrimary = argbOf(inversePrimary, dark);
    return s;
}

} // namespace tavrio
