/*
 * State behind the key dialog: the record is empty until loadSpace() has found it, and the key
 * getters give nullopt until then.
 */
#pragma once

#include "app/entity/space_config.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <optional>

namespace tavrio {

// Loads one space's key record for the key dialog; it only reads.
class KeyConfigDialogController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    static inline const QString kMissing = QStringLiteral("空间不存在");
    static inline const QString kLoadFailedPrefix = QStringLiteral("加载空间详情失败: ");
    static inline const QString kCopied = QStringLiteral("已复制到剪贴板");

    explicit KeyConfigDialogController(QString spaceUuid, QObject *parent = nullptr);

    const std::optional<SpaceConfig> &space() const { return _space; }
    const QString &spaceUuid() const { return _spaceUuid; }
    // Reads true until a record is loaded, so check space() first.
    bool isPublic() const { return _isPublic; }
    bool hasKeyConfig() const;
    std::optional<QString> getSecretKey() const;
    std::optional<QString> getSecret() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    // Can be called again to reload; a failed reload keeps the earlier record.
    QCoro::Task<void> loadSpace();
    void copyToClipboard(const QString &text);

private:
    // Becomes null when the widget is destroyed, which may happen while the query runs.
    QPointer<QWidget> _context;
    QString _spaceUuid;
    std::optional<SpaceConfig> _space;
    bool _isPublic = true;
};

} // namespace tavrio
