#pragma once

#include "app/entity/space_config.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// "/mobile/space/detail": one space's record, its name renamed in place, and
// the ways to its server, key and import pages.
class MobileSpaceDetailController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kMissing = QStringLiteral("空间不存在");
    static inline const QString kLoadFailed = QStringLiteral("加载空间详情失败: ");
    static inline const QString kEmptyName = QStringLiteral("空间名称不能为空");
    static inline const QString kSaved = QStringLiteral("修改成功");
    static inline const QString kSaveFailed = QStringLiteral("修改失败: ");
    static inline const QString kUnnamed = QStringLiteral("未命名空间");
    static inline const QString kServerConfigPath = QStringLiteral("/mobile/space/server-config");
    static inline const QString kKeyDetailPath = QStringLiteral("/mobile/space/key-detail");
    static inline const QString kImportPath = QStringLiteral("/mobile/import/source");

    explicit MobileSpaceDetailController(std::optional<QString> uuid, QObject *parent = nullptr);

    const std::optional<QString> &uuid() const { return _uuid; }
    const std::optional<SpaceConfig> &space() const { return _space; }
    const QString &nameText() const { return _nameText; }
    void setNameText(const QString &text) { _nameText = text; }
    bool isEditing() const { return _editing; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    void startEditingName();
    void cancelEditingName();
    QCoro::Task<void> saveName();
    void navigateToServerConfig() const;
    void navigateToKeyDetail() const;
    void navigateToImport() const;

    std::optional<QVariantMap> getKeyConfig() const;
    QString getKeyTypeLabel() const;

    // Shared with the server page: the label of a server kind.
    static QString serverTypeLabel(const std::optional<QString> &serverType);
    static QString createTimeText(const base::DateTime &time);

private:
    void toast(const QString &message) const;

    std::optional<QString> _uuid;
    std::optional<SpaceConfig> _space;
    QString _nameText;
    bool _editing = false;
};

} // namespace tavrio
