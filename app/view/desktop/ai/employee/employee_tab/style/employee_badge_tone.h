#pragma once

#include <QColor>

namespace tavrio {

class DesktopLayoutTokens;

// The colour sets of the employee tabs' small badges.
enum class EmployeeBadgeTone { primary, muted, folder, good, warn };

struct EmployeeBadgeColors
{
    QColor background;
    QColor border;
    QColor text;
};

EmployeeBadgeColors employeeBadgeColors(const DesktopLayoutTokens &tokens, EmployeeBadgeTone tone);

} // namespace tavrio
