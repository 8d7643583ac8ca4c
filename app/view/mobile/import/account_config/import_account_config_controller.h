/*
 * Holds the state of the account form, which the page reads through the getters and changes
 * through the setters and actions. The text setters store what was typed, setServerType and
 * togglePasswordVisibility also refresh the view, and save and the load run as coroutines that
 * report by toast.
 */
#pragma once

#include "app/service/import/import_account.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// "/mobile/import/account/config[?account=uuid]": adds or edits one cloud
// account the import wizard can use. The record goes only to the import
// account store, which keeps its password protected.
class ImportAccountConfigController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kLoadFailed = QStringLiteral("加载账户失败: ");
    static inline const QString kNeedServer = QStringLiteral("请输入服务器地址");
    static inline const QString kNeedEmail = QStringLiteral("请输入邮箱地址");
    static inline const QString kNeedPassword = QStringLiteral("请输入密码");
    static inline const QString kAdded = QStringLiteral("账户已添加");
    static inline const QString kUpdated = QStringLiteral("账户已更新");
    static inline const QString kSaveFailed = QStringLiteral("保存失败: ");

    explicit ImportAccountConfigController(std::optional<QString> accountId, QObject *parent = nullptr);

    const std::optional<QString> &accountId() const { return _accountId; }
    const QString &serverText() const { return _server; }
    const QString &emailText() const { return _email; }
    const QString &passwordText() const { return _password; }
    // The text setters do not call updateView: the text comes from a field that already shows it,
    // and a refresh on every keystroke would gain nothing.
    void setServerText(const QString &text) { _server = text; }
    void setEmailText(const QString &text) { _email = text; }
    void setPasswordText(const QString &text) { _password = text; }
    bool isOfficial() const { return _official; }
    bool isPasswordHidden() const { return _passwordHidden; }
    bool isSaving() const { return _saving; }
    const std::optional<ImportAccount> &loadedAccount() const { return _loaded; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    void setServerType(bool official);
    void togglePasswordVisibility();
    QCoro::Task<void> save();
    void cancel();

private:
    QCoro::Task<void> _loadAccount();
    void toast(const QString &message) const;

    // Empty when adding; the constructor also turns an empty string into this state.
    std::optional<QString> _accountId;
    QString _server;
    QString _email;
    QString _password;
    bool _official = true;
    bool _passwordHidden = true;
    // True from the end of the checks in save until its await is over; it blocks a second save and
    // disables the page's buttons.
    bool _saving = false;
    // The record as it was read, not as edited. Its presence makes save an update, and its uuid
    // and creation time go into the saved record.
    std::optional<ImportAccount> _loaded;
};

} // namespace tavrio
