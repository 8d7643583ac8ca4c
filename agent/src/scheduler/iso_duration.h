#pragma once

#include <QDateTime>
#include <QString>

namespace agent {

// An interval of whole weeks, days, hours and minutes ("P1W2DT3H4M").
class IsoDuration final
{
public:
    // Throws FormatError with the Chinese message of the fault.
    static IsoDuration parse(const QString &text);
    static bool isValid(const QString &text);

    // An exact span after `from`, not calendar arithmetic.
    QDateTime next(const QDateTime &from) const;

    qint64 totalMinutes() const { return _totalMinutes; }
    QString toString() const;

private:
    explicit IsoDuration(qint64 totalMinutes) : _totalMinutes(totalMinutes) {}

    qint64 _totalMinutes;
};

} // namespace agent
