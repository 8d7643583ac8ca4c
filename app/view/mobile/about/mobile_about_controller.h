#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

namespace tavrio {

struct AppVersion;

// The about page's logic: the running and the latest released version from
// the version service, the update check, and the product's website.
class MobileAboutController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kUpToDate = QStringLiteral("已是最新版本");
    static inline const QString kWebsite = QStringLiteral("https://tavrio.app");

    explicit MobileAboutController(QObject *parent = nullptr);

    bool isChecking = false;

    bool hasUpdate() const;
    const std::optional<AppVersion> &latestVersion() const;

    QCoro::Task<void> checkUpdate();
    void showUpdateSheet();
    // False when the system browser could not be asked.
    bool openOfficialWebsite();

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
};

} // namespace tavrio
