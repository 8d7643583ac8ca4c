#include "app/service/theme/desktop_theme_presets.h"

namespace tavrio {

namespace {

constexpr ArgbColor c(std::uint32_t argb)
{
    return ArgbColor::fromArgb(argb);
}

// Written out whole (exact alpha bytes), not converted from a mobile preset.
const DesktopThemePalette kTealWorkbenchLight{
    c(0xFFF5F7FA) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFEEF3F7) /* surfaceSoft */,
    c(0xFFEFF1F4) /* surfaceHover */,
    c(0xFFE7F4F1) /* surfacePressed */,
    c(0xFF17202B) /* text */,
    c(0xFF637083) /* muted */,
    c(0xFF98A2B3) /* faint */,
    c(0x1F182639) /* line */,
    c(0x24182639) /* popupShadow */,
    c(0xFF16897A) /* primary */,
    c(0xFF0F6D61) /* primaryStrong */,
    c(0x1F16897A) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF3478D4) /* blue */,
    c(0x213478D4) /* blueSoft */,
    c(0xFFB47916) /* amber */,
    c(0x24B47916) /* amberSoft */,
    c(0xFF7259B7) /* violet */,
    c(0x217259B7) /* violetSoft */,
    c(0xFFC95B68) /* rose */,
    c(0x21C95B68) /* roseSoft */,
    c(0xFFC24141) /* danger */,
    c(0x1FC24141) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const DesktopThemePalette kGraphiteLight{
    c(0xFFF4F6F8) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFE9EEF2) /* surfaceSoft */,
    c(0xFFF0F3F6) /* surfaceHover */,
    c(0xFFDDE5EA) /* surfacePressed */,
    c(0xFF17212A) /* text */,
    c(0xFF61707C) /* muted */,
    c(0xFF95A2AD) /* faint */,
    c(0x2132475A) /* line */,
    c(0x2432475A) /* popupShadow */,
    c(0xFF516D7A) /* primary */,
    c(0xFF3D5562) /* primaryStrong */,
    c(0x1F516D7A) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF466F9E) /* blue */,
    c(0x1F466F9E) /* blueSoft */,
    c(0xFF9A783E) /* amber */,
    c(0x249A783E) /* amberSoft */,
    c(0xFF746891) /* violet */,
    c(0x21746891) /* violetSoft */,
    c(0xFFA15C67) /* rose */,
    c(0x21A15C67) /* roseSoft */,
    c(0xFFB94B4B) /* danger */,
    c(0x1FB94B4B) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const DesktopThemePalette kOceanLight{
    c(0xFFF4F8FD) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFE8F1FA) /* surfaceSoft */,
    c(0xFFF7FBFF) /* surfaceHover */,
    c(0xFFDDECF8) /* surfacePressed */,
    c(0xFF162231) /* text */,
    c(0xFF607287) /* muted */,
    c(0xFF95A5B6) /* faint */,
    c(0x211C5286) /* line */,
    c(0x241C5286) /* popupShadow */,
    c(0xFF2F7ED8) /* primary */,
    c(0xFF2366B6) /* primaryStrong */,
    c(0x242F7ED8) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF3293E6) /* blue */,
    c(0x213293E6) /* blueSoft */,
    c(0xFFA87831) /* amber */,
    c(0x24A87831) /* amberSoft */,
    c(0xFF7163A5) /* violet */,
    c(0x217163A5) /* violetSoft */,
    c(0xFFA85469) /* rose */,
    c(0x21A85469) /* roseSoft */,
    c(0xFFBF3F3F) /* danger */,
    c(0x1FBF3F3F) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const DesktopThemePalette kForestLight{
    c(0xFFF2F7F4) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFE5F0EB) /* surfaceSoft */,
    c(0xFFF8FBF9) /* surfaceHover */,
    c(0xFFD9ECE5) /* surfacePressed */,
    c(0xFF14241F) /* text */,
    c(0xFF60756D) /* muted */,
    c(0xFF91A59D) /* faint */,
    c(0x21153F35) /* line */,
    c(0x24153F35) /* popupShadow */,
    c(0xFF1F6D5F) /* primary */,
    c(0xFF175648) /* primaryStrong */,
    c(0x211F6D5F) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF3B6F95) /* blue */,
    c(0x1F3B6F95) /* blueSoft */,
    c(0xFFAA7A2B) /* amber */,
    c(0x24AA7A2B) /* amberSoft */,
    c(0xFF77609D) /* violet */,
    c(0x2177609D) /* violetSoft */,
    c(0xFFA65064) /* rose */,
    c(0x21A65064) /* roseSoft */,
    c(0xFFBD4242) /* danger */,
    c(0x1FBD4242) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const DesktopThemePalette kAmberLight{
    c(0xFFFAF6EA) /* bg */,
    c(0xFFFFFCF5) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFF2EAD8) /* surfaceSoft */,
    c(0xFFFFF9EF) /* surfaceHover */,
    c(0xFFEBDDBD) /* surfacePressed */,
    c(0xFF2B2117) /* text */,
    c(0xFF7B6A56) /* muted */,
    c(0xFFAD9D88) /* faint */,
    c(0x21593712) /* line */,
    c(0x24593712) /* popupShadow */,
    c(0xFFA96022) /* primary */,
    c(0xFF884A19) /* primaryStrong */,
    c(0x24A96022) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF4F778E) /* blue */,
    c(0x1F4F778E) /* blueSoft */,
    c(0xFFB8761F) /* amber */,
    c(0x26B8761F) /* amberSoft */,
    c(0xFF7A639A) /* violet */,
    c(0x217A639A) /* violetSoft */,
    c(0xFFAD5D61) /* rose */,
    c(0x21AD5D61) /* roseSoft */,
    c(0xFFC44838) /* danger */,
    c(0x1FC44838) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};
