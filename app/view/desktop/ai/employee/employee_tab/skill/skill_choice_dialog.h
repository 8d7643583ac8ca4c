#pragma once

#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

struct SkillChoice
{
    QString title;
    QString text;
    QString icon;
    EmployeeColourRole colour;
};

// A dialog of clickable rows without action buttons; it closes with the
// index of the row clicked.
class SkillChoiceDialog final
{
public:
    static constexpr int kWidth = 420;

    static DesktopDialogHost *create(QWidget *context, const QString &title, const QString &icon,
                                     const QList<SkillChoice> &choices);
    // The index chosen; none when dismissed.
    static QCoro::Task<std::optional<int>> show(QWidget *context, QString title, QString icon,
                                                QList<SkillChoice> choices);
};

} // namespace tavrio
