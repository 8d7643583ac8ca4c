#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

class QWidget;

namespace tavrio {

class DesktopDialogHost;
class DurationWheel;

// "修改耗时": hours, minutes and seconds on three wheels. The hour wheel goes
// at least up to the stored hours, so any stored time can be shown as it is.
// "确定" hands over the wheels' time only when a wheel was turned.
class TaskDurationDialog final
{
public:
    static constexpr qint64 kHourWheel = 100;

    using Confirm = std::function<void(qint64 milliseconds)>;
    static DesktopDialogHost *open(QWidget *context, std::optional<qint64> actualTime, Confirm confirm);
    // The wheels of an open dialog: hours, minutes, seconds.
    static DurationWheel *wheel(DesktopDialogHost *host, int index);
};

} // namespace tavrio