const DesktopThemePalette kVioletLight{
    c(0xFFF7F5FB) /* bg */,
    c(0xFFFFFFFF) /* surface */,
    c(0xFFFFFFFF) /* surfaceRaised */,
    c(0xFFEEEAF5) /* surfaceSoft */,
    c(0xFFFBF9FD) /* surfaceHover */,
    c(0xFFE5DEF0) /* surfacePressed */,
    c(0xFF211D2A) /* text */,
    c(0xFF696078) /* muted */,
    c(0xFF9D95AA) /* faint */,
    c(0x212E2447) /* line */,
    c(0x242E2447) /* popupShadow */,
    c(0xFF67579A) /* primary */,
    c(0xFF50427C) /* primaryStrong */,
    c(0x2167579A) /* primarySoft */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFF4F7691) /* blue */,
    c(0x1F4F7691) /* blueSoft */,
    c(0xFFA77939) /* amber */,
    c(0x24A77939) /* amberSoft */,
    c(0xFF7C61A8) /* violet */,
    c(0x217C61A8) /* violetSoft */,
    c(0xFFA55773) /* rose */,
    c(0x21A55773) /* roseSoft */,
    c(0xFFBD4650) /* danger */,
    c(0x1FBD4650) /* dangerSoft */,
    c(0xFFFFFFFF) /* onDanger */};

