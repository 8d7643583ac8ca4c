#pragma once

#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace tavrio {

class DesktopDialogHost;

// "修改预估耗时": a number and a unit. An entry greater than 0 that differs
// from the opening one goes to `submit` in milliseconds; anything else closes
// the dialog without a change.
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
};

} // namespace tavrio
