#pragma once

#include <QColor>

namespace tavrio {

class DesktopLayoutTokens;

// The two colours of the account views beyond the common tokens.
class DesktopUserColors final
{
public:
    // Behind the logout button.
    static QColor dangerSoft(const DesktopLayoutTokens &tokens);
    // Behind the content cards and the "修改密码" row.
    static QColor surfaceMix(const DesktopLayoutTokens &tokens);
};

} // namespace tavrio
