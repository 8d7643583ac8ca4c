/*
 * Builds a month calendar limited to a date range, then looks up the buttons of its navigation bar
 * by object name to label them and let Tab reach them.
 */
#include "app/widgets/date_picker/date_calendar.h"

#include <QCalendarWidget>
#include <QToolButton>

namespace tavrio {

QCalendarWidget *makeDateCalendar(QDate first, QDate last, QDate selected)
{
    // Created without a parent, so the caller has to take ownership.
    auto *calendar = new QCalendarWidget;
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(selected);
    calendar->setAccessibleName(QStringLiteral("选择日期"));
    // The toolkit's names for the parts of its navigation bar.
    const struct
    {
        const char *part;
        QString name;
    } parts[] = {{"qt_calendar_prevmonth", QStringLiteral("上个月")},
                 {"qt_calendar_nextmonth", QStringLiteral("下个月")},
                 {"qt_calendar_monthbutton", QStringLiteral("选择月份")},
                 {"qt_calendar_yearbutton", QStringLiteral("选择年份")}};
    for (const auto &part : parts)
        if (auto *button = calendar->findChild<QToolButton *>(QLatin1String(part.part))) {
            button->setAccessibleName(part.name);
            button->setToolTip(part.name);
            // Tab focus only: a click on the button doesn't take the keyboard focus.
            button->setFocusPolicy(Qt::TabFocus);
        }
    return calendar;
}

} // namespace tavrio
