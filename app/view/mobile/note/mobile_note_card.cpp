/*
 * Shows one note as a tappable card with title, time, preview, images and tags, and offers its
 * actions in bottom sheets. rebuild() replaces the whole surface with a new one made from the
 * controller's current note. An event filter on that surface tells a tap, which opens the note,
 * from a long press, which opens the action sheet; the more button and the context menu lead to
 * the same sheet. From there the copy and export sheets and the delete confirmation follow.
 * Callbacks that run later hold the card through a QPointer, since it may be gone by then.
 */
#include "app/view/mobile/note/mobile_note_card.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/image_card.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/note/send_note_to_employee_dialog.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/note/mobile_note_meta_line.h"
#include "app/view/mobile/note/mobile_note_tag_chip.h"
#include "app/view/mobile/note/mobile_note_texts.h"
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
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

using T = MobileNoteTexts;

MobileNoteCard::MobileNoteCard(MobileNoteCardController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileNoteCardController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileNoteCard"));
    initialize();
}

QString MobileNoteCard::noteId() const
{
    const auto &note = controller()->note;
    // An empty string means the controller has no note.
    return note ? note->uuid.toString() : QString();
}

void MobileNoteCard::build()
{
    _longPress = new QTimer(this);
    _longPress->setSingleShot(true);
    _longPress->setInterval(kLongPressMs);
    connect(_longPress, &QTimer::timeout, this, [this] {
        // Marks the press as used up, so that eventFilter() swallows the release that is still to
        // come and the note does not open behind the sheet.
        _pressConsumed = true;
        // The surface will not see that release, so its pressed look has to be cleared here.
        if (_surface)
            _surface->setDown(false);
        showActions();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void MobileNoteCard::rebuild()
{
    // Deletion waits for the event loop, because a rebuild may be triggered from a handler of the
    // old surface that is still running.
    if (_surface)
        _surface->deleteLater();
    QPointer<MobileNoteCard> self(this);
    const auto &note = controller()->note;
    const QString title = note && note->title ? note->title->trimmed() : QString();
    // The click callback guards the card with self. A title that is blank after trimming is
    // replaced by the untitled text.
    _surface = new MobileSurfaceCard(content(), {[self] {
        if (self)
            self->controller()->openNote(self);
                                                 },
                                                 {14, 14, 14, 14},
                                                 {},
                                                 std::nullopt,
                                                 std::nullopt,
                                                 title.isEmpty() ? T::kUntitled : title});
    _surface->installEventFilter(this);
    layout()->addWidget(_surface);
}

bool MobileNoteCard::eventFilter(QObject *watched, QEvent *event)
{
    // After a rebuild the old surface lives on for a moment with this filter installed; its events
    // are passed through untouched.
    if (watched != _surface)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Each press starts afresh, so a flag left by a long press whose release never arrived
        // cannot swallow a later tap.
        _pressConsumed = false;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            _longPress->start();
        break;
    case QEvent::MouseButtonRelease:
        // A release before the timer fires cancels the long press and goes on to the surface as a
        // normal click.
        _longPress->stop();
        if (_pressConsumed) {
            _pressConsumed = false;
            // Returning true keeps the release from the surface, so no click follows the long
            // press.
            return true;
        }
        break;
    default: break;
    }
    return false;
}

// Builds the card's inside from top to bottom: header, map or text preview, image strip, tag
// chips. Sections with nothing to show are left out, so they take up no spacing. The returned box
// has no parent; rebuild() hands it to the new surface.
QWidget *MobileNoteCard::content()
{
    MobileNoteCardController *c = controller();
    const auto &note = c->note;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // Header: title and meta on the left, the more button on the right.
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    const QString title = note && note->title ? note->title->trimmed() : QString();
    if (!title.isEmpty()) {
        auto *titleText = new MobileText(title, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface);
        titleText->setObjectName(QStringLiteral("noteCardTitle"));
        left->addWidget(titleText);
    }
    const QString time = note && note->updateTime
                             ? ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(note->updateTime->ms()))
                             : QString();
    const QStringList tags = c->tags();
    // Three tags give "3" followed by the suffix. Without tags, or without an update time, the
    // matching part is an empty string.
    auto *meta = new MobileNoteMetaLine(time,
                                        tags.isEmpty() ? QString() : QString::number(tags.size()) + T::kTagsSuffix);
    meta->setObjectName(QStringLiteral("noteCardMeta"));
    left->addWidget(meta);
    header->addLayout(left, 1);
    _more = new MobileIconButton(QStringLiteral("more_horiz"), T::kMore);
    connect(_more, &QAbstractButton::clicked, this, &MobileNoteCard::showActions);
    // With a title the button lines up with the top of the text; without one just the meta line
    // remains, and both are centred on each other.
    header->addWidget(_more, 0, title.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop);
    header->setAlignment(left, title.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop);
    column->addLayout(header);

    if (c->isMindMap()) {
        auto *map = new MindMapCard(
            c->mindMapContent, note->title.value_or(QString()),
            note->updateTime ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(note->updateTime->ms()))
                             : std::nullopt);
        map->setMaximumHeight(kMindHeight);
        map->setMinimumHeight(120);
        // Mouse events fall through to the surface below, so a tap or long press on the map acts
        // like one elsewhere on the card.
        map->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(map);
    } else if (c->isRichText()) {
        // An empty preview adds no widget, which avoids a blank gap in the column.
        const QString &preview = c->previewText;
        if (!preview.isEmpty()) {
            auto *text = new MobileText(preview, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant, 2);
            text->setObjectName(QStringLiteral("noteCardPreview"));
            column->addWidget(text);
        }
    }

    if (!c->images.isEmpty()) {
        auto *strip = new QScrollArea;
        strip->setObjectName(QStringLiteral("noteCardImages"));
        strip->setFrameShape(QFrame::NoFrame);
        // The strip is as high as its square thumbnails, and with both scroll bars off nothing
        // takes away from that height.
        strip->setFixedHeight(kThumb);
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->viewport()->setAutoFillBackground(false);
        auto *row = new QWidget;
        row->setAutoFillBackground(false);
        auto *images = new QHBoxLayout(row);
        images->setContentsMargins(0, 0, 0, 0);
        images->setSpacing(10);
        for (qsizetype i = 0; i < c->images.size(); ++i) {
            auto *thumb = new ImageCard(c->createImageController(c->images[i]));
            thumb->setObjectName(QStringLiteral("noteCardImage"));
            thumb->setFixedSize(kThumb, kThumb);
            // The spoken names count from 1, so the image at index 0 is number 1.
            thumb->setAccessibleName(T::imageName(int(i) + 1));
            images->addWidget(thumb);
        }
        // Keeps a few thumbnails at the left edge when the row is wider than they need.
        images->addStretch(1);
        strip->setWidget(row);
        strip->setWidgetResizable(true);
        // The scroll area fills its widget; the card's surface must show through.
        row->setAutoFillBackground(false);
        column->addWidget(strip);
    }

    if (!tags.isEmpty()) {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("noteCardTags"));
        auto *wrap = new WrapLayout(chips, 6);
        for (const QString &tag : tags) {
            auto *chip = new MobileNoteTagChip(tag);
            // The tag is captured by value because the list it comes from ends with this method. A
            // tap opens the search page limited to notes with that tag.
            connect(chip, &QAbstractButton::clicked, this, [this, tag] {
                GlobalRouteHistoryService::instance().push(
                    this, NavigationHelper::createPageItem(
                              QStringLiteral("/mobile/search"),
                              QVariantMap{{QStringLiteral("type"), T::kNotes}, {QStringLiteral("tag"), tag}}));
            });
            wrap->addWidget(chip);
        }
        column->addWidget(chips);
    }
    return box;
}

