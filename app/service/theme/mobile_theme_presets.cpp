#include "app/service/theme/mobile_theme_presets.h"

#include "base/json_util.h"

#include <QRegularExpression>

namespace tavrio {

namespace {

constexpr ArgbColor c(std::uint32_t argb)
{
    return ArgbColor::fromArgb(argb);
}

constexpr ArgbColor t(std::uint32_t rgb, double opacity)
{
    return ArgbColor::translucent(rgb, opacity);
}

// Transcribed from the design's colour tables: translucent entries are an
// opaque colour at an opacity.
const MobileThemePalette kClassicLight{
    c(0xFFF7F8FA) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFEFF2F5) /* surfaceSoft */,
    c(0xFFFAFBFC) /* surfaceHover */,
    c(0xFF162232) /* text */,
    c(0xFF5F6B7A) /* muted */,
    c(0xFF9AA4B2) /* faint */,
    t(0x233042, 0.12) /* line */,
    c(0xFF2F7ED8) /* primary */,
    c(0xFF2366B6) /* primaryStrong */,
    t(0x2F7ED8, 0.14) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF3293E6) /* blue */,
    t(0x3293E6, 0.13) /* blueSoft */,
    c(0xFFA87831) /* amber */,
    t(0xA87831, 0.14) /* amberSoft */,
    c(0xFF7163A5) /* violet */,
    t(0x7163A5, 0.13) /* violetSoft */,
    c(0xFFA85469) /* rose */,
    t(0xA85469, 0.13) /* roseSoft */,
    c(0xFFBF3F3F) /* danger */,
    t(0xBF3F3F, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kAzureLight{
    c(0xFFF4F9FF) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFE8F3FC) /* surfaceSoft */,
    c(0xFFF8FBFF) /* surfaceHover */,
    c(0xFF162231) /* text */,
    c(0xFF607287) /* muted */,
    c(0xFF95A5B6) /* faint */,
    t(0x1C5286, 0.13) /* line */,
    c(0xFF2F7ED8) /* primary */,
    c(0xFF2366B6) /* primaryStrong */,
    t(0x2F7ED8, 0.14) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF3293E6) /* blue */,
    t(0x3293E6, 0.13) /* blueSoft */,
    c(0xFFA87831) /* amber */,
    t(0xA87831, 0.14) /* amberSoft */,
    c(0xFF7163A5) /* violet */,
    t(0x7163A5, 0.13) /* violetSoft */,
    c(0xFFA85469) /* rose */,
    t(0xA85469, 0.13) /* roseSoft */,
    c(0xFFBF3F3F) /* danger */,
    t(0xBF3F3F, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kSeaLight{
    c(0xFFF4F8F8) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFE8F1F1) /* surfaceSoft */,
    c(0xFFF8FBFB) /* surfaceHover */,
    c(0xFF132324) /* text */,
    c(0xFF617678) /* muted */,
    c(0xFF96A7A8) /* faint */,
    t(0x123439, 0.13) /* line */,
    c(0xFF1E6F7E) /* primary */,
    c(0xFF155969) /* primaryStrong */,
    t(0x1E6F7E, 0.13) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF356FB4) /* blue */,
    t(0x356FB4, 0.12) /* blueSoft */,
    c(0xFFAA7028) /* amber */,
    t(0xAA7028, 0.14) /* amberSoft */,
    c(0xFF7460A8) /* violet */,
    t(0x7460A8, 0.13) /* violetSoft */,
    c(0xFFA94F69) /* rose */,
    t(0xA94F69, 0.13) /* roseSoft */,
    c(0xFFC23D3D) /* danger */,
    t(0xC23D3D, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kGlacierLight{
    c(0xFFF5F8FB) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFE9F0F6) /* surfaceSoft */,
    c(0xFFF9FBFD) /* surfaceHover */,
    c(0xFF17212B) /* text */,
    c(0xFF637384) /* muted */,
    c(0xFF98A7B5) /* faint */,
    t(0x22384E, 0.13) /* line */,
    c(0xFF416D9C) /* primary */,
    c(0xFF31557D) /* primaryStrong */,
    t(0x416D9C, 0.13) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF2F75A8) /* blue */,
    t(0x2F75A8, 0.12) /* blueSoft */,
    c(0xFFA57936) /* amber */,
    t(0xA57936, 0.14) /* amberSoft */,
    c(0xFF7467A7) /* violet */,
    t(0x7467A7, 0.13) /* violetSoft */,
    c(0xFFA65769) /* rose */,
    t(0xA65769, 0.13) /* roseSoft */,
    c(0xFFBE4343) /* danger */,
    t(0xBE4343, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kJadeLight{
    c(0xFFF2F7F4) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFE5F0EB) /* surfaceSoft */,
    c(0xFFF8FBF9) /* surfaceHover */,
    c(0xFF14241F) /* text */,
    c(0xFF60756D) /* muted */,
    c(0xFF91A59D) /* faint */,
    t(0x153F35, 0.13) /* line */,
    c(0xFF1F6D5F) /* primary */,
    c(0xFF175648) /* primaryStrong */,
    t(0x1F6D5F, 0.13) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF3B6F95) /* blue */,
    t(0x3B6F95, 0.12) /* blueSoft */,
    c(0xFFAA7A2B) /* amber */,
    t(0xAA7A2B, 0.14) /* amberSoft */,
    c(0xFF77609D) /* violet */,
    t(0x77609D, 0.13) /* violetSoft */,
    c(0xFFA65064) /* rose */,
    t(0xA65064, 0.13) /* roseSoft */,
    c(0xFFBD4242) /* danger */,
    t(0xBD4242, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kButterLight{
    c(0xFFFBF8E9) /* bg */,
    c(0xFFFFFDF4) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFF3EDCF) /* surfaceSoft */,
    c(0xFFFFFBEA) /* surfaceHover */,
    c(0xFF282414) /* text */,
    c(0xFF776F54) /* muted */,
    c(0xFFAAA17E) /* faint */,
    t(0x584D18, 0.14) /* line */,
    c(0xFF7A6A1E) /* primary */,
    c(0xFF5F5115) /* primaryStrong */,
    t(0x7A6A1E, 0.14) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF4F728C) /* blue */,
    t(0x4F728C, 0.13) /* blueSoft */,
    c(0xFFA77B1F) /* amber */,
    t(0xA77B1F, 0.15) /* amberSoft */,
    c(0xFF746398) /* violet */,
    t(0x746398, 0.13) /* violetSoft */,
    c(0xFFA75C67) /* rose */,
    t(0xA75C67, 0.13) /* roseSoft */,
    c(0xFFB94B3E) /* danger */,
    t(0xB94B3E, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kMossLight{
    c(0xFFF5F7F1) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFEDF1E8) /* surfaceSoft */,
    c(0xFFFAFBF7) /* surfaceHover */,
    c(0xFF1E241C) /* text */,
    c(0xFF687362) /* muted */,
    c(0xFF9BA394) /* faint */,
    t(0x2A3A23, 0.13) /* line */,
    c(0xFF5D7550) /* primary */,
    c(0xFF465D3C) /* primaryStrong */,
    t(0x5D7550, 0.14) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF52778A) /* blue */,
    t(0x52778A, 0.13) /* blueSoft */,
    c(0xFF9D783A) /* amber */,
    t(0x9D783A, 0.14) /* amberSoft */,
    c(0xFF706491) /* violet */,
    t(0x706491, 0.13) /* violetSoft */,
    c(0xFFA35C6B) /* rose */,
    t(0xA35C6B, 0.13) /* roseSoft */,
    c(0xFFB94646) /* danger */,
    t(0xB94646, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kBerryLight{
    c(0xFFF8F4F6) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFF0E8ED) /* surfaceSoft */,
    c(0xFFFBF8FA) /* surfaceHover */,
    c(0xFF261B22) /* text */,
    c(0xFF75616B) /* muted */,
    c(0xFFA8979F) /* faint */,
    t(0x462435, 0.13) /* line */,
    c(0xFF8A4F69) /* primary */,
    c(0xFF6D3B51) /* primaryStrong */,
    t(0x8A4F69, 0.14) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF4E778B) /* blue */,
    t(0x4E778B, 0.13) /* blueSoft */,
    c(0xFFA7793A) /* amber */,
    t(0xA7793A, 0.14) /* amberSoft */,
    c(0xFF7960A4) /* violet */,
    t(0x7960A4, 0.13) /* violetSoft */,
    c(0xFFAA506D) /* rose */,
    t(0xAA506D, 0.14) /* roseSoft */,
    c(0xFFBD454F) /* danger */,
    t(0xBD454F, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kCoralLight{
    c(0xFFFBF5F2) /* bg */,
    c(0xFFFFFDFB) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFF4E8E3) /* surfaceSoft */,
    c(0xFFFFF9F6) /* surfaceHover */,
    c(0xFF2A1E1B) /* text */,
    c(0xFF7A675F) /* muted */,
    c(0xFFAB9A93) /* faint */,
    t(0x542D22, 0.13) /* line */,
    c(0xFF9A5A4A) /* primary */,
    c(0xFF7B4638) /* primaryStrong */,
    t(0x9A5A4A, 0.13) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF4F7788) /* blue */,
    t(0x4F7788, 0.12) /* blueSoft */,
    c(0xFFA77732) /* amber */,
    t(0xA77732, 0.14) /* amberSoft */,
    c(0xFF7C629D) /* violet */,
    t(0x7C629D, 0.13) /* violetSoft */,
    c(0xFFAF5961) /* rose */,
    t(0xAF5961, 0.13) /* roseSoft */,
    c(0xFFC2473E) /* danger */,
    t(0xC2473E, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kIrisLight{
    c(0xFFF7F5FB) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFEEEAF5) /* surfaceSoft */,
    c(0xFFFBF9FD) /* surfaceHover */,
    c(0xFF211D2A) /* text */,
    c(0xFF696078) /* muted */,
    c(0xFF9D95AA) /* faint */,
    t(0x2E2447, 0.13) /* line */,
    c(0xFF67579A) /* primary */,
    c(0xFF50427C) /* primaryStrong */,
    t(0x67579A, 0.13) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF4F7691) /* blue */,
    t(0x4F7691, 0.12) /* blueSoft */,
    c(0xFFA77939) /* amber */,
    t(0xA77939, 0.14) /* amberSoft */,
    c(0xFF7C61A8) /* violet */,
    t(0x7C61A8, 0.13) /* violetSoft */,
    c(0xFFA55773) /* rose */,
    t(0xA55773, 0.13) /* roseSoft */,
    c(0xFFBD4650) /* danger */,
    t(0xBD4650, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kCrimsonLight{
    c(0xFFFBF5F6) /* bg */,
    c(0xFFFFFAFA) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFF5E8EB) /* surfaceSoft */,
    c(0xFFFFF8F9) /* surfaceHover */,
    c(0xFF2A1C20) /* text */,
    c(0xFF7A626A) /* muted */,
    c(0xFFAD98A0) /* faint */,
    t(0x5C2330, 0.13) /* line */,
    c(0xFFA23D54) /* primary */,
    c(0xFF803042) /* primaryStrong */,
    t(0xA23D54, 0.13) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF4F7890) /* blue */,
    t(0x4F7890, 0.12) /* blueSoft */,
    c(0xFFA87532) /* amber */,
    t(0xA87532, 0.14) /* amberSoft */,
    c(0xFF7B609E) /* violet */,
    t(0x7B609E, 0.13) /* violetSoft */,
    c(0xFFB84861) /* rose */,
    t(0xB84861, 0.14) /* roseSoft */,
    c(0xFFC73838) /* danger */,
    t(0xC73838, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kEmberLight{
    c(0xFFFBF5EA) /* bg */,
    c(0xFFFFFDF8) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFF5EAD9) /* surfaceSoft */,
    c(0xFFFFF9EF) /* surfaceHover */,
    c(0xFF2B2117) /* text */,
    c(0xFF7B6A56) /* muted */,
    c(0xFFAD9D88) /* faint */,
    t(0x593712, 0.13) /* line */,
    c(0xFFA96022) /* primary */,
    c(0xFF884A19) /* primaryStrong */,
    t(0xA96022, 0.14) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF4F778E) /* blue */,
    t(0x4F778E, 0.12) /* blueSoft */,
    c(0xFFB8761F) /* amber */,
    t(0xB8761F, 0.15) /* amberSoft */,
    c(0xFF7A639A) /* violet */,
    t(0x7A639A, 0.13) /* violetSoft */,
    c(0xFFAD5D61) /* rose */,
    t(0xAD5D61, 0.13) /* roseSoft */,
    c(0xFFC44838) /* danger */,
    t(0xC44838, 0.12) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const MobileThemePalette kMonoLight{
    c(0xFFF6F6F6) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFECECEE) /* surfaceSoft */,
    c(0xFFF1F1F2) /* surfaceHover */,
    c(0xFF121212) /* text */,
    c(0xFF5F5F63) /* muted */,
    c(0xFF8E8E93) /* faint */,
    t(0x000000, 0.1) /* line */,
    c(0xFF111111) /* primary */,
    c(0xFF000000) /* primaryStrong */,
    t(0x000000, 0.07) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF2F2F33) /* blue */,
    t(0x000000, 0.065) /* blueSoft */,
    c(0xFF4B4B4F) /* amber */,
    t(0x000000, 0.075) /* amberSoft */,
    c(0xFF3F3F44) /* violet */,
    t(0x000000, 0.07) /* violetSoft */,
    c(0xFF242426) /* rose */,
    t(0x000000, 0.07) /* roseSoft */,
    c(0xFF2B2B2E) /* danger */,
    t(0x000000, 0.08) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};

