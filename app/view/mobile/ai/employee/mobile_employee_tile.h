#pragma once

#include "agent/src/persistence/entities/employee_entity.h"

#include <QWidget>

#include <functional>

class QTimer;

namespace tavrio {

class MobileEmployeeAvatar;
class MobileIconButton;
class MobileSurfaceCard;
class MobileText;

// One employee's card in the mobile list: avatar with the online dot, name,
// the more button, the description and the state line. A tap opens, a long
// press or the more button asks for the actions.
class MobileEmployeeTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLongPressMs = 500;

    struct Actions
    {
        std::function<void()> onTap;
        std::function<void()> onLongPress;
        std::function<void()> onMore;
    };

    MobileEmployeeTile(const agent::AiEmployeeEntity &employee, bool online, Actions actions,
                       QWidget *parent = nullptr);

    const QString &employeeId() const { return _employeeId; }
    MobileSurfaceCard *card() const { return _card; }
    MobileEmployeeAvatar *avatar() const { return _avatar; }
    MobileIconButton *moreButton() const { return _more; }
    QString descriptionText() const;
    QString stateText() const;

    // The description as the card shows it: trimmed, "暂无简介" when blank.
    static QString shownDescription(const std::optional<QString> &description);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString _employeeId;
    Actions _actions;
    MobileSurfaceCard *_card = nullptr;
    MobileEmployeeAvatar *_avatar = nullptr;
    MobileIconButton *_more = nullptr;
    MobileText *_description = nullptr;
    MobileText *_state = nullptr;
    QTimer *_press = nullptr;
    bool _longPressed = false;
};

} // namespace tavrio
