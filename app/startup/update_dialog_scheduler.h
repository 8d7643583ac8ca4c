#pragma once

#include "app/service/version/app_version.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

class AppVersionService;

// Opens the update dialog once per run (it lives as long as the version service), 2 s after the version service first
// reports an update with a version, and only while the root view is there.
class UpdateDialogScheduler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateDialogScheduler)

public:
    using Opener = std::function<void(QWidget *context, const AppVersion &version)>;
    static constexpr int kDelayMs = 2000;

    UpdateDialogScheduler(QWidget *root, AppVersionService &versions, Opener opener = {}, int delayMs = kDelayMs);

    bool isScheduled() const { return _scheduled; }
    void showUpdateDialogIfNeeded();

private:
    QPointer<QWidget> _root;
    AppVersionService &_versions;
    Opener _opener;
    int _delayMs;
    bool _scheduled = false;
};

} // namespace tavrio
