#pragma once

#include "app/view/desktop/settings/space/wizard/key_config_dialog_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

class DesktopDialogHost;

// The body of the key dialog: a spinner while loading, "空间不存在" without a
// record, else the key type, the key id and the key as bullets, with copies.
class KeyConfigDialogBody final : public ui_kit::MvcView<KeyConfigDialogController>
{
    Q_OBJECT

public:
    explicit KeyConfigDialogBody(KeyConfigDialogController *controller, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildLoaded();
    QWidget *_shown = nullptr;
};

// A space's key configuration, read-only: "密钥配置", 600 by 500.
class KeyConfigDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("密钥配置");
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 500;
    static constexpr int kBullets = 32;

    static DesktopDialogHost *createHost(QWidget *context, const QString &spaceUuid);
    static QCoro::Task<void> show(QWidget *context, QString spaceUuid);
};

} // namespace tavrio
