/*
 * Declares the account form's page, whose widgets are made in build and refreshed in rebuild from
 * ImportAccountConfigController. The accessors hand out widgets that the page keeps, and the page
 * itself stores no account data, only which server type its cards were last built for.
 */
#pragma once

#include "app/view/mobile/import/account_config/import_account_config_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QAction;
class QHBoxLayout;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileFilledButton;
class MobileServerOptionCard;
class MobileSettingsScaffold;
class MobileSpinner;
class MobileWizardButton;
class WizardTextField;

// "配置服务器账户": the official or a private server, the account's e-mail
// and password, "保存" and "取消".
class ImportAccountConfigPage final : public ui_kit::MvcView<ImportAccountConfigController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("配置服务器账户");
    static inline const QString kOfficial = QStringLiteral("官方服务器");
    static inline const QString kPrivate = QStringLiteral("私有服务器");
    static inline const QString kPrivateLine = QStringLiteral("自建服务器或私有部署");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kShowPassword = QStringLiteral("显示密码");
    static inline const QString kHidePassword = QStringLiteral("隐藏密码");

    explicit ImportAccountConfigPage(ImportAccountConfigController *controller, QWidget *parent = nullptr);

    // The two cards are replaced when the server type changes, so fetch them again after a change
    // instead of keeping the pointers.
    MobileServerOptionCard *officialCard() const { return _officialCard; }
    MobileServerOptionCard *privateCard() const { return _privateCard; }
    WizardTextField *serverField() const { return _serverField; }
    QLineEdit *emailEdit() const;
    QLineEdit *passwordEdit() const;
    QAction *eyeAction() const { return _eye; }
    MobileFilledButton *saveButton() const { return _save; }
    MobileWizardButton *cancelButton() const { return _cancel; }
    // True while the loading page of the stack is showing; false before build has run.
    bool showsSpinner() const;

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildHeader();
    void rebuildServerCards();

    MobileSettingsScaffold *_scaffold = nullptr;
    // Null until build runs, which rebuild and showsSpinner use as the sign that there is nothing
    // to refresh or report yet.
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_form = nullptr;
    // The layout that holds the two server cards and nothing else: rebuildServerCards empties it
    // completely, so another widget placed here would be deleted too.
    QVBoxLayout *_cards = nullptr;
    MobileServerOptionCard *_officialCard = nullptr;
    MobileServerOptionCard *_privateCard = nullptr;
    WizardTextField *_serverField = nullptr;
    WizardTextField *_emailField = nullptr;
    WizardTextField *_passwordField = nullptr;
    QAction *_eye = nullptr;
    MobileFilledButton *_save = nullptr;
    MobileSpinner *_saveSpinner = nullptr;
    MobileWizardButton *_cancel = nullptr;
    // The server type the cards now show, or empty before they are first built. Comparing with it
    // spares a rebuild of the cards on each refresh.
    std::optional<bool> _shownOfficial;
};

} // namespace tavrio
