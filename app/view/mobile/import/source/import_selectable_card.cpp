/*
 * Builds a card that shows a source as ticked or unticked. The card surface and the check box both
 * call the same callback from the content, and neither changes the stored selection. That
 * selection is fixed at construction, so showing another state takes a new card.
 */
#include "app/view/mobile/import/source/import_selectable_card.h"

#include "app/view/mobile/user/kit/mobile_check_box.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace {

MobileSurfaceCard::Options cardOptions(const ImportSelectableCard::Content &content)
{
    MobileSurfaceCard::Options options;
    // A tap on the card runs the caller's callback directly, without going through the check box.
    options.onTap = content.onToggle;
    options.padding = QMargins(12, 12, 12, 12);
    options.margin = QMargins(0, 0, 0, 10);
    options.accessibleName = content.title;
    if (content.selected)
        options.borderColor = MobileRole(&MobileKitStyle::primary);
    return options;
}

} // namespace

// The row and the check box are created here because the private constructor needs both early: the
// row goes to the base class, and the check box is kept as a member.
ImportSelectableCard::ImportSelectableCard(Content content, QWidget *parent)
    : ImportSelectableCard(std::move(content), new QWidget, new MobileCheckBox)
{
    setParent(parent);
}

// The initialisers copy out of content, which stays intact for the body to read.
ImportSelectableCard::ImportSelectableCard(Content content, QWidget *row, MobileCheckBox *check)
    : MobileSurfaceCard(row, cardOptions(content)), _check(check), _selected(content.selected), _title(content.title),
      _line(content.line)
{
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // setChecked() does not emit clicked, so showing the initial state never runs the callback.
    check->setChecked(content.selected);
    check->setAccessibleName(content.title);
    // The callback is copied into the lambda because content is gone once the constructor returns.
    // Calling an empty std::function would throw, hence the test.
    connect(check, &QAbstractButton::clicked, this, [toggle = content.onToggle] {
        if (toggle)
            toggle();
    });
    layout->addWidget(check);
    MobileIconBox::Options icon;
    icon.icon = content.icon;
    icon.color = content.iconColour;
    icon.size = 36;
    icon.iconSize = 20;
    layout->addWidget(new MobileIconBox(icon));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new MobileText(content.title, MobileKitStyle::font(14, QFont::DemiBold),
                                     MobileRole(&MobileKitStyle::onSurface), 1));
    column->addWidget(
        new MobileText(content.line, MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurfaceVariant), 1));
    // The stretch of 1 gives the spare width to the text, which pushes the trailing widgets to the
    // end of the row.
    layout->addLayout(column, 1);
    for (QWidget *widget : content.trailing)
        layout->addWidget(widget);
}

} // namespace tavrio
