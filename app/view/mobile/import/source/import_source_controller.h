#pragma once

#include "app/service/import/import_account.h"
#include "app/service/import/import_source.h"
#include "app/service/import/local_import_source.h"
#include "app/service/import/space_import_source.h"
#include "app/view/mobile/import/source/import_source_step.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

// "/mobile/import/source": the five-step wizard that gathers local users,
// other spaces and server accounts and hands them to the batch import.
class ImportSourceController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kPath = QStringLiteral("/mobile/import/source");
    static inline const QString kAccountPath = QStringLiteral("/mobile/import/account/config");
    static inline const QString kProgressPath = QStringLiteral("/mobile/import/progress/");
    static inline const QString kLoadLocalFailed = QStringLiteral("加载本地数据失败: ");
    static inline const QString kLoadSpacesFailed = QStringLiteral("加载空间数据失败: ");
    static inline const QString kLoadAccountsFailed = QStringLiteral("加载账户失败: ");
    static inline const QString kNothingSelected = QStringLiteral("请选择要导入的数据源");
    static inline const QString kStartFailed = QStringLiteral("启动导入失败: ");

    using Confirm = std::function<QCoro::Task<bool>(QWidget *context)>;
    using LocalLoader = std::function<QCoro::Task<QList<LocalImportSource>>()>;
    using SpaceLoader = std::function<QCoro::Task<QList<SpaceImportSource>>()>;

    explicit ImportSourceController(QObject *parent = nullptr);

    mobile::ImportSourceStep step() const { return _step; }
    const QList<LocalImportSource> &localSources() const { return _localSources; }
    const QList<SpaceImportSource> &spaceSources() const { return _spaceSources; }
    const QList<ImportAccount> &accounts() const { return _accounts; }
    const QStringList &selectedLocalIds() const { return _selectedLocal; }
    const QStringList &selectedSpaceIds() const { return _selectedSpaces; }
    const QStringList &selectedAccountIds() const { return _selectedAccounts; }
    int totalSelectedCount() const;
    bool isLocalSelected(const LocalImportSource &source) const;
    bool isSpaceSelected(const SpaceImportSource &source) const;
    bool isAccountSelected(const ImportAccount &account) const;
    // The loaded entries behind the selected ids, in ticking order; ids whose
    // entry is gone are left out.
    QList<LocalImportSource> selectedLocalSources() const;
    QList<SpaceImportSource> selectedSpaceSources() const;
    QList<ImportAccount> selectedAccounts() const;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    void toggleLocalSource(const LocalImportSource &source);
    void toggleSpaceSource(const SpaceImportSource &source);
    void toggleAccount(const ImportAccount &account);
    void nextStep();
    void previousStep();
    void skipStep();
    QCoro::Task<void> addAccount();
    void editAccount(const ImportAccount &account);
    QCoro::Task<void> deleteAccount(ImportAccount account);
    QCoro::Task<void> startImport();
    // The back action: the wizard ends without starting anything.
    void close();

    void setConfirmForTesting(Confirm confirm) { _confirm = std::move(confirm); }
    // Stand-ins for the local users and other spaces the services would find.
    static void setSourceLoadersForTesting(LocalLoader local, SpaceLoader spaces);
    static void resetForTesting();

    // What a wizard leaves behind for the one built after the account page.
    struct Parked;

private:
    QCoro::Task<void> _loadData();
    QCoro::Task<void> _loadLocalSources();
    QCoro::Task<void> _loadSpaceSources();
    QCoro::Task<void> _loadAccounts();
    QCoro::Task<bool> _showConfirmDialog();
    void takeOver(const ImportSourceController &old);
    // The account page replaces the wizard's page; the wizard built on the way
    // back takes its state from here.
    void park() const;
    static void toggle(QStringList &set, const QString &key);
    void setStep(mobile::ImportSourceStep step);
    void toast(const QString &message) const;

    mobile::ImportSourceStep _step = mobile::ImportSourceStep::intro;
    QList<LocalImportSource> _localSources;
    QList<SpaceImportSource> _spaceSources;
    QList<ImportAccount> _accounts;
    QStringList _selectedLocal;
    QStringList _selectedSpaces;
    QStringList _selectedAccounts;
    Confirm _confirm;
    bool _starting = false;
};

} // namespace tavrio
