/*
 * Declares a sheet that can be used in two ways: await show() for a finished answer, or build the
 * sheet and pass it to createHost() to reach its wheels and buttons through the accessors.
 */
#pragma once

#include "app/view/mobile/task/progress/progress_sheet_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class BottomSheetHost;
class DurationWheel;
class MobileFilledButton;
class ProgressOutlinedButton;

// "修改耗时": hours, minutes and seconds on three endless wheels; "确定"
// answers the duration in milliseconds, "取消" and "关闭" answer none.
class ProgressTimePickerSheet final : public ProgressSheetFrame
{
    Q_OBJECT

public:
    explicit ProgressTimePickerSheet(std::optional<qint64> initialMs, QWidget *parent = nullptr);

    DurationWheel *hoursWheel() const { return _hours; }
    DurationWheel *minutesWheel() const { return _minutes; }
    DurationWheel *secondsWheel() const { return _seconds; }
    ProgressOutlinedButton *cancelButton() const { return _cancel; }
    MobileFilledButton *confirmButton() const { return _confirm; }
    // Reads the wheels as they stand now, whether or not the user has confirmed.
    qint64 chosenMs() const;

    // Connects the sheet's signals to a new host but doesn't show it; show() does that by awaiting
    // the dialog.
    static BottomSheetHost *createHost(QWidget *context, ProgressTimePickerSheet *sheet);
    static QCoro::Task<std::optional<qint64>> show(QWidget *context, std::optional<qint64> initialMs);

Q_SIGNALS:
    // Emitted only by the confirm button; closing the sheet by other means goes through
    // closeRequested.
    void confirmed(qint64 milliseconds);

private:
    DurationWheel *_hours;
    DurationWheel *_minutes;
    DurationWheel *_seconds;
    ProgressOutlinedButton *_cancel;
    MobileFilledButton *_confirm;
};

} // namespace tavrio
