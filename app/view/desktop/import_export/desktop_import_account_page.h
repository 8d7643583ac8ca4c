#pragma once

#include "app/service/import/import_account.h"
#include "app/view/desktop/import_export/desktop_import_account_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;
class QPushButton;
class QAction;

namespace tavrio {

class DesktopPressable;

// The dialog that adds or edits one cloud account for imports.
class DesktopImportAccountPage final : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopImportAccountPage(std::optional<ImportAccount> account, QWidget *parent = nullptr);

    // True after a save; nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<bool>> show(QWidget *context, std::optional<ImportAccount> account = std::nullopt);

    DesktopImportAccountController &controller() { return *_controller; }
    QLineEdit *serverField() const { return _server; }
    QLineEdit *usernameField() const { return _username; }
    QLineEdit *passwordField() const { return _password; }
    QPushButton *saveButton() const { return _save; }
    QPushButton *cancelButton() const { return _cancel; }
    DesktopPressable *officialCard() const { return _officialCard; }
    DesktopPressable *privateCard() const { return _privateCard; }

Q_SIGNALS:
    void finished(bool saved);

private:
    void refresh();

    DesktopImportAccountController *_controller;
    QLineEdit *_server = nullptr;
    QLineEdit *_username = nullptr;
    QLineEdit *_password = nullptr;
    QAction *_eye = nullptr;
    QPushButton *_save = nullptr;
    QPushButton *_cancel = nullptr;
    DesktopPressable *_officialCard = nullptr;
    DesktopPressable *_privateCard = nullptr;
};

} // namespace tavrio