const DesktopThemePalette kTealWorkbenchDark{
    c(0xFF111315) /* bg */,
    c(0xFF181A1E) /* surface */,
    c(0xFF23262B) /* surfaceRaised */,
    c(0xFF202329) /* surfaceSoft */,
    c(0xFF1D2025) /* surfaceHover */,
    c(0xFF17332F) /* surfacePressed */,
    c(0xFFF2F6FA) /* text */,
    c(0xFFA6AFBA) /* muted */,
    c(0xFF737D8A) /* faint */,
    c(0x1CE2E8F0) /* line */,
    c(0x8A000000) /* popupShadow */,
    c(0xFF6ED7C7) /* primary */,
    c(0xFFA7F1E5) /* primaryStrong */,
    c(0x2E6ED7C7) /* primarySoft */,
    c(0xFF062622) /* onPrimary */,
    c(0xFF80B8F2) /* blue */,
    c(0x2980B8F2) /* blueSoft */,
    c(0xFFE3BB70) /* amber */,
    c(0x29E3BB70) /* amberSoft */,
    c(0xFFB5A6EC) /* violet */,
    c(0x24B5A6EC) /* violetSoft */,
    c(0xFFEF9FB0) /* rose */,
    c(0x24EF9FB0) /* roseSoft */,
    c(0xFFFF8585) /* danger */,
    c(0x26FF8585) /* dangerSoft */,
    c(0xFF300707) /* onDanger */};
const DesktopThemePalette kGraphiteDark{
    c(0xFF151A1F) /* bg */,
    c(0xFF1D2329) /* surface */,
    c(0xFF252C33) /* surfaceRaised */,
    c(0xFF283039) /* surfaceSoft */,
    c(0xFF222A31) /* surfaceHover */,
    c(0xFF303A43) /* surfacePressed */,
    c(0xFFEFF4F7) /* text */,
    c(0xFFA8B4BD) /* muted */,
    c(0xFF77848E) /* faint */,
    c(0x1FEAF2F8) /* line */,
    c(0x8A000000) /* popupShadow */,
    c(0xFFA7C4D1) /* primary */,
    c(0xFFD0E6EF) /* primaryStrong */,
    c(0x29A7C4D1) /* primarySoft */,
    c(0xFF10242D) /* onPrimary */,
    c(0xFF9FC4EC) /* blue */,
    c(0x299FC4EC) /* blueSoft */,
    c(0xFFE0BF7E) /* amber */,
    c(0x29E0BF7E) /* amberSoft */,
    c(0xFFC3B5E8) /* violet */,
    c(0x24C3B5E8) /* violetSoft */,
    c(0xFFEAA1AD) /* rose */,
    c(0x24EAA1AD) /* roseSoft */,
    c(0xFFFF8E8E) /* danger */,
    c(0x26FF8E8E) /* dangerSoft */,
    c(0xFF2A0606) /* onDanger */};
const DesktopThemePalette kOceanDark{
    c(0xFF101419) /* bg */,
    c(0xFF181D24) /* surface */,
    c(0xFF232A34) /* surfaceRaised */,
    c(0xFF202833) /* surfaceSoft */,
    c(0xFF1D2430) /* surfaceHover */,
    c(0xFF17304A) /* surfacePressed */,
    c(0xFFF2F6FA) /* text */,
    c(0xFFA8B3C0) /* muted */,
    c(0xFF718092) /* faint */,
    c(0x1FE2ECF7) /* line */,
    c(0x8A000000) /* popupShadow */,
    c(0xFF6EADF5) /* primary */,
    c(0xFFA9D3FF) /* primaryStrong */,
    c(0x2E6EADF5) /* primarySoft */,
    c(0xFF071B31) /* onPrimary */,
    c(0xFF79C7EA) /* blue */,
    c(0x2979C7EA) /* blueSoft */,
    c(0xFFD8B46F) /* amber */,
    c(0x26D8B46F) /* amberSoft */,
    c(0xFFB6A5E8) /* violet */,
    c(0x24B6A5E8) /* violetSoft */,
    c(0xFFE29AAF) /* rose */,
    c(0x24E29AAF) /* roseSoft */,
    c(0xFFFF8585) /* danger */,
    c(0x26FF8585) /* dangerSoft */,
    c(0xFF300707) /* onDanger */};
