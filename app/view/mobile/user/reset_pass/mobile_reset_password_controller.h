#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace tavrio {

// Sets a new password with the mailed code; both go to the server as typed.
class MobileResetPasswordController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kLoginPath = QStringLiteral("/mobile/login");

    explicit MobileResetPasswordController(std::optional<QString> email = std::nullopt, QObject *parent = nullptr);

    QString code;
    QString password;
    std::optional<QString> email;
    bool busy = false;

    QCoro::Task<void> verify();
};

} // namespace tavrio
