#pragma once

#include "app/entity/space_config.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// "/mobile/space/key-detail": the space's key identifier and key, to copy
// and, on request, as a QR code for another device.
class MobileSpaceKeyDetailController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kMissing = QStringLiteral("空间不存在");
    static inline const QString kLoadFailed = QStringLiteral("加载密钥详情失败: ");
    static inline const QString kCopied = QStringLiteral("已复制到剪贴板");

    explicit MobileSpaceKeyDetailController(std::optional<QString> uuid, QObject *parent = nullptr);

    const std::optional<SpaceConfig> &space() const { return _space; }
    bool isQrShown() const { return _qrShown; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    std::optional<QVariantMap> getKeyConfig() const;
    std::optional<QString> getSecretKey() const;
    std::optional<QString> getSecret() const;
    // The identifier is no secret; the key goes through the sensitive clipboard.
    void copyToClipboard(const QString &text);
    void copySecret(const QString &text);
    void showQr();
    // Leaving the page takes the code off the screen.
    void hideQr();

private:
    void toast(const QString &message) const;

    std::optional<QString> _uuid;
    std::optional<SpaceConfig> _space;
    bool _qrShown = false;
};

} // namespace tavrio