const DesktopThemePalette kForestDark{
    c(0xFF14211D) /* bg */,
    c(0xFF1D2B26) /* surface */,
    c(0xFF24342E) /* surfaceRaised */,
    c(0xFF293A34) /* surfaceSoft */,
    c(0xFF22312C) /* surfaceHover */,
    c(0xFF183D35) /* surfacePressed */,
    c(0xFFEFF8F4) /* text */,
    c(0xFFA8BEB6) /* muted */,
    c(0xFF729087) /* faint */,
    c(0x21E8FAF3) /* line */,
    c(0x8A000000) /* popupShadow */,
    c(0xFF7FD8C5) /* primary */,
    c(0xFFB4F0E2) /* primaryStrong */,
    c(0x297FD8C5) /* primarySoft */,
    c(0xFF0E2B25) /* onPrimary */,
    c(0xFF94C4E3) /* blue */,
    c(0x2994C4E3) /* blueSoft */,
    c(0xFFE3BD75) /* amber */,
    c(0x2BE3BD75) /* amberSoft */,
    c(0xFFC5B0EE) /* violet */,
    c(0x29C5B0EE) /* violetSoft */,
    c(0xFFEE9FAD) /* rose */,
    c(0x29EE9FAD) /* roseSoft */,
    c(0xFFFF8D8D) /* danger */,
    c(0x26FF8D8D) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const DesktopThemePalette kAmberDark{
    c(0xFF241A12) /* bg */,
    c(0xFF2D2218) /* surface */,
    c(0xFF362A1D) /* surfaceRaised */,
    c(0xFF3A2D1F) /* surfaceSoft */,
    c(0xFF33271B) /* surfaceHover */,
    c(0xFF463018) /* surfacePressed */,
    c(0xFFFBF0E3) /* text */,
    c(0xFFC7B49B) /* muted */,
    c(0xFF907D63) /* faint */,
    c(0x21FFEEDA) /* line */,
    c(0x8A000000) /* popupShadow */,
    c(0xFFF0AC61) /* primary */,
    c(0xFFF8CC93) /* primaryStrong */,
    c(0x29F0AC61) /* primarySoft */,
    c(0xFF351B05) /* onPrimary */,
    c(0xFF9BC9DF) /* blue */,
    c(0x299BC9DF) /* blueSoft */,
    c(0xFFF0BD6A) /* amber */,
    c(0x2EF0BD6A) /* amberSoft */,
    c(0xFFC8B1EC) /* violet */,
    c(0x29C8B1EC) /* violetSoft */,
    c(0xFFEEA2AA) /* rose */,
    c(0x29EEA2AA) /* roseSoft */,
    c(0xFFFF8F7F) /* danger */,
    c(0x29FF8F7F) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};
const DesktopThemePalette kVioletDark{
    c(0xFF1E1B29) /* bg */,
    c(0xFF272332) /* surface */,
    c(0xFF2F2A3D) /* surfaceRaised */,
    c(0xFF332E42) /* surfaceSoft */,
    c(0xFF2C2838) /* surfaceHover */,
    c(0xFF3B3150) /* surfacePressed */,
    c(0xFFF5F0FB) /* text */,
    c(0xFFB8ADC8) /* muted */,
    c(0xFF80748F) /* faint */,
    c(0x21F5EEFF) /* line */,
    c(0x8A000000) /* popupShadow */,
    c(0xFFC1B0F4) /* primary */,
    c(0xFFDDD1FF) /* primaryStrong */,
    c(0x29C1B0F4) /* primarySoft */,
    c(0xFF241740) /* onPrimary */,
    c(0xFF98C6DF) /* blue */,
    c(0x2998C6DF) /* blueSoft */,
    c(0xFFE0B977) /* amber */,
    c(0x2BE0B977) /* amberSoft */,
    c(0xFFC7AEF5) /* violet */,
    c(0x29C7AEF5) /* violetSoft */,
    c(0xFFEEA0BC) /* rose */,
    c(0x29EEA0BC) /* roseSoft */,
    c(0xFFFF8B94) /* danger */,
    c(0x26FF8B94) /* dangerSoft */,
    c(0xFF2A0505) /* onDanger */};

DesktopThemePreset preset(const char *id, const char *title, const char *description, const DesktopThemePalette &light,
                          const DesktopThemePalette &dark)
{
    return {QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(description), light, dark};
}

} // namespace

