#pragma once

#include "app/service/skill_shop/skill_shop_records.h"

#include <QWidget>

class QVariantAnimation;

namespace tavrio {

class SkillShopButton;

// How a card shows its skill's action.
struct SkillShopCardState
{
    bool installed = false;
    bool downloading = false;
    double progress = 0;
};

// One shop skill: icon, name, status, attachment count, description, author,
// downloads and its action. A click beside the action opens the details.
class SkillShopCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 180;
    static constexpr int kMaxWidth = 320;
    static constexpr int kGap = 16;
    static inline const QString kNoDescription = QStringLiteral("暂无描述");
    static inline const QString kInstall = QStringLiteral("下载安装");
    static inline const QString kUninstall = QStringLiteral("卸载");

    SkillShopCard(SkillShopItem item, SkillShopCardState state, QWidget *parent = nullptr);

    const SkillShopItem &item() const { return _item; }
    // Same item at the same place: the card stays and only its action changes.
    void setState(SkillShopItem item, SkillShopCardState state);
    SkillShopButton *actionButton() const { return _button; }
    QWidget *progressBox() const { return _progress; }
    bool isHovered() const { return _hovered; }

Q_SIGNALS:
    void openRequested(const tavrio::SkillShopItem &item);
    void downloadRequested(const tavrio::SkillShopItem &item);
    void uninstallRequested(const tavrio::SkillShopItem &item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildAction();
    void placeAction();

    SkillShopItem _item;
    SkillShopCardState _state;
    bool _hovered = false;
    double _hoverBlend = 0;
    QVariantAnimation *_hover;
    SkillShopButton *_button = nullptr;
    QWidget *_progress = nullptr;
};

} // namespace tavrio
