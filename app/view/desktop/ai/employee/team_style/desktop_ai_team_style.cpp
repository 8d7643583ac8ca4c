/*
 * Turns the desktop tokens into the colours, box decorations, text styles and small widgets of the
 * AI team pages. The class holds no state: callers pass the tokens in and get back a value, or a
 * new widget that belongs to the given parent. Accents run through a chain: the text is hashed,
 * the hash is reduced to an index, and the index picks a token colour. Text styles share one local
 * helper, so they differ just in size, weight, colour and line height.
 */
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"

#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/team_style/team_avatar.h"
#include "app/view/desktop/ai/employee/team_style/team_tonal_icon.h"
#include "app/widgets/app/progress_ring.h"

namespace tavrio {

namespace {

// The colour is taken by value, so the caller's token colour keeps its own alpha.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

TextStyle style(const DesktopLayoutTokens &t, int px, QFont::Weight weight, QColor colour, double lineHeight = 0)
{
    TextStyle s;
    s.font = t.font(px, weight);
    // Replaces whatever letter spacing the token font carries, so these styles share the same
    // spacing.
    s.font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    s.color = std::move(colour);
    s.lineHeight = lineHeight;
    return s;
}

} // namespace

QColor DesktopAiTeamStyle::line(const DesktopLayoutTokens &t, double alpha)
{
    return t.neutralLineColor(alpha);
}

QColor DesktopAiTeamStyle::cardSurface(const DesktopLayoutTokens &t)
{
    return t.neutralSurfaceMixColor(0.96);
}

TeamBoxDecoration DesktopAiTeamStyle::softCardDecoration(const DesktopLayoutTokens &t)
{
    // The values fill TeamBoxDecoration in member order: fill, border, radius, bottomBorderOnly.
    // Reordering the struct's members changes what these braces mean.
    return {cardSurface(t), line(t), kRadius, false};
}

TeamBoxDecoration DesktopAiTeamStyle::panelHeaderDecoration(const DesktopLayoutTokens &t)
{
    // The radius is 0 because the bottom-border branch of TeamBoxDecoration::paint fills plain
    // rectangles and does not read it.
    return {t.neutralSurfaceRaisedColor(), line(t), 0, true};
}

QColor DesktopAiTeamStyle::rowSurface(const DesktopLayoutTokens &t, bool hovered, bool selected)
{
    // Selection is tested first, so a selected row keeps its pressed colour while the pointer is
    // over it.
    if (selected)
        return t.neutralSurfacePressedColor();
    if (hovered)
        return t.neutralSurfaceHoverColor();
    // Fully transparent lets the parent's surface show through; TeamRowFade treats such an end
    // colour specially when it fades to or from it.
    return Qt::transparent;
}

FieldStyle DesktopAiTeamStyle::fieldDecoration(const DesktopLayoutTokens &t)
{
    FieldStyle s;
    s.padding = QMargins(10, 8, 10, 8);
    s.radius = kRadius;
    s.fill = t.neutralSurfaceMixColor(0.86);
    s.outline = line(t);
    s.focusedOutline = withAlpha(t.primaryColor(), 0.52);
    return s;
}

TeamAvatar *DesktopAiTeamStyle::avatar(const QString &text, int size, std::optional<QColor> color,
                                       const QString &imageUrl, QWidget *parent)
{
    return new TeamAvatar(text, size, std::move(color), imageUrl, parent);
}

QString DesktopAiTeamStyle::avatarInitial(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Must come before at(0), which needs at least one character.
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane is two code units; keep both.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    // "  ada" is trimmed to "ada" and gives "A". Upper-casing comes last and can lengthen the
    // result, as "ß" becomes "SS".
    return trimmed.left(length).toUpper();
}

quint32 DesktopAiTeamStyle::stableHash(const QString &text)
{
    // FNV-1a over the UTF-16 units: qHash is seeded per process.
    quint32 h = 2166136261u;
    // Each step relies on unsigned 32-bit wrap-around, which is well defined. Changing the
    // constants, the order of the two operations or the unit size would give existing names other
    // accents.
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

QColor DesktopAiTeamStyle::accentForText(const DesktopLayoutTokens &t, const QString &text)
{
    if (text.trimmed().isEmpty())
        return t.primaryColor();
    // The remainder is taken while the value is still unsigned, so it lies in 0 to 3 before the
    // cast to int. "a" hashes to 0xE40C292C, remainder 0, the primary colour; "b" to 0xE70C2DE5,
    // remainder 1, amber.
    return accentForIndex(t, int(stableHash(text) % kAccentCount));
}

QColor DesktopAiTeamStyle::accentForIndex(const DesktopLayoutTokens &t, int i)
{
    // The remainder of a negative index is negative; flipping it avoids |INT_MIN|.
    const int index = i % kAccentCount;
    // For -5 the remainder is -1, flipped to 1, which is amber, the same as for 5. The default
    // case serves index 0; a larger kAccentCount would also send the new indexes there until they
    // get cases of their own.
    switch (index < 0 ? -index : index) {
    case 1: return t.amberColor();
    case 2: return t.violetColor();
    case 3: return t.blueColor();
    default: return t.primaryColor();
    }
}

TeamTonalIcon *DesktopAiTeamStyle::tonalIcon(const QColor &color, const QString &icon, int iconSize, int boxSize,
                                             QWidget *parent)
{
    return new TeamTonalIcon(color, icon, iconSize, boxSize, parent);
}

EmployeeDetailBadge *DesktopAiTeamStyle::badge(QWidget *parent)
{
    return new EmployeeDetailBadge(kOffline, EmployeeBadgeTone::muted, false, parent);
}

EmployeeDetailBadge *DesktopAiTeamStyle::onlineBadge(bool online, QWidget *parent)
{
    // The offline look is defined once in badge(), so both ways of asking for it give the same
    // widget.
    if (!online)
        return badge(parent);
    return new EmployeeDetailBadge(kOnline, EmployeeBadgeTone::good, true, parent);
}

ProgressRing *DesktopAiTeamStyle::loadingIndicator(QWidget *parent)
{
    auto *ring = new ProgressRing(parent);
    ring->setFixedSize(kSpinnerSize, kSpinnerSize);
    return ring;
}

ButtonStyle DesktopAiTeamStyle::dangerActionButtonStyle(const DesktopLayoutTokens &t)
{
    // Starts from the tokens' danger style and overrides kind, radius, padding and both colours;
    // the other settings stay as the tokens define them.
    ButtonStyle s = t.dangerButtonStyle();
    s.kind = ButtonStyle::Kind::filled;
    s.radius = kRadius;
    s.padding = QMargins(10, 0, 10, 0);
    const QColor rose = t.roseColor();
    const QColor on = toQColor(t.palette().onDanger);
    // Both callbacks ignore the control state, so hover, press and disabled return the same
    // colours. They capture copies and do not refer to the tokens after this call.
    s.background = [rose](const ControlState &) -> std::optional<QColor> { return rose; };
    s.foreground = [on](const ControlState &) -> std::optional<QColor> { return on; };
    // The captured colours are fixed once built, so the style carries a function that builds it
    // afresh from another set of tokens. Without it the overrides above would be missing from a
    // rederived style.
    s.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return dangerActionButtonStyle(n); });
    return s;
}