DesktopThemePalette DesktopThemePalette::lerp(const DesktopThemePalette &other, double t) const
{
    DesktopThemePalette out;
#define TAVRIO_LERP_ROLE(name) out.name = ArgbColor::lerp(name, other.name, t);
    TAVRIO_DESKTOP_PALETTE_ROLES(TAVRIO_LERP_ROLE)
#undef TAVRIO_LERP_ROLE
    return out;
}

DesktopThemePalette DesktopThemePresets::fromMobilePalette(const MobileThemePalette &m, bool dark)
{
    DesktopThemePalette d;
#define TAVRIO_COPY_ROLE(name) d.name = m.name;
    TAVRIO_MOBILE_PALETTE_ROLES(TAVRIO_COPY_ROLE)
#undef TAVRIO_COPY_ROLE
    d.surfacePressed = ArgbColor::lerp(m.surfaceSoft, m.primarySoft, dark ? 0.32 : 0.22);
    d.popupShadow = dark ? c(0x8A000000) : m.line.withOpacity(0.16);
    return d;
}

DesktopThemePreset DesktopThemePresets::fromMobilePreset(const MobileThemePreset &mobile, const QString &title,
                                                         const QString &description)
{
    return {mobile.id, title.isEmpty() ? mobile.title : title, description.isEmpty() ? mobile.description : description,
            fromMobilePalette(mobile.light, false), fromMobilePalette(mobile.dark, true)};
}

const DesktopThemePreset &DesktopThemePresets::defaultPreset()
{
    static const DesktopThemePreset classic = fromMobilePreset(
        MobileThemePresets::resolve(QStringLiteral("classic")), QStringLiteral("默认"),
        QStringLiteral("清爽的蓝色强调，适合日常工作与阅读。"));
    return classic;
}

const DesktopThemePreset &DesktopThemePresets::tealWorkbench()
{
    static const DesktopThemePreset teal = preset("teal_workbench", "松石微光", "柔和的青绿色强调，安静、专注且不抢眼。",
                                                  kTealWorkbenchLight, kTealWorkbenchDark);
    return teal;
}

const QList<DesktopThemePreset> &DesktopThemePresets::all()
{
    static const QList<DesktopThemePreset> list = [] {
        QList<DesktopThemePreset> out{defaultPreset(), tealWorkbench()};
        for (const auto &mobile : MobileThemePresets::presets()) {
            if (mobile.id != QLatin1String("classic") && mobile.id != QLatin1String("custom"))
                out << fromMobilePreset(mobile);
        }
        return out;
    }();
    return list;
}

const QList<DesktopThemePreset> &DesktopThemePresets::legacyPresets()
{
    static const QList<DesktopThemePreset> list{
        preset("graphite", "中性石墨", "低饱和灰蓝，适合长时间办公。", kGraphiteLight, kGraphiteDark),
        preset("ocean", "蓝色专业", "清晰冷静的蓝色主调，适合文档和协作。", kOceanLight, kOceanDark),
        preset("forest", "青绿工作台", "沉稳青绿主色，兼顾科技感和阅读舒适度。", kForestLight, kForestDark),
        preset("amber", "暖金", "温和暖金主色，适合任务和行动入口。", kAmberLight, kAmberDark),
        preset("violet", "紫色辅助", "低饱和紫灰主色，适合夜间整理和创作。", kVioletLight, kVioletDark),
    };
    return list;
}

const DesktopThemePreset &DesktopThemePresets::resolve(const QString &id)
{
    for (const auto *list : {&all(), &legacyPresets()}) {
        for (const auto &p : *list) {
            if (p.id == id)
                return p;
        }
    }
    return defaultPreset();
}

} // namespace tavrio
