#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/team_style/team_box_decoration.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace tavrio {

class EmployeeDetailBadge;
class ProgressRing;
class TeamAvatar;
class TeamTonalIcon;

// The AI team pages' look: avatars with an initial on an accent colour,
// online and offline badges, surfaces, text styles, the field decoration, the
// danger button and the spinner. Everything derives from the desktop tokens
// handed in, so it follows the theme and its brightness.
class DesktopAiTeamStyle final
{
public:
    static inline const QString kOnline = QStringLiteral("在线");
    static inline const QString kOffline = QStringLiteral("离线");
    static inline const QString kNoDescription = QStringLiteral("暂无简介");
    static constexpr int kRadius = 8;
    static constexpr int kSpinnerSize = 22;
    static constexpr int kAccentCount = 4;

    DesktopAiTeamStyle() = delete;

    static QColor line(const DesktopLayoutTokens &t, double alpha = 0.08);
    static QColor cardSurface(const DesktopLayoutTokens &t);
    static TeamBoxDecoration softCardDecoration(const DesktopLayoutTokens &t);
    static TeamBoxDecoration panelHeaderDecoration(const DesktopLayoutTokens &t);
    static QColor rowSurface(const DesktopLayoutTokens &t, bool hovered, bool selected);
    // Label and hint go to the field itself; this is its box.
    static FieldStyle fieldDecoration(const DesktopLayoutTokens &t);

    static TeamAvatar *avatar(const QString &text, int size, std::optional<QColor> color = std::nullopt,
                              const QString &imageUrl = {}, QWidget *parent = nullptr);
    // The trimmed text's first character in upper case; "?" for a blank text.
    static QString avatarInitial(const QString &text);
    // The same text gives the same accent on every run; a blank text the primary colour.
    static QColor accentForText(const DesktopLayoutTokens &t, const QString &text);
    // Primary, amber, violet, blue at |i| modulo 4.
    static QColor accentForIndex(const DesktopLayoutTokens &t, int i);
    // A hash of the text that does not change between runs or machines.
    static quint32 stableHash(const QString &text);

    static TeamTonalIcon *tonalIcon(const QColor &color, const QString &icon, int iconSize, int boxSize,
                                    QWidget *parent = nullptr);
    // "离线" on the soft surface.
    static EmployeeDetailBadge *badge(QWidget *parent = nullptr);
    // "在线" with a glowing dot, or the offline badge.
    static EmployeeDetailBadge *onlineBadge(bool online, QWidget *parent = nullptr);
    static ProgressRing *loadingIndicator(QWidget *parent = nullptr);
    static ButtonStyle dangerActionButtonStyle(const DesktopLayoutTokens &t);

    static TextStyle sidebarTitleStyle(const DesktopLayoutTokens &t, bool selected);
    static TextStyle sidebarDescriptionStyle(const DesktopLayoutTokens &t);
    static TextStyle sectionTitleStyle(const DesktopLayoutTokens &t);
    static TextStyle detailTitleStyle(const DesktopLayoutTokens &t);
    static TextStyle managementTitleStyle(const DesktopLayoutTokens &t);
    static TextStyle managementSubtitleStyle(const DesktopLayoutTokens &t);
    static TextStyle fieldLabelStyle(const DesktopLayoutTokens &t);
};

} // namespace tavrio
