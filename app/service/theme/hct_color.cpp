/*
 * Converts between 8-bit sRGB and a description by CAM16 hue, CAM16 chroma and L* tone. Measuring
 * a colour goes from channels to linear light to cone responses; building one runs the same model
 * backwards, first with Newton's method and, if that leaves the sRGB cube, with a bisection along
 * the cube's boundary. Both directions share one set of viewing constants, built on first use.
 * Linear channels and luminance run from 0 to 100 here, not 0 to 1.
 */
#include "app/service/theme/hct_color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrio {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// Takes linear RGB to XYZ. The middle row must equal kYFromLinrgb: tone is measured with this row,
// while the solver aims at a luminance computed from that vector.
constexpr Mat3 kSrgbToXyz{{{0.41233895, 0.35762064, 0.18051042},
                           {0.2126, 0.7152, 0.0722},
                           {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 kXyzToCone{{{0.401288, 0.650173, -0.051461},
                           {-0.250268, 1.204414, 0.045854},
                           {-0.002079, 0.048952, 0.953127}}};
constexpr Vec3 kWhiteD65{95.047, 100.0, 108.883};
constexpr Vec3 kYFromLinrgb{0.2126, 0.7152, 0.0722};

Vec3 mul(const Mat3 &m, const Vec3 &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The product applies b first and then a, so the order of the arguments matters when steps are
// chained.
Mat3 mul(const Mat3 &a, const Mat3 &b)
{
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return out;
}

// Divides the cofactors by the determinant, so m must not be singular.
Mat3 inverse(const Mat3 &m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                       - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                       + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 r{};
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

double signum(double x)
{
    return x < 0 ? -1 : x > 0 ? 1 : 0;
}

// A cube root with a straight line near black. The two pieces meet at e: the root gives 6/29, and
// the line gives (8 + 16) / 116, also 6/29.
double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16) / 116;
}

// Undoes labF. The branch is chosen on the cube of ft, because e is a limit on labF's input, not
// on its result.
double labInvf(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116 * ft - 16) / kappa;
}

double yFromLstar(double lstar)
{
    // For example, tone 50 gives 66 / 116 = 0.569, whose cube is 0.1842, so the luminance is about
    // 18.42.
    return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

double linearized(int component)
{
    const double n = component / 255.0;
    return n <= 0.040449936 ? n / 12.92 * 100.0 : std::pow((n + 0.055) / 1.055, 2.4) * 100.0;
}

// Leaves the 0 to 255 result fractional, since bisectToLimit needs to know on which side of a
// rounding step a value lies.
double trueDelinearized(double linear)
{
    const double n = linear / 100.0;
    const double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    return d * 255.0;
}

int delinearized(double linear)
{
    // Halves round up, as the reference does.
    return std::clamp(int(std::floor(trueDelinearized(linear) + 0.5)), 0, 255);
}

// Alpha is forced to FF, so even black is nonzero. That lets findResultByJ use 0 to mean that it
// found nothing.
std::uint32_t argbFromRgb(int r, int g, int b)
{
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

std::uint32_t argbFromLinrgb(const Vec3 &l)
{
    return argbFromRgb(delinearized(l[0]), delinearized(l[1]), delinearized(l[2]));
}

// Builds a grey from tone alone: tone 50 has luminance 18.42, which encodes to about 118.9 and
// rounds to 119 in each channel. Tones below 0 or above 100 end as black or white through the
// clamp.
std::uint32_t argbFromLstar(double lstar)
{
    const int c = delinearized(yFromLstar(lstar));
    return argbFromRgb(c, c, c);
}

// fmod keeps the sign of its input, so negative results are lifted by a turn: -30 becomes 330.
double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Adding four full turns first keeps fmod's input positive for the small negative differences the
// solver produces.
double sanitizeRadians(double angle)
{
    return std::fmod(angle + M_PI * 8, M_PI * 2);
}

// The standard viewing conditions: D65, a mid-grey background, average surround.
struct Viewing
{
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;
    Mat3 scaledDiscountFromLinrgb;
    Mat3 linrgbFromScaledDiscount;

    // The order of the steps matters: fl needs the adapting luminance, and aw needs rgbD, fl and
    // nbb.
    Viewing()
    {
        const double adaptingLuminance = (200.0 / M_PI) * yFromLstar(50.0) / 100.0;
        const double surround = 2.0;
        const Vec3 w = mul(kXyzToCone, kWhiteD65);
        const double f = 0.8 + surround / 10.0;
        // With surround at 2.0, f is 1.0, so the first branch applies and c becomes 0.69.
        c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        nc = f;
        // The gain for each cone channel blends between none (d = 0) and one that maps white to
        // 100 (d = 1).
        rgbD = {d * (100.0 / w[0]) + 1.0 - d, d * (100.0 / w[1]) + 1.0 - d, d * (100.0 / w[2]) + 1.0 - d};
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        n = yFromLstar(50.0) / kWhiteD65[1];
        z = 1.48 + std::sqrt(n);
        nbb = 0.725 / std::pow(n, 0.2);
        ncb = nbb;
        Vec3 rgbA{};
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(fl * rgbD[i] * w[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
        flRoot = std::pow(fl, 0.25);
        // Folds the gains, fl and the division by 100 into one matrix, so that hueOf needs one
        // product before the nonlinear step. Its inverse must come from this same matrix, or
        // solved colours would not measure back to the requested hue.
        Mat3 discount{};
        for (int i = 0; i < 3; ++i)
            discount[i][i] = fl * rgbD[i] / 100.0;
        scaledDiscountFromLinrgb = mul(discount, mul(kXyzToCone, kSrgbToXyz));
        linrgbFromScaledDiscount = inverse(scaledDiscountFromLinrgb);
    }
};

const Viewing &viewing()
{
    static const Viewing v;
    return v;
}

double chromaticAdaptation(double component)
{
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

// Above 400 the quotient turns negative; max makes it 0, because a fractional power of a negative
// number is NaN.
double inverseChromaticAdaptation(double adapted)
{
    const double abs = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * abs / (400.0 - abs));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

void cam16(std::uint32_t argb, double &hue, double &chroma)
{
    const auto &vc = viewing();
    const Vec3 lin{linearized(int((argb >> 16) & 0xFF)), linearized(int((argb >> 8) & 0xFF)),
                   linearized(int(argb & 0xFF))};
    const Vec3 cone = mul(kXyzToCone, mul(kSrgbToXyz, lin));
    Vec3 a3{};
    for (int i = 0; i < 3; ++i) {
        const double d = vc.rgbD[i] * cone[i];
        const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
        a3[i] = signum(d) * 400.0 * af / (af + 27.13);
    }
    const double a = (11.0 * a3[0] + -12.0 * a3[1] + a3[2]) / 11.0;
    const double b = (a3[0] + a3[1] - 2.0 * a3[2]) / 9.0;
    const double u = (20.0 * a3[0] + 20.0 * a3[1] + 21.0 * a3[2]) / 20.0;
    const double p2 = (40.0 * a3[0] + 20.0 * a3[1] + a3[2]) / 20.0;
    const double atanDegrees = std::atan2(b, a) * 180.0 / M_PI;
    hue = atanDegrees < 0 ? atanDegrees + 360.0 : atanDegrees >= 360 ? atanDegrees - 360.0 : atanDegrees;
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * M_PI / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // For black the opponent values and u are all zero; the added 0.305 keeps the division
    // defined, and chroma comes out as 0.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(1.64 - std::pow(0.29, vc.n), 0.73) * std::pow(t, 0.9);
    chroma = alpha * std::sqrt(j / 100.0);
}

double lstarFromArgb(std::uint32_t argb)
{
    const Vec3 lin{linearized(int((argb >> 16) & 0xFF)), linearized(int((argb >> 8) & 0xFF)),
                   linearized(int(argb & 0xFF))};
    const double y = mul(kSrgbToXyz, lin)[1];
    return 116.0 * labF(y / 100.0) - 16.0;
}

// --- The solver: from hue, chroma and tone to the nearest sRGB colour. ---

double hueOf(const Vec3 &linrgb)
{
    // Uses the same opponent formulas as cam16 but returns radians from -pi to pi. Compare these
    // hues through areInCyclicOrder, not with a plain less-than.
    const Vec3 sd = mul(viewing().scaledDiscountFromLinrgb, linrgb);
    const double r = chromaticAdaptation(sd[0]);
    const double g = chromaticAdaptation(sd[1]);
    const double b = chromaticAdaptation(sd[2]);
    return std::atan2((r + g - 2.0 * b) / 9.0, (11.0 * r + -12.0 * g + b) / 11.0);
}

// True when, turning upwards from a, b is met before c. With a = 6.0, b = 0.1 and c = 1.0 the
// distances are about 0.38 and 1.28, so the order holds across the wrap.
bool areInCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

Vec3 setCoordinate(const Vec3 &source, double coordinate, const Vec3 &target, int axis)
{
    // The ends must differ on this axis; bisectToLimit skips axes where they are equal.
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

bool isBounded(double x)
{
    return 0.0 <= x && x <= 100.0;
}

// The vertices of the cube's cut at luminance y, walked edge by edge.
Vec3 nthVertex(double y, int n)
{
    // Edges 0 to 3 vary red, 4 to 7 green and 8 to 11 blue, with the other two channels fixed at 0
    // or 100. For y = 80 and n = 2, red is (80 - 71.52) / 0.2126, about 39.9, giving {39.9, 100,
    // 0}. A vertex of -1s means that this edge is not crossed.
    const double kR = kYFromLinrgb[0], kG = kYFromLinrgb[1], kB = kYFromLinrgb[2];
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    if (n < 4) {
        const double r = (y - coordA * kG - coordB * kB) / kR;
        return isBounded(r) ? Vec3{r, coordA, coordB} : Vec3{-1, -1, -1};
    }
    if (n < 8) {
        const double g = (y - coordB * kR - coordA * kB) / kG;
        return isBounded(g) ? Vec3{coordB, g, coordA} : Vec3{-1, -1, -1};
    }
    const double b = (y - coordA * kR - coordB * kG) / kB;
    return isBounded(b) ? Vec3{coordA, coordB, b} : Vec3{-1, -1, -1};
}

// Narrows an arc of hues to the two neighbouring vertices around targetHue. It needs y strictly
// between 0 and 100, where the cut crosses the edges; solveToArgb handles the extremes beforehand.
void bisectToSegment(double y, double targetHue, Vec3 &left, Vec3 &right)
{
    left = {-1, -1, -1};
    right = left;
    double leftHue = 0, rightHue = 0;
    bool initialized = false, uncut = true;
    for (int n = 0; n < 12; ++n) {
        const Vec3 mid = nthVertex(y, n);
        if (mid[0] < 0)
            continue;
        const double midHue = hueOf(mid);
        if (!initialized) {
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        // While both ends are the same vertex no hue counts as lying between them, so uncut lets
        // the second vertex in unconditionally.
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
}

double criticalPlane(int i)
{
    // The linear value where the 8-bit channel steps from i to i + 1.
    const double n = (i + 0.5) / 255.0;
    // The same curve as linearized, which accepts only whole channel values; the two must stay in
    // step.
    return n <= 0.040449936 ? n / 12.92 * 100.0 : std::pow((n + 0.055) / 1.055, 2.4) * 100.0;
}

Vec3 bisectToLimit(double y, double targetHue)
{
    Vec3 left, right;
    bisectToSegment(y, targetHue, left, right);
    double leftHue = hueOf(left);
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis])
            continue;
        int lPlane, rPlane;
        // The planes are rounded outwards so that they enclose both ends. Encoded ends of 10.2 and
        // 200.7 give planes 9 and 201, which stand for 9.5 and 201.5.
        if (left[axis] < right[axis]) {
            lPlane = int(std::floor(trueDelinearized(left[axis]) - 0.5));
            rPlane = int(std::ceil(trueDelinearized(right[axis]) - 0.5));
        } else {
            lPlane = int(std::ceil(trueDelinearized(left[axis]) - 0.5));
            rPlane = int(std::floor(trueDelinearized(right[axis]) - 0.5));
        }
        // The planes span at most -1 to 255, and eight halvings bring 256 down to 1.
        for (int i = 0; i < 8; ++i) {
            if (std::abs(rPlane - lPlane) <= 1)
                break;
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            // Both ends have luminance y, and so does each point on the line between them, so the
            // search changes hue without moving the tone.
            const Vec3 mid = setCoordinate(left, criticalPlane(mPlane), right, axis);
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                // leftHue must follow left, as it carries over to the next axis as well.
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

std::uint32_t findResultByJ(double hueRadians, double chroma, double y)
{
    const auto &vc = viewing();
    // A starting guess only: y = 18.42 gives about 47.2, and the rounds below correct it.
    double j = std::sqrt(y) * 11.0;
    const double tInnerCoeff = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // Guards the division when j is 0; zero chroma needs no scaling.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 scaled{inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                          inverseChromaticAdaptation(bA)};
        const Vec3 linrgb = mul(vc.linrgbFromScaledDiscount, scaled);
        // A negative channel lies outside the cube, so this chroma can't be shown and the caller
        // falls back to the boundary.
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return 0;
        const double fnj = kYFromLinrgb[0] * linrgb[0] + kYFromLinrgb[1] * linrgb[1] + kYFromLinrgb[2] * linrgb[2];
        if (fnj <= 0)
            return 0;
        // The fifth round accepts whatever error is left. The limit of 100.01 tolerates rounding
        // noise, which delinearized then clamps.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return 0;
            return argbFromLinrgb(linrgb);
        }
        // Newton's step on j: fnj grows with j squared.
        j = j - (fnj - y) * j / (2 * fnj);
    }
    return 0;
}

std::uint32_t solveToArgb(double hueDegrees, double chroma, double lstar)
{
    // Almost no chroma, or a tone at either end, leaves only a grey, and the hue is ignored.
    if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999)
        return argbFromLstar(lstar);
    const double hueRadians = sanitizeDegrees(hueDegrees) / 180.0 * M_PI;
    const double y = yFromLstar(lstar);
    if (const std::uint32_t exact = findResultByJ(hueRadians, chroma, y))
        return exact;
    // The requested chroma is out of reach here, so it is dropped in favour of the boundary colour
    // with this hue and luminance.
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

} // namespace

HctColor HctColor::fromArgb(std::uint32_t argb)
{
    // Alpha plays no part in the measurements, but argb is stored as given.
    HctColor c;
    cam16(argb, c._hue, c._chroma);
    c._tone = lstarFromArgb(argb);
    c._argb = argb;
    return c;
}

HctColor HctColor::from(double hue, double chroma, double tone)
{
    // Measures the solved colour again, so the getters describe the rounded 8-bit result. Chroma
    // may be lower than requested, and hue and tone may differ slightly.
    return fromArgb(solveToArgb(hue, chroma, tone));
}

} // namespace tavrio
