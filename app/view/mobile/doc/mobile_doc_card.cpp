/*
 * Shows one document repository as a card and turns its gestures into actions. build sets up the
 * long-press timer and the layout, then rebuild wraps the widgets made by content in a new
 * surface. A tap on the surface opens the repository, while a long press, a context menu event or
 * the more button brings up the action sheet, from which deletion goes through a confirm dialog.
 * eventFilter and the timer share _pressConsumed so that one press does not both open the sheet
 * and count as a tap.
 */
#include "app/view/mobile/doc/mobile_doc_card.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/doc/mobile_doc_count_footer.h"
#include "app/view/mobile/doc/mobile_doc_icon_tile.h"
#include "app/view/mobile/doc/mobile_doc_meta_row.h"
#include "app/view/mobile/doc/mobile_doc_texts.h"
#include "app/view/mobile/note/mobile_note_tag_chip.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/mobile_dialog.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

using T = MobileDocTexts;

MobileDocCard::MobileDocCard(MobileDocCardController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileDocCardController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileDocCard"));
    initialize();
}

void MobileDocCard::build()
{
    _longPress = new QTimer(this);
    _longPress->setSingleShot(true);
    _longPress->setInterval(kLongPressMs);
    // Runs when the button has been held for kLongPressMs. The flag tells eventFilter to swallow
    // the coming release, and setDown(false) clears the pressed look that this release would
    // otherwise have cleared.
    connect(_longPress, &QTimer::timeout, this, [this] {
        _pressConsumed = true;
        if (_surface)
            _surface->setDown(false);
        showActionSheet();
    });
    auto *layout = new QVBoxLayout(this);
    // 8 pixels below every card.
    layout->setContentsMargins(0, 0, 0, 8);
    rebuild();
}

// Replaces the whole surface instead of updating its parts. The old one is removed with
// deleteLater, so a handler still running on it can finish first. The event filter belongs to the
// surface and has to be installed again on each new one.
void MobileDocCard::rebuild()
{
    if (_surface)
        _surface->deleteLater();
    QPointer<MobileDocCard> self(this);
    const QString title = controller()->repository.title.value_or(QString());
    _surface = new MobileSurfaceCard(content(), {[self] {
        if (self)
            self->controller()->openDoc(self);
                                                 },
                                                 {14, 14, 14, 12},
                                                 {},
                                                 &MobileKitStyle::surface,
                                                 std::nullopt,
                                                 title.isEmpty() ? T::kUntitled : title});
    _surface->installEventFilter(this);
    layout()->addWidget(_surface);
}

// Tells a tap from a long press. On a short tap the release stops the timer before it fires and
// passes through, so the surface sees a normal click. After a long press the flag is set and the
// release is eaten here. Another button's press does not start the timer, but still clears a flag
// left from before.
bool MobileDocCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _surface)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        _pressConsumed = false;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            _longPress->start();
        break;
    case QEvent::MouseButtonRelease:
        _longPress->stop();
        if (_pressConsumed) {
            _pressConsumed = false;
            return true;
        }
        break;
    default: break;
    }
    return false;
}

