/*
 * Picks the employees that match a search text and gives list positions their accent colours;
 * neither function keeps any state.
 */
#include "app/view/desktop/ai/employee/chat_tools/session_employee_filter.h"

#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

QList<agent::AiEmployeeEntity> filterSessionEmployees(const QList<agent::AiEmployeeEntity> &employees,
                                                      const QString &query)
{
    if (query.isEmpty())
        return employees;
    const QString q = query.toLower();
    QList<agent::AiEmployeeEntity> shown;
    for (const agent::AiEmployeeEntity &employee : employees) {
        // An absent description is tested before it is read, so such an employee can match by name
        // alone.
        if (employee.name.toLower().contains(q)
            || (employee.description && employee.description->toLower().contains(q)))
            shown << employee;
    }
    return shown;
}

QColor sessionEmployeeAccent(const DesktopLayoutTokens &tokens, int index)
{
    // Position 5 leaves 1 and gets amber, the same as position 1.
    switch (index % 4) {
    case 0: return tokens.primaryColor();
    case 1: return tokens.amberColor();
    case 2: return tokens.violetColor();
    default: return tokens.blueColor();
    }
}

} // namespace tavrio