const MobileThemePalette kClassicDark{
    c(0xFF111315) /* bg */,
    c(0xFF181A1E) /* surface */,
    c(0xFF23262B) /* surfaceRaised */,
    c(0xFF202329) /* surfaceSoft */,
    c(0xFF1D2025) /* surfaceHover */,
    c(0xFFF2F6FA) /* text */,
    c(0xFFA6AFBA) /* muted */,
    c(0xFF737D8A) /* faint */,
    t(0xE2E8F0, 0.11) /* line */,
    c(0xFF6EADF5) /* primary */,
    c(0xFFA9D3FF) /* primaryStrong */,
    t(0x6EADF5, 0.18) /* primarySoft */,
    c(0xFF071B31) /* onPrimary */,
    c(0xFF79C7EA) /* blue */,
    t(0x79C7EA, 0.16) /* blueSoft */,
    c(0xFFD8B46F) /* amber */,
    t(0xD8B46F, 0.15) /* amberSoft */,
    c(0xFFB6A5E8) /* violet */,
    t(0xB6A5E8, 0.14) /* violetSoft */,
    c(0xFFE29AAF) /* rose */,
    t(0xE29AAF, 0.14) /* roseSoft */,
    c(0xFFFF8585) /* danger */,
    t(0xFF8585, 0.15) /* dangerSoft */,
    c(0xFF300707) /* onDanger */};
