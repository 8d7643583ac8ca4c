#pragma once

#include "app/service/import/import_account.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// The account dialog's fields and its save.
class DesktopImportAccountController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopImportAccountController)

public:
    enum class Field { server, username, password };

    explicit DesktopImportAccountController(std::optional<ImportAccount> account, QObject *parent = nullptr);

    const std::optional<ImportAccount> &account() const { return _account; }
    QString title() const;
    QString saveButtonText() const;
    bool isOfficial() const { return _official; }
    bool showPassword() const { return _showPassword; }
    bool isSaving() const { return _saving; }

    QString server;
    QString username;
    QString password;

    void setServiceType(bool official);
    void togglePasswordVisibility();
    // Checks the fields in order; a missing one is reported and focused, nothing stored.
    QCoro::Task<void> save();
    void cancel();

Q_SIGNALS:
    void changed();
    void focusRequested(Field field);
    void toastRequested(const QString &message);
    void closeRequested(bool saved);

private:
    std::optional<ImportAccount> _account;
    bool _official = true;
    bool _showPassword = false;
    bool _saving = false;
};

} // namespace tavrio
