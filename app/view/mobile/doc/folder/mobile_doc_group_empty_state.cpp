/*
 * Builds the placeholder column shown in place of an editor: a painted icon box, a title, a hint
 * and a button that asks for the tree. The widget holds no document state and does not open the
 * tree itself; a click only leaves it as showTreeRequested, for the owner to act on.
 */
#include "app/view/mobile/doc/folder/mobile_doc_group_empty_state.h"

#include "app/view/mobile/doc/folder/mobile_doc_group_texts.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

using T = MobileDocGroupTexts;

namespace {

class DocumentBox final : public QWidget
{
public:
    explicit DocumentBox(QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(58, 58); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The style is fetched on each paint instead of being kept in a member, so a repaint after
        // a style change uses the new colours.
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 16, 16);
        p.fillPath(box, MobileKitStyle::withOpacity(k.primary, 0.12));
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("description"), 28, k.primary);
    }
};

} // namespace

MobileDocGroupEmptyState::MobileDocGroupEmptyState(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileDocGroupEmpty"));
    setAccessibleName(T::kEmptyTitle);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the group
    // vertically centred.
    column->addStretch(1);
    // Created without a parent: the layout is already installed on this widget, so adding the box
    // makes this widget its owner.
    column->addWidget(new DocumentBox, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    auto *title = new MobileText(T::kEmptyTitle, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(6);
    auto *hint = new MobileText(T::kEmptyHint, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 0);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    column->addSpacing(18);
    auto *button = new MobileFilledButton(T::kShowTree, &MobileKitStyle::secondaryContainer,
                                          &MobileKitStyle::onSecondaryContainer);
    button->setLeadingIcon(QStringLiteral("view_sidebar"));
    button->setAccessibleName(T::kShowTree);
    // Signal to signal: the click is passed on with its checked argument dropped.
    connect(button, &QAbstractButton::clicked, this, &MobileDocGroupEmptyState::showTreeRequested);
    _showTree = button;
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace tavrio
