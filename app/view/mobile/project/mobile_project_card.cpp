/*
 * Draws one project as a tappable card and tells a tap from a hold. The content is built by a free
 * function before the base class is constructed, then the constructor finds the text widgets in it
 * by object name. Taps stay with the base class; a single-shot timer started on press, the context
 * menu event and the menu key all end in the same longPressed signal.
 */
#include "app/view/mobile/project/mobile_project_card.h"

#include "app/view/mobile/project/mobile_project_page_kit.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Runs while the base class is being initialized, before the card's own members exist, so it is a
// free function that hands back a widget without a parent.
QWidget *cardContent(const ZoltProject &project, const QString &timeText)
{
    auto *box = new QWidget;
    // Presses go through the content to the card, whose handlers run the tap and the hold.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new MobileIconBox({QStringLiteral("folder"), MobileRole(&MobileKitStyle::primary),
                                      MobileRole(&MobileKitStyle::primaryContainer), 40, 22}),
                   0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    auto *title = new MobileText(project.title.value_or(QString()), MobileKitStyle::font(15, QFont::DemiBold),
                                 &MobileKitStyle::onSurface, 1);
    title->setObjectName(QStringLiteral("projectCardTitle"));
    head->addWidget(title, 1);
    head->addWidget(mobile_project_page_kit::glyph(QStringLiteral("chevron_right"), 20,
                                                   MobileKitStyle::current().onSurfaceVariant));
    column->addLayout(head);
    const QString text = project.description.value_or(QString());
    if (!text.isEmpty()) {
        auto *description = new MobileText(text, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 2);
        description->setObjectName(QStringLiteral("projectCardDescription"));
        column->addWidget(description);
    }
    auto *time = new MobileText(timeText, MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurfaceVariant, 0.8),
                                1);
    time->setObjectName(QStringLiteral("projectCardTime"));
    column->addWidget(time);
    row->addLayout(column, 1);
    return box;
}

} // namespace

MobileProjectCard::MobileProjectCard(const ZoltProject &project, const QString &timeText, std::function<void()> onTap,
                                     QWidget *parent)
    : MobileSurfaceCard(cardContent(project, timeText),
                        {std::move(onTap), QMargins(14, 12, 14, 12), {}, {}, {}, project.title.value_or(QString())},
                        parent),
      _project(project)
{
    // The names must match those set in cardContent. An empty description adds no widget there, so
    // its lookup yields null.
    _title = findChild<MobileText *>(QStringLiteral("projectCardTitle"));
    _description = findChild<MobileText *>(QStringLiteral("projectCardDescription"));
    _time = findChild<MobileText *>(QStringLiteral("projectCardTime"));
    _hold.setSingleShot(true);
    _hold.setInterval(kHoldMs);
    connect(&_hold, &QTimer::timeout, this, [this] {
        // The finger lifted after a hold is no tap.
        setDown(false);
        Q_EMIT longPressed();
    });
}

void MobileProjectCard::mousePressEvent(QMouseEvent *event)
{
    MobileSurfaceCard::mousePressEvent(event);
    // Only the left button starts the hold. Released after 300 ms, the timer is stopped unfired;
    // at 500 ms it fires while the finger is still down.
    if (event->button() == Qt::LeftButton)
        _hold.start();
}

void MobileProjectCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopped first, so no hold can follow a release that the base class may turn into a tap.
    _hold.stop();
    MobileSurfaceCard::mouseReleaseEvent(event);
}

void MobileProjectCard::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    Q_EMIT longPressed();
}

void MobileProjectCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu) {
        Q_EMIT longPressed();
        return;
    }
    MobileSurfaceCard::keyPressEvent(event);
}

} // namespace tavrio
