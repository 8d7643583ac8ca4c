/*
 * Declares the key page, whose stack lives as long as the view while its cards are replaced on
 * rebuilds. The accessors hand out plain pointers owned by the widget tree, so a card pointer has
 * to be fetched again after a rebuild.
 */
#pragma once

#include "app/view/mobile/space/key/mobile_space_key_detail_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileKeyInfoCard;
class MobileKeyQrCard;
class MobileSettingsScaffold;

// "/mobile/space/key-detail": identifier and masked key to copy, and the QR code card.
class MobileSpaceKeyDetailView final : public ui_kit::MvcView<MobileSpaceKeyDetailController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("密钥详情");
    static inline const QString kNoKey = QStringLiteral("未配置密钥");
    static inline const QString kUnset = QStringLiteral("未设置");

    explicit MobileSpaceKeyDetailView(MobileSpaceKeyDetailController *controller, QWidget *parent = nullptr);

    QStackedWidget *body() const { return _stack; }
    QWidget *noKeyState() const { return _noKey; }
    // Null until the cards are first built, which takes a finished load and a readable key config.
    MobileKeyInfoCard *identifierCard() const { return _identifier; }
    MobileKeyInfoCard *keyCard() const { return _key; }
    // Also null when the key config holds no secret.
    MobileKeyQrCard *qrCard() const { return _qr; }

protected:
    void build() override;
    void rebuild() override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuildCards();

    MobileSettingsScaffold *_scaffold = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_noKey = nullptr;
    QWidget *_cards = nullptr;
    // Layout of _cards, emptied and refilled by rebuildCards().
    QVBoxLayout *_rows = nullptr;
    MobileKeyInfoCard *_identifier = nullptr;
    MobileKeyInfoCard *_key = nullptr;
    MobileKeyQrCard *_qr = nullptr;
};

} // namespace tavrio