void MobileNoteCard::contextMenuEvent(QContextMenuEvent *event)
{
    // An accepted event is not passed on to the parent, so no second menu opens for the same
    // click.
    event->accept();
    showActions();
}

// Runs the callback on the next turn of the event loop. A sheet's action uses it to open another
// sheet after its own handler has returned. The timer is bound to the card and self is tested as
// well, so the callback gets a live card.
void MobileNoteCard::later(std::function<void(MobileNoteCard *)> open)
{
    QPointer<MobileNoteCard> self(this);
    QTimer::singleShot(0, this, [self, open] {
        if (self)
            open(self);
    });
}

void MobileNoteCard::showActions()
{
    MobileNoteCardController *c = controller();
    // Every action below needs a note, so the sheet does not open without one.
    if (!c->note)
        return;
    QPointer<MobileNoteCard> self(this);
    // Wraps an action so that it runs with the card, or not at all if the card was destroyed while
    // the sheet was open.
    const auto guarded = [self](std::function<void(MobileNoteCard *)> run) {
        return [self, run] {
            if (self)
                run(self);
        };
    };
    const bool rich = c->isRichText();
    QList<MobileActionSheetItem> items;
    items << MobileActionSheetItem{QStringLiteral("edit"), T::kEdit, std::nullopt,
                                   guarded([](MobileNoteCard *card) { card->controller()->openNote(card); })};
    if (rich)
        items << MobileActionSheetItem{
            QStringLiteral("content_copy"), T::kCopy, T::kCopySubtitle,
            guarded([](MobileNoteCard *card) { card->later([](MobileNoteCard *c) { c->showCopySheet(); }); })};
    // The subtitle matches what showExportSheet() will offer: several formats for rich text,
    // otherwise the image alone.
    items << MobileActionSheetItem{
        QStringLiteral("download"), T::kExport, rich ? T::kExportRichSubtitle : T::kExportImage,
        guarded([](MobileNoteCard *card) { card->later([](MobileNoteCard *c) { c->showExportSheet(); }); })};
    // The card only announces the request with its note id; opening the history is left to whoever
    // is connected.
    items << MobileActionSheetItem{
        QStringLiteral("history"), T::kHistory, std::nullopt,
        guarded([](MobileNoteCard *card) { Q_EMIT card->historyRequested(card->noteId()); })};
    items << MobileActionSheetItem{QStringLiteral("share"), T::kShare, std::nullopt, guarded([](MobileNoteCard *card) {
                                       NavigationHelper::navigateToNoteShare(card, card->noteId());
                                   })};
    items << MobileActionSheetItem{
        QStringLiteral("folder_open"), T::kMove, std::nullopt, guarded([](MobileNoteCard *card) {
            // Moving is a coroutine that may fail, so it is started detached with the text to use
            // for a failure.
            content::startDetached(card->controller()->moveNoteToDocument(card), QStringLiteral("移动笔记失败"));
        })};
    items << MobileActionSheetItem{QStringLiteral("smart_toy"), T::kSendToEmployee, std::nullopt,
                                   guarded([](MobileNoteCard *card) {
                                       SendNoteToEmployeeDialog::open(card->window(), *card->controller()->note);
                                   })};
    // Built apart from the others because its destructive flag has to be set before it joins the
    // list. It leads to a confirmation, not straight to the deletion.
    MobileActionSheetItem remove{QStringLiteral("delete"), T::kDelete, std::nullopt,
                                 guarded([](MobileNoteCard *card) { card->confirmDelete(); })};
    remove.destructive = true;
    items << remove;
    const QString title = c->note->title.value_or(QString());
    content::startDetached(showMobileActionSheet(this, items, title.isEmpty() ? T::kUntitled : title),
                           QStringLiteral("打开笔记菜单失败"));
}

