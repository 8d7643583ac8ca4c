#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace tavrio {

// The mobile login: e-mail and password as typed, the agreement tick, and
// whether the space wizard opened the page and waits for it to close.
class MobileLoginController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kPath = QStringLiteral("/mobile/login");
    static inline const QString kHome = QStringLiteral("/mobile");

    explicit MobileLoginController(bool createSpace = false, QObject *parent = nullptr);

    QString email;
    QString password;
    bool busy = false;
    bool agreed = false;
    bool createSpace = false;

    void updateAgreement(bool value);
    QCoro::Task<void> login();

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
};

} // namespace tavrio
