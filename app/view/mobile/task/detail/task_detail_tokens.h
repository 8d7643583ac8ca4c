#pragma once

#include <QColor>

namespace tavrio {

struct AppColorScheme;

// The colours of the mobile task detail page, its item rows and its item
// sheet, derived from the theme's colour scheme.
struct TaskDetailPalette
{
    QColor bg;
    QColor surface;
    QColor surfaceSoft;
    QColor surfaceHover;
    QColor text;
    QColor muted;
    QColor faint;
    QColor line;
    QColor primary;
    QColor primaryStrong;
    QColor primarySoft;
    QColor amber;
    QColor amberSoft;
    QColor danger;
    QColor dangerSoft;
    QColor appbar;
    QColor accentBg;
    QColor accentBorder;
    QColor doneBg;
    QColor doneBorder;
    QColor urgentBg;
    QColor urgentBorder;

    // The fixed light palette in force before the first bind.
    static TaskDetailPalette light();
    static TaskDetailPalette fromTheme(const AppColorScheme &scheme);
};

// The active palette. Views bind at the start of every paint or build, so a
// theme change restyles them at their next repaint.
class TaskDetailTokens final
{
public:
    // Replaces the active palette with the current theme's and answers it.
    static const TaskDetailPalette &bind();
    static const TaskDetailPalette &current();
    // Blends b towards a by t (clamped to 0..1), alpha included.
    static QColor mix(const QColor &a, const QColor &b, double t);
    static QColor withAlpha(QColor colour, double alpha);
};

} // namespace tavrio