void MobileNoteCard::showCopySheet()
{
    QPointer<MobileNoteCard> self(this);
    // Turns an action that returns a task into a menu callback. The task is created on tap, not
    // when the sheet is built, and just if the card still exists.
    const auto copy = [self](auto action) {
        return [self, action] {
            if (self)
                content::startDetached(action(self.data()), QStringLiteral("复制笔记失败"));
        };
    };
    QList<MobileActionSheetItem> items{
        {QStringLiteral("text_fields"), T::kCopyText, std::nullopt,
         copy([](MobileNoteCard *c) { return c->controller()->copyAsText(c); })},
        {QStringLiteral("article"), T::kCopyRich, std::nullopt,
         copy([](MobileNoteCard *c) { return c->controller()->copyAsRichText(c); })},
        {QStringLiteral("code"), T::kCopyMarkdown, std::nullopt,
         copy([](MobileNoteCard *c) { return c->controller()->copyAsMarkdown(c); })},
        {QStringLiteral("link"), T::kCopyLink, std::nullopt,
         [self] {
        // Called directly and not through copy, which is meant for actions that return a task to
        // run.
        if (self)
            self->controller()->copyAsInternalLink();
         }},
        };
    content::startDetached(showMobileActionSheet(this, items, T::kCopy), QStringLiteral("打开复制菜单失败"));
}

void MobileNoteCard::showExportSheet()
{
    QPointer<MobileNoteCard> self(this);
    const auto run = [self](auto action) {
        return [self, action] {
            if (self)
                content::startDetached(action(self.data()), QStringLiteral("导出笔记失败"));
        };
    };
    // The image export is listed for every kind of note; rich text adds Markdown and PDF below,
    // giving three entries instead of one.
    QList<MobileActionSheetItem> items{{QStringLiteral("image"), T::kExportImage, std::nullopt,
                                        run([](MobileNoteCard *c) { return c->controller()->exportAsPng(c); })}};
    if (controller()->isRichText()) {
        items << MobileActionSheetItem{QStringLiteral("code"), T::kExportMarkdown, std::nullopt,
                                       run([](MobileNoteCard *c) { return c->controller()->exportAsMarkdown(c); })};
        items << MobileActionSheetItem{QStringLiteral("picture_as_pdf"), T::kExportPdf, std::nullopt,
                                       run([](MobileNoteCard *c) { return c->controller()->exportAsPdf(c); })};
    }
    content::startDetached(showMobileActionSheet(this, items, T::kExport), QStringLiteral("打开导出菜单失败"));
}

void MobileNoteCard::confirmDelete()
{
    QPointer<MobileNoteCard> self(this);
    // The card is passed as a parameter, not captured. Parameters are copied into the coroutine's
    // frame, while captures stay in the lambda object, which is destroyed at the end of this
    // statement, before the answer arrives.
    content::startDetached(
        [](QPointer<MobileNoteCard> card) -> QCoro::Task<void> {
            const auto answer = co_await MobileDialog::showDeleteConfirm(card, T::kDeleteConfirm);
            // Three cases end here without deleting: the card is gone, the dialog gave no answer,
            // or the answer was no.
            if (!card || !answer || !*answer)
                co_return;
            // The controller is fetched after the answer, when the card is known to be alive.
            // Nothing touches the card or the controller once deleteNote() has finished, as either
            // may be gone with the note.
            QPointer<MobileNoteCardController> controller = card->controller();
            co_await controller->deleteNote();
        }(self),
        QStringLiteral("删除笔记失败"));
}

} // namespace tavrio
