#pragma once

#include "app/entity/space_config.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <QList>

#include <optional>

namespace tavrio {

// The 空间 pane: the space list with the current space, switching, deleting,
// the sync of a space and the entries to its dialogs.
class SpaceSettingsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static constexpr int kRoutesClosedOnSwitch = 5;

    explicit SpaceSettingsController(QObject *owner);

    const QList<SpaceConfig> &spaces() const { return _spaces; }
    const std::optional<SpaceConfig> &currentSpace() const { return _currentSpace; }
    bool isCurrent(const SpaceConfig &space) const;
    static bool hasSync(const SpaceConfig &space);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> loadSpaces();
    // Makes the space current, closes the settings window and the dialogs over
    // it and lands on the start page; fails silently.
    QCoro::Task<void> switchSpace(QWidget *context, SpaceConfig space);
    QCoro::Task<void> deleteSpace(SpaceConfig space);
    // The data-import page, over the main window.
    void navigateToImport(QWidget *context, const SpaceConfig &space);
    // The window's create button: the create-space dialog, then a reload.
    QCoro::Task<void> showCreateSpaceDialog(QWidget *context);

    // Runs the space's pending upgrades and then queues its full sync, after
    // the caller's turn; nothing for a space without sync.
    static void triggerSync(const SpaceConfig &space);

Q_SIGNALS:
    // A switch or a delete that was started has come to its end.
    void switchFinished();
    void deleteFinished();

private:
    QList<SpaceConfig> _spaces;
    std::optional<SpaceConfig> _currentSpace;
};

} // namespace tavrio
