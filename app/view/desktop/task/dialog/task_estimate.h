#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// The estimate of a task dialog: a number as typed and one of three units.
// Stored estimates are milliseconds; the dialog shows them in the largest
// unit that divides them exactly, so opening and saving changes nothing.
struct TaskEstimate
{
    QString number;
    QString unit;

    static inline const QString kMinute = QStringLiteral("分钟");
    static inline const QString kHour = QStringLiteral("小时");
    static inline const QString kDay = QStringLiteral("天");
    static const QStringList &units();
    static qint64 unitMs(const QString &unit);

    // What a new task starts with: 10 minutes.
    static TaskEstimate createDefault();
    // The shown form of a stored estimate; none shows an empty number in minutes.
    static TaskEstimate fromMs(std::optional<qint64> ms);
    // The milliseconds of a typed number (a decimal point allowed), rounded to
    // the millisecond; none when the text is no number.
    std::optional<qint64> toMs() const;

    friend bool operator==(const TaskEstimate &, const TaskEstimate &) = default;
};

// The estimate to store when a dialog submits: the original one while the user
// left number and unit as they were opened, else the typed one. Without an
// opened form (a new task) the typed one always counts.
struct TaskEstimateEdit
{
    std::optional<TaskEstimate> opened;
    std::optional<qint64> original;

    static inline const QString kInvalid = QStringLiteral("请输入有效的预估时间");

    bool edited(const TaskEstimate &current) const { return !opened || !(current == *opened); }
    // The value to store; `ok` false when the edit does not parse.
    std::optional<qint64> resolve(const TaskEstimate &current, bool *ok) const;
};

} // namespace tavrio
