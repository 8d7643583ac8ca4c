#pragma once

#include "app/entity/space_config.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QPair>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// "/mobile/space/server-config": the space's sync server settings, read
// only, with passwords and secret keys hidden.
class MobileSpaceServerConfigController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kMissing = QStringLiteral("空间不存在");
    static inline const QString kLoadFailed = QStringLiteral("加载服务器配置失败: ");
    static inline const QString kHidden = QStringLiteral("********");

    // One shown setting: stored key, label, shown text.
    struct Item
    {
        QString key;
        QString label;
        QString value;
        bool secret = false;
    };

    explicit MobileSpaceServerConfigController(std::optional<QString> uuid, QObject *parent = nullptr);

    const std::optional<SpaceConfig> &space() const { return _space; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    // The settings in their stored order; none when the text is no JSON object.
    std::optional<QList<Item>> getServerConfig() const;
    QString getServerTypeLabel() const;

    static QString labelOf(const QString &key);

private:
    void toast(const QString &message) const;

    std::optional<QString> _uuid;
    std::optional<SpaceConfig> _space;
};

} // namespace tavrio
