/*
 * Declares a list card that keeps its own copy of the space and reports presses through functions
 * supplied by the caller. A change to the space or to its current state calls for a new card.
 */
#pragma once

#include "app/entity/space_config.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"

#include <functional>

class QAbstractButton;

namespace tavrio {

// One space of the list: icon, name (with "当前"), folder, server and date
// pills; switch and more buttons on the right.
class MobileSpaceCard final : public MobileSurfaceCard
{
    Q_OBJECT

public:
    static inline const QString kUnnamed = QStringLiteral("未命名空间");
    static inline const QString kNoPath = QStringLiteral("未设置路径");
    static inline const QString kCurrent = QStringLiteral("当前");
    static inline const QString kSwitch = QStringLiteral("切换空间");
    static inline const QString kMore = QStringLiteral("更多操作");

    // An empty switchTo or more makes that button do nothing; open is passed to the base class as
    // its tap handler.
    struct Actions
    {
        std::function<void()> open;
        std::function<void()> switchTo;
        std::function<void()> more;
    };

    MobileSpaceCard(const SpaceConfig &space, bool current, Actions actions, QWidget *parent = nullptr);

    const SpaceConfig &space() const { return _space; }
    bool isCurrent() const { return _current; }
    // Null on the card of the current space.
    QAbstractButton *switchButton() const { return _switch; }
    QAbstractButton *moreButton() const { return _more; }

    static QString formatDate(const base::DateTime &time);

private:
    // A copy, so the card does not depend on the lifetime of the caller's list.
    SpaceConfig _space;
    bool _current;
    QAbstractButton *_switch = nullptr;
    QAbstractButton *_more = nullptr;
};

} // namespace tavrio