TextStyle DesktopAiTeamStyle::sidebarTitleStyle(const DesktopLayoutTokens &t, bool selected)
{
    // Selection changes weight and colour but not the size of 13. Bold text can be wider than
    // demi-bold, so a title's width may change when its row is selected.
    return selected ? style(t, 13, QFont::Bold, t.primaryStrongColor())
                    : style(t, 13, QFont::DemiBold, t.neutralTextColor());
}

TextStyle DesktopAiTeamStyle::sidebarDescriptionStyle(const DesktopLayoutTokens &t)
{
    // The one style here that passes a line height; the others leave it at the helper's default of
    // 0.
    return style(t, 12, QFont::Normal, t.neutralMutedColor(), 1.4);
}

TextStyle DesktopAiTeamStyle::sectionTitleStyle(const DesktopLayoutTokens &t)
{
    return style(t, 13, QFont::Bold, t.primaryStrongColor());
}

TextStyle DesktopAiTeamStyle::detailTitleStyle(const DesktopLayoutTokens &t)
{
    return style(t, 15, QFont::Bold, t.neutralTextColor());
}

TextStyle DesktopAiTeamStyle::managementTitleStyle(const DesktopLayoutTokens &t)
{
    return style(t, 14, QFont::Bold, t.neutralTextColor());
}

TextStyle DesktopAiTeamStyle::managementSubtitleStyle(const DesktopLayoutTokens &t)
{
    return style(t, 12, QFont::Normal, t.neutralMutedColor());
}

TextStyle DesktopAiTeamStyle::fieldLabelStyle(const DesktopLayoutTokens &t)
{
    return style(t, 12, QFont::Bold, t.primaryStrongColor());
}

} // namespace tavrio
