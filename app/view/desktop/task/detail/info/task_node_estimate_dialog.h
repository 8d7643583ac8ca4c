#pragma once

#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace tavrio {

class DesktopDialogHost;

// "修改预估耗时": a number and a unit. A whole number greater than 0 that
// differs from the opening entry goes to `submit` in milliseconds; the opening
// entry confirmed unchanged closes without a change; anything else is refused
// with the dialog open.
class TaskNodeEstimateDialog final
{
public:
    using Submit = std::function<void(qint64 milliseconds)>;

    static inline const QString kTitle = QStringLiteral("修改预估耗时");
    static inline const QString kHint = QStringLiteral("请输入数值");
    static inline const QString kUnitName = QStringLiteral("时间单位");

    static DesktopDialogHost *createHost(QWidget *context, std::optional<qint64> estimate, Submit submit);
    // Shows it without waiting.
    static void open(QWidget *context, std::optional<qint64> estimate, Submit submit);
    static QLineEdit *field(DesktopDialogHost *host);
    static QComboBox *unitBox(DesktopDialogHost *host);
    // The milliseconds of a typed whole number above 0 in `unit`; none otherwise.
    static std::optional<qint64> typedMs(const QString &number, const QString &unit);
};

} // namespace tavrio
