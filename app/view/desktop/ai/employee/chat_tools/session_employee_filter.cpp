#include "app/view/desktop/ai/employee/chat_tools/session_employee_filter.h"

namespace tavrio {

QList<agent::AiEmployeeEntity> filterSessionEmployees(const QList<agent::AiEmployeeEntity> &employees,
                                                      const QString &query)
{
    if (query.isEmpty())
        return employees;
    const QString q = query.toLower();
    QList<agent::AiEmployeeEntity> shown;
    for (const agent::AiEmployeeEntity &employee : employees) {
        if (employee.name.toLower().contains(q)
            || (employee.description && employee.description->toLower().contains(q)))
            shown << employee;
    }
    return shown;
}

} // namespace tavrio
