#pragma once

#include <QDate>

class QCalendarWidget;

namespace tavrio {

// The month calendar of the 选择日期 dialogs, between `first` and `last` with
// `selected` chosen. Its month arrows and its month and year buttons read as
// what they do and Tab reaches them: the toolkit leaves them unnamed and out
// of Tab's way, so a person on the keyboard could not change the month.
QCalendarWidget *makeDateCalendar(QDate first, QDate last, QDate selected);

} // namespace tavrio
