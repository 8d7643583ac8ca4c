/*
 * Lays out a check box, plain words and two links as one consent line. User ticks leave through
 * toggled, while a tick set by the owner through setChecked stays silent. Each link pushes its own
 * page onto the route history.
 */
#include "app/view/mobile/user/kit/mobile_agreement_row.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/user/kit/mobile_check_box.h"
#include "app/view/mobile/user/kit/mobile_link_button.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace tavrio {

MobileAgreementRow::MobileAgreementRow(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _box = new MobileCheckBox;
    // The box has no text of its own, so the whole sentence is joined up for screen readers.
    _box->setAccessibleName(kLead + kPrivacy + kAnd + kTerms);
    row->addWidget(_box);
    row->addSpacing(6);
    const QFont font = MobileKitStyle::font(13);
    row->addWidget(new MobileText(kLead, font, MobileRole(&MobileKitStyle::onSurface, 0.8)));
    _privacy = new MobileLinkButton(kPrivacy, &MobileKitStyle::primary, 13);
    row->addWidget(_privacy);
    row->addWidget(new MobileText(kAnd, font, MobileRole(&MobileKitStyle::onSurface, 0.8)));
    _terms = new MobileLinkButton(kTerms, &MobileKitStyle::primary, 13);
    row->addWidget(_terms);
    row->addStretch(1);
    connect(_box, &QCheckBox::toggled, this, &MobileAgreementRow::toggled);
    // Calling open returns the actual click handler. It keeps just the pointer, which stays valid
    // because string literals live as long as the program.
    const auto open = [](const char *route) {
        return [route] {
            GlobalRouteHistoryService::instance().push(nullptr,
                                                       NavigationHelper::createPageItem(QString::fromLatin1(route)));
        };
    };
    connect(_privacy, &QAbstractButton::clicked, this, open("/mobile/privacy"));
    connect(_terms, &QAbstractButton::clicked, this, open("/mobile/terms"));
}

void MobileAgreementRow::setChecked(bool checked)
{
    if (_box->isChecked() != checked) {
        // Blocks the box's signals for this scope, so a state coming from the controller is not
        // sent back to it as if the user had ticked the box.
        const QSignalBlocker quiet(_box);
        _box->setChecked(checked);
    }
}

} // namespace tavrio
