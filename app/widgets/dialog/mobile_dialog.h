#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The mobile layout's two shared dialogs. Both are modal; a tap outside,
// Escape or back ends them with no value.
class MobileDialog
{
public:
    // A message for the field's text, or none when it passes.
    using Validator = std::function<std::optional<QString>(const QString &text)>;

    // "确认删除" (or `title`) with "取消" (false) and "删除" (true).
    static DesktopDialogHost *createDeleteConfirmHost(QWidget *context, const QString &message,
                                                      const QString &title = {});
    static QCoro::Task<std::optional<bool>> showDeleteConfirm(QWidget *context, QString message, QString title = {});

    // One field; "确定" and Enter end with its text trimmed once the validator
    // passes, "取消" with none.
    static DesktopDialogHost *createTextInputHost(QWidget *context, const QString &hintText, const QString &title,
                                                  Validator validator,
                                                  const std::optional<QString> &initialValue = std::nullopt);
    static QCoro::Task<std::optional<QString>> showTextInput(QWidget *context, QString hintText, QString title,
                                                             Validator validator,
                                                             std::optional<QString> initialValue = std::nullopt);
};

} // namespace tavrio