const MobileThemePalette kAzureDark{
    c(0xFF101419) /* bg */,
    c(0xFF181D24) /* surface */,
    c(0xFF232A34) /* surfaceRaised */,
    c(0xFF202833) /* surfaceSoft */,
    c(0xFF1D2430) /* surfaceHover */,
    c(0xFFF2F6FA) /* text */,
    c(0xFFA8B3C0) /* muted */,
    c(0xFF718092) /* faint */,
    t(0xE2ECF7, 0.12) /* line */,
    c(0xFF6EADF5) /* primary */,
    c(0xFFA9D3FF) /* primaryStrong */,
    t(0x6EADF5, 0.18) /* primarySoft */,
    c(0xFF071B31) /* onPrimary */,
    c(0xFF79C7EA) /* blue */,
    t(0x79C7EA, 0.16) /* blueSoft */,
    c(0xFFD8B46F) /* amber */,
    t(0xD8B46F, 0.15) /* amberSoft */,
    c(0xFFB6A5E8) /* violet */,
    t(0xB6A5E8, 0.14) /* violetSoft */,
    c(0xFFE29AAF) /* rose */,
    t(0xE29AAF, 0.14) /* roseSoft */,
    c(0xFFFF8585) /* danger */,
    t(0xFF8585, 0.15) /* dangerSoft */,
    c(0xFF300707) /* onDanger */};