// Returns a widget without a parent, which rebuild hands to the new surface. _meta, _more and
// _footer are set anew on each call and point into the latest content.
QWidget *MobileDocCard::content()
{
    MobileDocCardController *c = controller();
    const auto &repo = c->repository;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new MobileDocIconTile, 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(3);
    const QString title = repo.title.value_or(QString());
    auto *titleText = new MobileText(title.isEmpty() ? T::kUntitled : title, MobileKitStyle::font(15, QFont::DemiBold),
                                     &MobileKitStyle::onSurface);
    titleText->setObjectName(QStringLiteral("docCardTitle"));
    middle->addWidget(titleText);
    // A repository without a creation time gets an empty text here, and searchByCreateDate makes a
    // tap on that row do nothing.
    const QString time = repo.createTime
                             ? ZoltDateUtils::getDateTimeString(QDateTime::fromMSecsSinceEpoch(repo.createTime->ms()))
                             : QString();
    _meta = new MobileDocMetaRow(repo.author.value_or(QString()).trimmed(), time);
    connect(_meta, &QAbstractButton::clicked, this, &MobileDocCard::searchByCreateDate);
    middle->addWidget(_meta);
    header->addLayout(middle, 1);
    _more = new MobileIconButton(QStringLiteral("more_horiz"), T::kMore);
    _more->setFixedSize(34, 34);
    connect(_more, &QAbstractButton::clicked, this, &MobileDocCard::showActionSheet);
    header->addWidget(_more, 0, Qt::AlignTop);
    column->addLayout(header);

    // Trimmed before the test, so a description of nothing but spaces also gets the placeholder.
    const QString description = c->description().trimmed();
    auto *about = new MobileText(description.isEmpty() ? T::kNoDescription : description, MobileKitStyle::font(13),
                                 &MobileKitStyle::onSurfaceVariant, description.isEmpty() ? 1 : 2);
    about->setObjectName(QStringLiteral("docCardDescription"));
    column->addWidget(about);

    const QStringList tags = c->tags();
    if (!tags.isEmpty()) {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("docCardTags"));
        auto *wrap = new WrapLayout(chips, 6);
        for (const QString &tag : tags) {
            auto *chip = new MobileNoteTagChip(tag);
            // The tag is captured by value, because the list it comes from is local and gone by
            // the time the chip is clicked.
            connect(chip, &QAbstractButton::clicked, this, [this, tag] { searchByTag(tag); });
            wrap->addWidget(chip);
        }
        column->addWidget(chips);
    }

    _footer = new MobileDocCountFooter(c->folderCount, c->docCount);
    column->addWidget(_footer);
    return box;
}

// Reuses the card for another repository. The controller has to be replaced first, since rebuild
// and content read their data from controller().
void MobileDocCard::updateCard(MobileDocCardController *next)
{
    replaceController(next);
    rebuild();
}

void MobileDocCard::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    showActionSheet();
}

void MobileDocCard::searchByTag(const QString &tag)
{
    GlobalRouteHistoryService::instance().push(
        this, NavigationHelper::createPageItem(
                  QStringLiteral("/mobile/search"),
                  QVariantMap{{QStringLiteral("type"), T::kSearchType}, {QStringLiteral("tag"), tag}}));
}

// Passes the full moment of creation, not just its day: a stored value of 86400000 ms becomes 2
// January 1970, 00:00 UTC. Choosing a range from it is left to the search page.
void MobileDocCard::searchByCreateDate()
{
    const auto &created = controller()->repository.createTime;
    if (!created)
        return;
    GlobalRouteHistoryService::instance().push(
        this, NavigationHelper::createPageItem(
                  QStringLiteral("/mobile/search"),
                  QVariantMap{{QStringLiteral("type"), T::kSearchType},
                              {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(created->ms())}}));
}

void MobileDocCard::showActionSheet()
{
    // The sheet runs detached and the card may be deleted while it is open, so both entries check
    // the guarded pointer before they act.
    QPointer<MobileDocCard> self(this);
    MobileActionSheetItem open{QStringLiteral("folder_open"), T::kOpen, std::nullopt, [self] {
                                   if (self)
                                       self->controller()->openDoc(self);
                               }};
    MobileActionSheetItem remove{QStringLiteral("delete"), T::kDelete, std::nullopt, [self] {
                                     if (self)
                                         self->showDeleteDialog();
                                 }};
    remove.destructive = true;
    content::startDetached(showMobileActionSheet(this, {open, remove}, T::kSheetTitle),
                           QStringLiteral("打开文档菜单失败"));
}

// Asks first and deletes on a clear yes. The answer is optional, so both an empty one and a false
// one end the coroutine without deleting.
void MobileDocCard::showDeleteDialog()
{
    QPointer<MobileDocCard> self(this);
    content::startDetached(
        [](QPointer<MobileDocCard> card) -> QCoro::Task<void> {
            const auto answer = co_await MobileDialog::showDeleteConfirm(card, T::kDeleteConfirm);
            // The card is tested again because it may have been destroyed while the dialog was
            // open, and its controller is needed next.
            if (!card || !answer || !*answer)
                co_return;
            content::startDetached(card->controller()->deleteDoc(), QStringLiteral("删除文档仓库失败"));
        }(self),
        QStringLiteral("删除文档仓库失败"));
}

} // namespace tavrio
