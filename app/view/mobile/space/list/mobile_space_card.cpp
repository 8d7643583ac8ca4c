/*
 * Builds one entry of the space list on top of a tappable surface card. The base class takes its
 * body widget at construction, so the card passes in an empty, named one, finds it again and fills
 * it with an icon, a text column and the buttons. Taps on the surface go to the open action, while
 * the buttons run their own actions. The content is laid out once and not updated afterwards.
 */
#include "app/view/mobile/space/list/mobile_space_card.h"

#include "app/view/mobile/space/list/mobile_server_type_meta.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Works from its arguments alone, because it runs while the base class is being initialised and
// the card's own members do not exist yet.
MobileSurfaceCard::Options cardOptions(const SpaceConfig &space, bool current, const std::function<void()> &open)
{
    MobileSurfaceCard::Options options;
    options.onTap = open;
    options.margin = QMargins(0, 0, 0, 10);
    if (current)
        options.borderColor = MobileRole(&MobileKitStyle::primary, 0.35);
    options.accessibleName = space.name.value_or(MobileSpaceCard::kUnnamed);
    return options;
}

// Links emptyBody() with the lookup in the constructor; both must use this same name.
const QString kBody = QStringLiteral("spaceCardBody");

// The card's body, filled in once the card owns it.
QWidget *emptyBody()
{
    auto *box = new QWidget;
    box->setObjectName(kBody);
    return box;
}

} // namespace

QString MobileSpaceCard::formatDate(const base::DateTime &time)
{
    // The day depends on the zone: 23:30 UTC on 1 March reads as 2 March in a UTC+8 zone.
    return QDateTime::fromMSecsSinceEpoch(time.ms(), base::localZone()).toString(QStringLiteral("yyyy-MM-dd"));
}

MobileSpaceCard::MobileSpaceCard(const SpaceConfig &space, bool current, Actions actions, QWidget *parent)
    : MobileSurfaceCard(emptyBody(), cardOptions(space, current, actions.open), parent), _space(space),
      _current(current)
{
    setObjectName(QStringLiteral("mobileSpaceCard"));
    // Searches direct children only, so the base class has to make the body its own child. If none
    // is found, the card stays without content and both button accessors return null.
    QWidget *box = findChild<QWidget *>(kBody, Qt::FindDirectChildrenOnly);
    if (!box)
        return;
    const MobileServerTypeMeta meta = MobileServerTypeMeta::of(space.serverType);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    MobileIconBox::Options icon;
    icon.icon = current ? QStringLiteral("folder_special") : QStringLiteral("folder");
    // The current space takes the theme's primary colour and the others that of their server type,
    // so a "webdav" space shows a green folder until it becomes current.
    icon.color = current ? MobileRole(&MobileKitStyle::primary) : MobileRole(meta.color);
    icon.size = 44;
    icon.iconSize = 22;
    row->addWidget(new MobileIconBox(icon), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *name = new MobileText(space.name.value_or(kUnnamed), MobileKitStyle::font(16, QFont::DemiBold),
                                &MobileKitStyle::onSurface);
    name->setAccessibleName(name->text());
    head->addWidget(name, 1);
    if (current)
        head->addWidget(new MobileStatusPill(kCurrent, MobileKitStyle::current().primary, QStringLiteral("check")));
    column->addLayout(head);
    // A missing path and an empty one both show kNoPath. The dereference is reached only for a
    // non-empty path, so the optional holds a value there.
    auto *path = new MobileText(space.storagePath.value_or(QString()).isEmpty() ? kNoPath : *space.storagePath,
                                MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 2);
    path->setAccessibleName(path->text());
    column->addWidget(path);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(6);
    pills->addWidget(new MobileStatusPill(meta.label, meta.color, meta.icon));
    // A space without a creation time simply gets no date pill.
    if (space.createTime)
        pills->addWidget(new MobileStatusPill(formatDate(*space.createTime), MobileKitStyle::current().onSurfaceVariant,
                                              QStringLiteral("calendar_today")));
    pills->addStretch(1);
    column->addLayout(pills);
    row->addLayout(column, 1);

    auto *trailing = new QVBoxLayout;
    trailing->setSpacing(0);
    // The current space has nothing to switch to, so the button is left out and _switch stays
    // null.
    if (!current) {
        auto *swap = new MobileIconButton(QStringLiteral("swap_horiz"), kSwitch);
        swap->setToolTip(kSwitch);
        connect(swap, &QAbstractButton::clicked, this, [f = actions.switchTo] {
            if (f)
                f();
        });
        _switch = swap;
        trailing->addWidget(swap);
    }
    auto *more = new MobileIconButton(QStringLiteral("more_vert"), kMore);
    more->setToolTip(kMore);
    connect(more, &QAbstractButton::clicked, this, [f = actions.more] {
        if (f)
            f();
    });
    _more = more;
    trailing->addWidget(more);
    // Pushes the buttons to the top, level with the name.
    trailing->addStretch(1);
    row->addLayout(trailing);
}

} // namespace tavrio