const MobileThemePalette kSeaDark{
    c(0xFF162224) /* bg */,
    c(0xFF1F2B2D) /* surface */,
    c(0xFF263335) /* surfaceRaised */,
    c(0xFF2B3A3D) /* surfaceSoft */,
    c(0xFF253235) /* surfaceHover */,
    c(0xFFEDF6F7) /* text */,
    c(0xFFA6B9BC) /* muted */,
    c(0xFF70868A) /* faint */,
    t(0xEBF9FA, 0.13) /* line */,
    c(0xFF7DD6E3) /* primary */,
    c(0xFFB6EDF3) /* primaryStrong */,
    t(0x7DD6E3, 0.16) /* primarySoft */,
    c(0xFF0C2A2F) /* onPrimary */,
    c(0xFF91BDFF) /* blue */,
    t(0x91BDFF, 0.16) /* blueSoft */,
    c(0xFFE4B675) /* amber */,
    t(0xE4B675, 0.17) /* amberSoft */,
    c(0xFFC7B0FF) /* violet */,
    t(0xC7B0FF, 0.16) /* violetSoft */,
    c(0xFFF0A0B1) /* rose */,
    t(0xF0A0B1, 0.16) /* roseSoft */,
    c(0xFFFF8B8B) /* danger */,
    t(0xFF8B8B, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kGlacierDark{
    c(0xFF171F2A) /* bg */,
    c(0xFF202936) /* surface */,
    c(0xFF273342) /* surfaceRaised */,
    c(0xFF2C3745) /* surfaceSoft */,
    c(0xFF25313E) /* surfaceHover */,
    c(0xFFEEF5FB) /* text */,
    c(0xFFAAB8C6) /* muted */,
    c(0xFF758393) /* faint */,
    t(0xEBF5FF, 0.13) /* line */,
    c(0xFF9CC7F2) /* primary */,
    c(0xFFCBE2FF) /* primaryStrong */,
    t(0x9CC7F2, 0.16) /* primarySoft */,
    c(0xFF10253A) /* onPrimary */,
    c(0xFF8EC4F0) /* blue */,
    t(0x8EC4F0, 0.16) /* blueSoft */,
    c(0xFFDFBB7B) /* amber */,
    t(0xDFBB7B, 0.17) /* amberSoft */,
    c(0xFFC2B5EF) /* violet */,
    t(0xC2B5EF, 0.16) /* violetSoft */,
    c(0xFFEFA1B4) /* rose */,
    t(0xEFA1B4, 0.16) /* roseSoft */,
    c(0xFFFF8B8B) /* danger */,
    t(0xFF8B8B, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kJadeDark{
    c(0xFF14211D) /* bg */,
    c(0xFF1D2B26) /* surface */,
    c(0xFF24342E) /* surfaceRaised */,
    c(0xFF293A34) /* surfaceSoft */,
    c(0xFF22312C) /* surfaceHover */,
    c(0xFFEFF8F4) /* text */,
    c(0xFFA8BEB6) /* muted */,
    c(0xFF729087) /* faint */,
    t(0xE8FAF3, 0.13) /* line */,
    c(0xFF7FD8C5) /* primary */,
    c(0xFFB4F0E2) /* primaryStrong */,
    t(0x7FD8C5, 0.16) /* primarySoft */,
    c(0xFF0E2B25) /* onPrimary */,
    c(0xFF94C4E3) /* blue */,
    t(0x94C4E3, 0.16) /* blueSoft */,
    c(0xFFE3BD75) /* amber */,
    t(0xE3BD75, 0.17) /* amberSoft */,
    c(0xFFC5B0EE) /* violet */,
    t(0xC5B0EE, 0.16) /* violetSoft */,
    c(0xFFEE9FAD) /* rose */,
    t(0xEE9FAD, 0.16) /* roseSoft */,
    c(0xFFFF8D8D) /* danger */,
    t(0xFF8D8D, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kButterDark{
    c(0xFF242113) /* bg */,
    c(0xFF2D2918) /* surface */,
    c(0xFF36311D) /* surfaceRaised */,
    c(0xFF39331F) /* surfaceSoft */,
    c(0xFF332E1B) /* surfaceHover */,
    c(0xFFF7F0CD) /* text */,
    c(0xFFC8BD8E) /* muted */,
    c(0xFF92865D) /* faint */,
    t(0xFFF4C4, 0.14) /* line */,
    c(0xFFEFD96D) /* primary */,
    c(0xFFFFF0A2) /* primaryStrong */,
    t(0xEFD96D, 0.16) /* primarySoft */,
    c(0xFF2B240A) /* onPrimary */,
    c(0xFF9DC6DB) /* blue */,
    t(0x9DC6DB, 0.16) /* blueSoft */,
    c(0xFFF0C36D) /* amber */,
    t(0xF0C36D, 0.18) /* amberSoft */,
    c(0xFFC8B3EF) /* violet */,
    t(0xC8B3EF, 0.16) /* violetSoft */,
    c(0xFFEFA6B0) /* rose */,
    t(0xEFA6B0, 0.16) /* roseSoft */,
    c(0xFFFF927F) /* danger */,
    t(0xFF927F, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kMossDark{
    c(0xFF1A2119) /* bg */,
    c(0xFF232A21) /* surface */,
    c(0xFF2A3327) /* surfaceRaised */,
    c(0xFF2C3429) /* surfaceSoft */,
    c(0xFF273025) /* surfaceHover */,
    c(0xFFEFF5EC) /* text */,
    c(0xFFAFBCAA) /* muted */,
    c(0xFF798573) /* faint */,
    t(0xEFF7EB, 0.13) /* line */,
    c(0xFFB5D39D) /* primary */,
    c(0xFFD4EABE) /* primaryStrong */,
    t(0xB5D39D, 0.16) /* primarySoft */,
    c(0xFF172113) /* onPrimary */,
    c(0xFF9EC9D6) /* blue */,
    t(0x9EC9D6, 0.16) /* blueSoft */,
    c(0xFFE0BD7B) /* amber */,
    t(0xE0BD7B, 0.17) /* amberSoft */,
    c(0xFFC4B2EA) /* violet */,
    t(0xC4B2EA, 0.16) /* violetSoft */,
    c(0xFFEDA4B0) /* rose */,
    t(0xEDA4B0, 0.16) /* roseSoft */,
    c(0xFFFF8D8D) /* danger */,
    t(0xFF8D8D, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kBerryDark{
    c(0xFF22191F) /* bg */,
    c(0xFF2B2128) /* surface */,
    c(0xFF332830) /* surfaceRaised */,
    c(0xFF352A31) /* surfaceSoft */,
    c(0xFF30262D) /* surfaceHover */,
    c(0xFFF8EDF3) /* text */,
    c(0xFFC0ADB7) /* muted */,
    c(0xFF8C7782) /* faint */,
    t(0xFAEBF4, 0.13) /* line */,
    c(0xFFDEA0BD) /* primary */,
    c(0xFFF0C3D7) /* primaryStrong */,
    t(0xDEA0BD, 0.16) /* primarySoft */,
    c(0xFF321523) /* onPrimary */,
    c(0xFF8EC8D6) /* blue */,
    t(0x8EC8D6, 0.16) /* blueSoft */,
    c(0xFFE0B577) /* amber */,
    t(0xE0B577, 0.17) /* amberSoft */,
    c(0xFFC0A3EE) /* violet */,
    t(0xC0A3EE, 0.16) /* violetSoft */,
    c(0xFFEFA1B4) /* rose */,
    t(0xEFA1B4, 0.16) /* roseSoft */,
    c(0xFFFF8B92) /* danger */,
    t(0xFF8B92, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kCoralDark{
    c(0xFF251B18) /* bg */,
    c(0xFF2E231F) /* surface */,
    c(0xFF372A25) /* surfaceRaised */,
    c(0xFF3A2D28) /* surfaceSoft */,
    c(0xFF342722) /* surfaceHover */,
    c(0xFFFBEFEB) /* text */,
    c(0xFFC7B0A8) /* muted */,
    c(0xFF917C75) /* faint */,
    t(0xFFEEE7, 0.13) /* line */,
    c(0xFFE5A08C) /* primary */,
    c(0xFFF4C0B0) /* primaryStrong */,
    t(0xE5A08C, 0.16) /* primarySoft */,
    c(0xFF3B170F) /* onPrimary */,
    c(0xFF98C8D6) /* blue */,
    t(0x98C8D6, 0.16) /* blueSoft */,
    c(0xFFE4BB75) /* amber */,
    t(0xE4BB75, 0.17) /* amberSoft */,
    c(0xFFC7B0EC) /* violet */,
    t(0xC7B0EC, 0.16) /* violetSoft */,
    c(0xFFF0A2AE) /* rose */,
    t(0xF0A2AE, 0.16) /* roseSoft */,
    c(0xFFFF8E82) /* danger */,
    t(0xFF8E82, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kIrisDark{
    c(0xFF1E1B29) /* bg */,
    c(0xFF272332) /* surface */,
    c(0xFF2F2A3D) /* surfaceRaised */,
    c(0xFF332E42) /* surfaceSoft */,
    c(0xFF2C2838) /* surfaceHover */,
    c(0xFFF5F0FB) /* text */,
    c(0xFFB8ADC8) /* muted */,
    c(0xFF80748F) /* faint */,
    t(0xF5EEFF, 0.13) /* line */,
    c(0xFFC1B0F4) /* primary */,
    c(0xFFDDD1FF) /* primaryStrong */,
    t(0xC1B0F4, 0.16) /* primarySoft */,
    c(0xFF241740) /* onPrimary */,
    c(0xFF98C6DF) /* blue */,
    t(0x98C6DF, 0.16) /* blueSoft */,
    c(0xFFE0B977) /* amber */,
    t(0xE0B977, 0.17) /* amberSoft */,
    c(0xFFC7AEF5) /* violet */,
    t(0xC7AEF5, 0.16) /* violetSoft */,
    c(0xFFEEA0BC) /* rose */,
    t(0xEEA0BC, 0.16) /* roseSoft */,
    c(0xFFFF8B94) /* danger */,
    t(0xFF8B94, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kCrimsonDark{
    c(0xFF26191E) /* bg */,
    c(0xFF2F2227) /* surface */,
    c(0xFF392A30) /* surfaceRaised */,
    c(0xFF3C2D33) /* surfaceSoft */,
    c(0xFF35272D) /* surfaceHover */,
    c(0xFFFBEDF0) /* text */,
    c(0xFFC8ADB5) /* muted */,
    c(0xFF927880) /* faint */,
    t(0xFFECF2, 0.13) /* line */,
    c(0xFFEF91A6) /* primary */,
    c(0xFFF8BCC9) /* primaryStrong */,
    t(0xEF91A6, 0.16) /* primarySoft */,
    c(0xFF3B101C) /* onPrimary */,
    c(0xFF98C9DC) /* blue */,
    t(0x98C9DC, 0.16) /* blueSoft */,
    c(0xFFE4B879) /* amber */,
    t(0xE4B879, 0.17) /* amberSoft */,
    c(0xFFC8B0EF) /* violet */,
    t(0xC8B0EF, 0.16) /* violetSoft */,
    c(0xFFF09AAD) /* rose */,
    t(0xF09AAD, 0.16) /* roseSoft */,
    c(0xFFFF8989) /* danger */,
    t(0xFF8989, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kEmberDark{
    c(0xFF241A12) /* bg */,
    c(0xFF2D2218) /* surface */,
    c(0xFF362A1D) /* surfaceRaised */,
    c(0xFF3A2D1F) /* surfaceSoft */,
    c(0xFF33271B) /* surfaceHover */,
    c(0xFFFBF0E3) /* text */,
    c(0xFFC7B49B) /* muted */,
    c(0xFF907D63) /* faint */,
    t(0xFFEFDA, 0.13) /* line */,
    c(0xFFF0AC61) /* primary */,
    c(0xFFF8CC93) /* primaryStrong */,
    t(0xF0AC61, 0.16) /* primarySoft */,
    c(0xFF351B05) /* onPrimary */,
    c(0xFF9BC9DF) /* blue */,
    t(0x9BC9DF, 0.16) /* blueSoft */,
    c(0xFFF0BD6A) /* amber */,
    t(0xF0BD6A, 0.18) /* amberSoft */,
    c(0xFFC8B1EC) /* violet */,
    t(0xC8B1EC, 0.16) /* violetSoft */,
    c(0xFFEEA2AA) /* rose */,
    t(0xEEA2AA, 0.16) /* roseSoft */,
    c(0xFFFF8F7F) /* danger */,
    t(0xFF8F7F, 0.16) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const MobileThemePalette kMonoDark{
    c(0xFF0A0A0B) /* bg */,
    c(0xFF161617) /* surface */,
    c(0xFF1D1D1F) /* surfaceRaised */,
    c(0xFF232326) /* surfaceSoft */,
    c(0xFF1A1A1C) /* surfaceHover */,
    c(0xFFF4F4F5) /* text */,
    c(0xFFB6B6BA) /* muted */,
    c(0xFF7A7A80) /* faint */,
    t(0xFFFFFF, 0.1) /* line */,
    c(0xFFEDEDEF) /* primary */,
    c(0xFFFFFFFF) /* primaryStrong */,
    t(0xFFFFFF, 0.11) /* primarySoft */,
    c(0xFF101012) /* onPrimary */,
    c(0xFFD7D7DA) /* blue */,
    t(0xFFFFFF, 0.095) /* blueSoft */,
    c(0xFFC7C7CB) /* amber */,
    t(0xFFFFFF, 0.095) /* amberSoft */,
    c(0xFFBEBEC3) /* violet */,
    t(0xFFFFFF, 0.09) /* violetSoft */,
    c(0xFFFFFFFF) /* rose */,
    t(0xFFFFFF, 0.1) /* roseSoft */,
    c(0xFFE8E8EA) /* danger */,
    t(0xFFFFFF, 0.12) /* dangerSoft */,
    c(0xFF101012) /* onDanger */};

struct CatalogEntry
{
    const char *id;
    const char *title;
    const char *description;
    const MobileThemePalette *light;
    const MobileThemePalette *dark;
};

// Catalogue order.
const CatalogEntry kCatalog[] = {
    {"classic", "默认配色", "蓝色主色，保留功能语义色", &kClassicLight, &kClassicDark},
    {"mono", "黑白主题", "去除彩色倾向，只保留明暗层级", &kMonoLight, &kMonoDark},
    {"butter", "晨暮柔金", "温润的象牙金底色，搭配湖蓝与琥珀辅助色", &kButterLight, &kButterDark},
    {"sea", "湖光蓝绿", "清爽的蓝绿主色，适合消息和协作场景", &kSeaLight, &kSeaDark},
    {"moss", "松苔自然", "低饱和绿灰，适合长时间阅读和整理", &kMossLight, &kMossDark},
    {"berry", "莓果暖灰", "温和的玫紫主色，搭配蓝绿与琥珀辅助色", &kBerryLight, &kBerryDark},
    {"glacier", "月岩银蓝", "冷静的银蓝底色，适合文档和长列表浏览", &kGlacierLight, &kGlacierDark},
    {"jade", "墨玉青", "深润的青绿色调，兼顾科技感和阅读舒适度", &kJadeLight, &kJadeDark},
    {"coral", "珊瑚暮影", "克制的珊瑚暖调，搭配雾蓝与柔金辅助色", &kCoralLight, &kCoralDark},
    {"iris", "星槿暮紫", "低饱和紫灰主色，适合夜间整理和创作", &kIrisLight, &kIrisDark},
    {"crimson", "赤霞绯红", "红色主调，底色克制，适合重点提醒与聚焦内容", &kCrimsonLight, &kCrimsonDark},
    {"azure", "澄空蔚蓝", "蓝色主调，层级清晰，适合文档浏览和协作场景", &kAzureLight, &kAzureDark},
    {"ember", "橙曜琥珀", "橙色主调，温暖明快，适合任务和行动入口", &kEmberLight, &kEmberDark},
};

const char *const kDisplayOrder[] = {"classic", "azure", "sea",   "glacier", "jade",    "butter", "moss",
                                     "berry",   "coral", "iris",  "crimson", "ember",   "mono"};

MobileThemePreset catalogPreset(const char *id)
{
    for (const auto &entry : kCatalog) {
        if (qstrcmp(entry.id, id) == 0)
            return {QString::fromUtf8(entry.id), QString::fromUtf8(entry.title), QString::fromUtf8(entry.description),
                    *entry.light, *entry.dark};
    }
    Q_UNREACHABLE();
}

const ArgbColor kCustomDanger = c(0xFFC93434);
const ArgbColor kRoseMixColor = c(0xFFB5485C);

} // namespace

const QList<MobileCustomColorField> &MobileThemePresets::customColorFields()
{
    static const QList<MobileCustomColorField> fields{
        {QStringLiteral("primary"), QStringLiteral("主色")}, {QStringLiteral("bg"), QStringLiteral("底色")},
        {QStringLiteral("surface"), QStringLiteral("卡片")}, {QStringLiteral("text"), QStringLiteral("文字")},
        {QStringLiteral("blue"), QStringLiteral("冷色辅助")}, {QStringLiteral("amber"), QStringLiteral("暖色辅助")}};
    return fields;
}

const CustomColors &MobileThemePresets::defaultCustomColors()
{
    static const CustomColors colors{{QStringLiteral("primary"), c(0xFF2F7ED8)}, {QStringLiteral("bg"), c(0xFFF7F8FA)},
                                     {QStringLiteral("surface"), c(0xFFFFFFFF)}, {QStringLiteral("text"), c(0xFF162232)},
                                     {QStringLiteral("blue"), c(0xFF3293E6)},    {QStringLiteral("amber"), c(0xFFA87831)}};
    return colors;
}

const QList<MobileThemePreset> &MobileThemePresets::presets()
{
    static const QList<MobileThemePreset> list = [] {
        QList<MobileThemePreset> out;
        for (const char *id : kDisplayOrder)
            out << catalogPreset(id);
        out << customPreset();
        return out;
    }();
    return list;
}

const MobileThemePreset &MobileThemePresets::resolve(const QString &id)
{
    for (const auto &preset : presets()) {
        if (preset.id == id)
            return preset;
    }
    return presets().first();
}

MobileThemePreset MobileThemePresets::customPreset(const std::optional<CustomColors> &colors)
{
    const MobileThemePalette palette = customPaletteFromColors(colors ? *colors : defaultCustomColors());
    return {QStringLiteral("custom"), QStringLiteral("自定义星盘"), QStringLiteral("自由调整主色、底色、卡片、文字和辅助色"),
            palette, palette};
}

CustomColors MobileThemePresets::normalizeCustomPalette(const CustomColors &colors)
{
    CustomColors out;
    for (const auto &field : customColorFields())
        out.insert(field.key, colors.value(field.key, defaultCustomColors().value(field.key)));
    return out;
}

MobileThemePalette MobileThemePresets::customPaletteFromColors(const CustomColors &colors)
{
    const CustomColors n = normalizeCustomPalette(colors);
    const ArgbColor primary = n.value(QStringLiteral("primary"));
    const ArgbColor bg = n.value(QStringLiteral("bg"));
    const ArgbColor surface = n.value(QStringLiteral("surface"));
    const ArgbColor text = n.value(QStringLiteral("text"));
    const ArgbColor blue = n.value(QStringLiteral("blue"));
    const ArgbColor amber = n.value(QStringLiteral("amber"));
    const ArgbColor violet = ArgbColor::mix(primary, blue, 0.42);
    const ArgbColor rose = ArgbColor::mix(primary, kRoseMixColor, 0.3);
    MobileThemePalette p;
    p.bg = bg;
    p.surface = surface;
    p.surfaceRaised = ArgbColor::mix(surface, bg, 0.86);
    p.surfaceSoft = ArgbColor::mix(surface, bg, 0.42);
    p.surfaceHover = ArgbColor::mix(surface, bg, 0.74);
    p.text = text;
    p.muted = ArgbColor::mix(text, bg, 0.58);
    p.faint = ArgbColor::mix(text, bg, 0.34);
    p.line = text.withOpacity(0.13);
    p.primary = primary;
    p.primaryStrong = ArgbColor::mix(primary, text, 0.76);
    p.primarySoft = primary.withOpacity(0.14);
    p.onPrimary = primary.onColor();
    p.blue = blue;
    p.blueSoft = blue.withOpacity(0.13);
    p.amber = amber;
    p.amberSoft = amber.withOpacity(0.15);
    p.violet = violet;
    p.violetSoft = violet.withOpacity(0.13);
    p.rose = rose;
    p.roseSoft = rose.withOpacity(0.13);
    p.danger = kCustomDanger;
    p.dangerSoft = kCustomDanger.withOpacity(0.12);
    p.onDanger = kCustomDanger.onColor();
    return p;
}

QString MobileThemePresets::encodeCustomPalette(const CustomColors &colors)
{
    const CustomColors n = normalizeCustomPalette(colors);
    base::Json object = base::Json::object();
    for (const auto &field : customColorFields())
        object[base::toStd(field.key)] = base::toStd(n.value(field.key).hex());
    return base::jsonToString(object);
}

ArgbColor MobileThemePresets::parseHexColor(const std::optional<QString> &text, const ArgbColor &fallback)
{
    if (!text)
        return fallback;
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const QString trimmed = text->trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return fallback;
    return ArgbColor::fromArgb(0xFF000000u | trimmed.mid(1).toUInt(nullptr, 16));
}

CustomColors MobileThemePresets::decodeCustomPalette(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return defaultCustomColors();
    try {
        const auto parsed = base::tryParseJson(*text);
        if (!parsed || !parsed->is_object())
            return defaultCustomColors();
        CustomColors out;
        for (const auto &field : customColorFields()) {
            const ArgbColor fallback = defaultCustomColors().value(field.key);
            auto it = parsed->find(base::toStd(field.key));
            std::optional<QString> value;
            if (it != parsed->end())
                value = it->is_string() ? base::fromStd(it->get<std::string>()) : base::fromStd(it->dump());
            out.insert(field.key, parseHexColor(value, fallback));
        }
        return out;
    } catch (const std::exception &) {
        return defaultCustomColors();
    }
}

} // namespace tavrio
