#pragma once

#include "app/service/import/import_account.h"
#include "app/service/import/import_source.h"
#include "app/service/import/local_import_source.h"
#include "app/service/import/space_import_source.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace tavrio {

enum class ImportSourceStep { intro, local, space, server, confirm };

// The data-import wizard's state and operations; its view only draws it.
class DesktopImportController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopImportController)

public:
    // Opens the account dialog; true after a save.
    using AccountDialog = std::function<QCoro::Task<std::optional<bool>>(QWidget *context, std::optional<ImportAccount>)>;
    using Confirm = std::function<QCoro::Task<bool>(QWidget *context)>;

    explicit DesktopImportController(QWidget *context, QObject *parent = nullptr);
    ~DesktopImportController() override;

    ImportSourceStep currentStep() const { return _step; }
    bool isLoading() const { return _loading; }
    bool isStarting() const { return _starting; }
    const QList<LocalImportSource> &localSources() const { return _localSources; }
    const QList<SpaceImportSource> &spaceSources() const { return _spaceSources; }
    const QList<ImportAccount> &accounts() const { return _accounts; }
    const QStringList &selectedLocalIds() const { return _selectedLocal; }
    const QStringList &selectedSpaceIds() const { return _selectedSpaces; }
    const QStringList &selectedAccountIds() const { return _selectedAccounts; }
    int totalSelectedCount() const;

    QCoro::Task<void> onInit();
    // A new controller of a rebuilt page takes over the step, lists and selections.
    void takeOver(const DesktopImportController &old);

    void nextStep();
    void previousStep();
    void skipStep();
    void toggleLocalSource(const LocalImportSource &source);
    void toggleSpaceSource(const SpaceImportSource &source);
    void toggleAccount(const ImportAccount &account);

    QCoro::Task<void> addAccount();
    QCoro::Task<void> editAccount(ImportAccount account);
    QCoro::Task<void> deleteAccount(ImportAccount account);
    // Ignored while a start is under way.
    QCoro::Task<void> startImport();

    // The sources a start hands over: local users, spaces, accounts, each in
    // ticking order; keys matching no loaded entry are left out.
    QList<ImportSourcePtr> selectedSources() const;
    const ImportAccount *findAccount(const QString &uuid) const;

    void setAccountDialogForTesting(AccountDialog dialog) { _accountDialog = std::move(dialog); }
    void setConfirmForTesting(Confirm confirm) { _confirm = std::move(confirm); }

Q_SIGNALS:
    // The step, the loading flag or a list changed: the view rebuilds its panel.
    void changed();
    // Only a selection changed: the rows follow without a rebuild.
    void selectionChanged();
    void closeRequested();
    void navigateRequested(const QString &location);

private:
    QCoro::Task<void> loadData();
    QCoro::Task<void> loadLocalSources();
    QCoro::Task<void> loadSpaceSources();
    QCoro::Task<void> loadAccounts();
    void toggle(QStringList &set, const QString &key);
    void setStep(ImportSourceStep step);
    void toast(const QString &message) const;

    QPointer<QWidget> _context;
    ImportSourceStep _step = ImportSourceStep::intro;
    bool _loading = false;
    bool _starting = false;
    QList<LocalImportSource> _localSources;
    QList<SpaceImportSource> _spaceSources;
    QList<ImportAccount> _accounts;
    QStringList _selectedLocal;
    QStringList _selectedSpaces;
    QStringList _selectedAccounts;
    AccountDialog _accountDialog;
    Confirm _confirm;
};

} // namespace tavrio
