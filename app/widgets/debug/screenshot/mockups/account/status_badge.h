#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace tavrio::account_mockup {

// A pill tinted by `colour` (fill 15 %, outline 30 %) whose icon and label
// stay in the theme's primary colour.
QWidget *statusBadge(const QString &label, const QColor &colour, const QString &icon = QString());

} // namespace tavrio::account_mockup
