/*
 * Shows one note of the list as a card and turns clicks, keys and menu choices into actions on it.
 * The controller holds the note; its changed signal, a theme change or a new search keyword leads
 * to rebuild(), which makes the child widgets anew from that note. Menu actions first look the
 * note up in the store by space and id, then run through the controller's runOnStoredNote(), so
 * they work on the stored note and not on the list's copy. Those actions are coroutines that may
 * outlive the card, so they carry QPointers and copied ids and test the pointers after waiting.
 */
#include "app/view/desktop/note/note_card.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/desktop_note_colors.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/note/mind_map_card_controller.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_info_dialog.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/view/desktop/note/send_note_to_employee_dialog.h"
#include "app/view/desktop/note/share_note_dialog.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/search_text_highlight_widget.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "ui_kit/popup/key_hold.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Linear blend of each channel, alpha included: t = 0 gives a, t = 1 gives b. With t = 0.46, a red
// of 0.2 in a and 1.0 in b becomes 0.2 * 0.54 + 1.0 * 0.46 = 0.568. t is not clamped, so callers
// keep it between 0 and 1.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                            a.blueF() * (1 - t) + b.blueF() * t, a.alphaF() * (1 - t) + b.alphaF() * t);
}

void colour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace

// The controller is kept as a plain pointer and used at once, so it must not be null and must stay
// alive while the card uses it.
NoteCard::NoteCard(NoteCardController *controller, std::optional<QString> searchKeyword, bool isSelected,
                   std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _controller(controller), _keyword(std::move(searchKeyword)), _selected(isSelected),
      _onTap(std::move(onTap))
{
    // Tab reaches the card; a click on it or on its buttons leaves the
    // keyboard in the note being typed in.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Moves the controller's host context to this card. onInit() returns early when the controller
    // already listens, so another card built on the same controller adds no second listener.
    _controller->setView(this);
    _controller->onInit();
    connect(_controller, &ui_kit::MvcController::changed, this, &NoteCard::rebuild);
    followTheme(this, [this] { rebuild(); });
    // Must exist before the first rebuild(), which casts layout() to QVBoxLayout without a test.
    // The 12 px margins left and right are the 24 that elide() takes off the width.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    rebuild();
}

void NoteCard::setListState(std::optional<QString> searchKeyword, bool isSelected)
{
    // Both differences are taken before the fields are overwritten and searchKeyword is moved
    // from. Going from no keyword to an empty one counts as a change and rebuilds, though
    // isSearchMode() is false for both. When both differ, rebuild() is enough, since it ends in
    // update().
    const bool relayout = searchKeyword != _keyword;
    const bool repaint = isSelected != _selected;
    _keyword = std::move(searchKeyword);
    _selected = isSelected;
    if (relayout)
        rebuild();
    else if (repaint)
        update();
}

// Empties the layout and fills it again from the top: title row, preview, footer. The widget
// fields then point at the new widgets, so a pointer taken from an accessor should not be kept
// across a rebuild. The map widget is the exception and is put back into the layout.
void NoteCard::rebuild()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // takeAt() gives the layout item away, so it is deleted here. The widget inside belongs to the
    // card and does not go with its item.
    while (QLayoutItem *item = layout->takeAt(0)) {
        QWidget *w = item->widget();
        // Hidden at once: a row waiting for its deletion would still paint under the new one.
        if (w && w != _mindMap) {
            w->hide();
            // Deferred, so that a button whose own click led to this rebuild still exists when its
            // handler returns.
            w->deleteLater();
        }
        delete item;
    }
    const auto &t = DesktopLayoutTokens::current();
    const auto &note = _controller->note;
    const QString title = note && note->title ? *note->title : QString();
    setAccessibleName(title.isEmpty() ? NoteMixin::kUntitled : title);

    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);
    _title = new QLabel(row);
    _title->setFont(t.font(13, QFont::Bold));
    colour(_title, t.textColor());
    _fullTitle = title;
    _title->setMinimumWidth(20);
    // Ignored keeps the text's own width out of the layout: the label gets what the buttons leave,
    // and elide() cuts the title to fit.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rowLayout->addWidget(_title, 1);
    // Stays null in search mode, where the row has no tag button; setHovering() and elide() test
    // for that. The previous button is already waiting for deletion and must not be left in the
    // field.
    _tag = nullptr;
    if (!isSearchMode()) {
        _tag = new DesktopIconButton(QStringLiteral("sell"), 15, t.iconButtonStyle(), kEditTags, row);
        _tag->setFixedSize(24, 24);
        connect(_tag, &QAbstractButton::clicked, this, [this] {
            showNoteTagPicker(_controller->tagPopupController(), _tag, [this] { _controller->updateTags(); });
        });
        rowLayout->addWidget(_tag);
    }
    _more = new DesktopIconButton(QStringLiteral("more_horiz"), 16, t.iconButtonStyle(), kMore, row);
    _more->setFixedSize(24, 24);
    connect(_more, &QAbstractButton::clicked, this, &NoteCard::showMenu);
    rowLayout->addWidget(_more);
    layout->addWidget(row);
    // The buttons are new and have no opacity effect yet. Without this call they would show at
    // full strength until the pointer next enters or leaves the card.
    setHovering(_hovering);

    _preview = nullptr;
    // The note has stopped being a mind map. The loop above took the map widget out of the layout
    // but spared it, so it is hidden and deleted here.
    if (!_controller->isMindMap() && _mindMap) {
        _mindMap->hide();
        _mindMap->deleteLater();
        _mindMap = nullptr;
    }
    if (_controller->isMindMap()) {
        // Asked for on every rebuild, even when the widget exists, because this call feeds the
        // note's current content, title and time to the map. This branch comes before the search
        // test, so a mind map shows its map in search mode too.
        MindMapCardController *map = _controller->getOrCreateMindMapCardController();
        if (_mindMap)
            _mindMap->setController(map);
        else
            _mindMap = new MindMapCard(map, this);
        _preview = _mindMap;
    } else if (!isSearchMode()) {
        // A missing or blank preview adds no widget: _preview stays null and the footer follows
        // the title row directly.
        const QString preview = note ? note->previewContent.value_or(QString()).trimmed() : QString();
        if (!preview.isEmpty()) {
            // Laid out line by line, so the second line takes the ellipsis and none is cut through.
            auto *text = new DesktopTextBlock({preview, t.font(12), t.mutedColor(), 0, Qt::AlignLeft, 2}, this);
            QSizePolicy policy = text->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            text->setSizePolicy(policy);
            _preview = text;
        }
    } else {
        SearchTextHighlightWidget::Options options;
        // Needs no test: this branch is reached only in search mode, which means _keyword holds a
        // non-empty string.
        options.keyword = *_keyword;
        options.text = _controller->noteTextContent();
        options.highlightColor = t.primarySoft(0.35);
        options.normalColor = t.textColor();
        options.fontSize = 14;
        options.maxLines = 6;
        options.leadIn = 20;
        _preview = new SearchTextHighlightWidget(options, this);
    }
    if (_preview) {
        // Clicks on the preview go through to the card and open the note like clicks on its bare
        // area. The footer is set the same way.
        _preview->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(_preview);
    }
    _footer = nullptr;
    // Without a create time there is no footer at all, so the type label is left out with it.
    if (note && note->createTime) {
        auto *foot = new QWidget(this);
        auto *footLayout = new QHBoxLayout(foot);
        footLayout->setContentsMargins(0, 0, 0, 0);
        footLayout->setSpacing(10);
        _footer = new QLabel(ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(note->createTime->ms())),
                             foot);
        auto *type = new QLabel(_controller->noteTypeLabel(), foot);
        for (QLabel *label : {_footer, type}) {
            label->setFont(t.font(11));
            colour(label, t.faintColor());
            footLayout->addWidget(label);
        }
        footLayout->addStretch(1);
        foot->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(foot);
    }
    // Gives the title label its first text. It runs after _tag is settled, because the room left
    // for the title depends on that button.
    elide();
    update();
}

void NoteCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void NoteCard::elide()
{
    // 24 is the two side margins, 52 two buttons of 24 with two gaps of 2, and 26 one button with
    // its gap. A card 300 wide leaves 276 inside, so the title gets 224, or 250 in search mode.
    // The floor of 80 keeps the width positive on a very narrow card. The cut starts from
    // _fullTitle each time, so a card that grows gets its letters back.
    const int inner = std::max(80, width() - 24);
    if (_title)
        _title->setText(QFontMetrics(_title->font()).elidedText(_fullTitle, Qt::ElideRight, inner - (_tag ? 52 : 26)));
}

void NoteCard::setHovering(bool hovering)
{
    _hovering = hovering;
    // Faded buttons still take clicks; hidden ones would not.
    const double opacity = hovering || hasFocus() ? 1.0 : 0.0;
    for (DesktopIconButton *button : {_tag, _more}) {
        if (!button)
            continue;
        // A button made by the latest rebuild has no effect yet and gets one, which it then owns.
        // Later calls find it and change just the opacity.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(button);
            button->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    }
    update();
}

void NoteCard::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line = DesktopNoteColors::line();
    if (_selected) {
        p.setBrush(t.primarySoft());
        p.setPen(QPen(mix(line, t.primaryColor(), 0.46), 1));
    } else {
        p.setBrush(DesktopNoteColors::surfaceMix());
        p.setPen(QPen(line, 1));
    }
    // Comes after the selection branch so that its pen replaces either border; the fill still
    // tells whether the card is selected.
    if (hasFocus())
        p.setPen(QPen(t.primaryColor(), 1.5));
    // A pen 1 px wide is centred on its path. Moving the path in by half a pixel puts the line on
    // whole pixels and inside the widget, where half of it would otherwise be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void NoteCard::enterEvent(QEnterEvent *)
{
    setHovering(true);
}

void NoteCard::leaveEvent(QEvent *)
{
    setHovering(false);
}

void NoteCard::open()
{
    _controller->openNote(this);
    // May be empty, and calling an empty std::function throws.
    if (_onTap)
        _onTap();
}

void NoteCard::openByPerson(bool byKeyboard)
{
    // The card of the note shown opens nothing: the keyboard stays where it is.
    if (_selected) {
        open();
        return;
    }
    // Until the opened note's title takes the keyboard, keys typed meanwhile
    // are kept for it rather than left to the note being left, or lost. From
    // the card itself they would only come back to it.
    QWidget *previous = byKeyboard ? nullptr : QApplication::focusWidget();
    // A click does not move the focus to the card, so the focused widget is normally the one being
    // typed in. It can also be a card reached earlier by Tab, which is dropped here.
    if (qobject_cast<NoteCard *>(previous))
        previous = nullptr;
    // Started before open() so that keys typed during the navigation are already caught. The hold
    // may be gone by the time open() returns, hence the QPointer and the test before settle().
    const QPointer<ui_kit::KeyHold> hold = ui_kit::KeyHold::start(window(), previous, isActiveWindow());
    open();
    if (hold)
        hold->settle();
}

// A press of another button is left unaccepted, so Qt offers it to the parent widget.
void NoteCard::mousePressEvent(QMouseEvent *event)
{
    // Taken so the release comes back here and opens the note.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void NoteCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The press made this card the mouse grabber, so the release arrives even when the pointer has
    // left. Letting go outside the card opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openByPerson(false);
}

void NoteCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        openByPerson(true);
    else if (event->key() == Qt::Key_Menu)
        showMenu();
    else
        QWidget::keyPressEvent(event);
}

namespace {

// A choice of a card's menu: on the note as stored now; a note deleted meanwhile, here or
// on another device, is said to be, wherever the card went. The card goes from the list
// with its deleted note while its menu may still be open.
QCoro::Task<void> actOnStoredNote(QPointer<NoteCard> card, QPointer<QWidget> where, QString space, QString id,
                                  std::function<QCoro::Task<void>(NoteCard &)> action)
{
    // The card may be deleted during this wait. Space and id are therefore passed by value, and
    // the message goes to the window in where instead of to the card.
    const auto stored = co_await NoteServiceImpl::getInstance(space).queryNoteByUuid(id);
    if (!stored) {
        if (where)
            Toast::show(where, NoteCard::kDeletedNote);
        co_return;
    }
    // The note exists but its card is gone. The action needs a card to work on, so it is dropped
    // without a message.
    if (!card)
        co_return;
    // runOnStoredNote() reads the note again and waits too, so the card is tested once more just
    // before the action gets a reference to it. The read above is still needed to notice a
    // deletion, since storedNote() falls back to the copy shown.
    co_await card->controller().runOnStoredNote([card, action]() -> QCoro::Task<void> {
        if (card)
            co_await action(*card);
    });
}

// The note opened from a card that went meanwhile: by its id, unless it was deleted.
QCoro::Task<void> openStoredNote(QPointer<QWidget> where, QString space, QString id)
{
    const auto stored = co_await NoteServiceImpl::getInstance(space).queryNoteByUuid(id);
    // The page and the message both need a window, so without one nothing is done.
    if (!where)
        co_return;
    if (stored)
        NavigationHelper::navigateToNoteDetail(where, id);
    else
        Toast::show(where, NoteCard::kDeletedNote);
}

} // namespace

std::vector<NoteMenuEntry> NoteCard::menuEntries()
{
    QPointer<NoteCard> self(this);
    NoteCardController *c = _controller;
    // Window, space and id are copied while the card is certain to exist; the entries may be
    // chosen after it has gone.
    const QPointer<QWidget> where(window());
    const QString space = c->spaceId();
    const QString id = c->note ? c->note->uuid.toString() : QString();
    // The card holds the note as the list shows it: an action reads the stored one.
    auto run = [self, where, space, id](std::function<QCoro::Task<void>(NoteCard &)> action) {
        return [self, where, space, id, action] {
            content::startDetached(actOnStoredNote(self, where, space, id, action), QStringLiteral("笔记操作失败"));
        };
    };
    std::vector<NoteMenuEntry> entries;
    // Does not go through run(), because opening a note needs no more than its id and still works
    // without the card. While the card exists, open() also calls _onTap.
    NoteMenuEntry edit{QStringLiteral("编辑笔记"), QStringLiteral("edit"), [self, where, space, id] {
                           if (self)
                               self->open();
                           else
                               content::startDetached(openStoredNote(where, space, id), QStringLiteral("打开笔记失败"));
                       }};
    edit.opensPage = true;
    entries.push_back(edit);
    // Copying, and further down the Markdown and PDF exports, are offered for text notes only; the
    // image export is offered for other notes as well.
    if (c->isTextNote()) {
        entries.push_back({QStringLiteral("复制"),
                           QStringLiteral("content_copy"),
                           {},
                           true,
                           {{QStringLiteral("复制纯文本"), {}, run([](NoteCard &card) {
                                 return card._controller->copyAsText(&card);
                             })},
                            {QStringLiteral("复制富文本"), {}, run([](NoteCard &card) {
                                 return card._controller->copyAsRichText(&card);
                             })},
                            {QStringLiteral("复制 Markdown"), {}, run([](NoteCard &card) {
                                 return card._controller->copyAsMarkdown(&card);
                             })},
                            {QStringLiteral("复制链接"), {}, run([](NoteCard &card) -> QCoro::Task<void> {
                                 card._controller->copyAsInternalLink();
                                 // The link is copied without a wait. This co_return makes the
                                 // lambda a coroutine, so that it returns the Task run() expects.
                                 co_return;
                             })}}});
    }
    NoteMenuEntry exports{QStringLiteral("导出"), QStringLiteral("download"), {}, true, {}};
    exports.children.push_back(
        {QStringLiteral("导出为图片"), {}, run([](NoteCard &card) { return card._controller->exportAsPng(&card); })});
    if (c->isTextNote()) {
        exports.children.push_back({QStringLiteral("导出为 Markdown"), {}, run([](NoteCard &card) {
                                        return card._controller->exportAsMarkdown(&card);
                                    })});
        exports.children.push_back({QStringLiteral("导出为 PDF"), {}, run([](NoteCard &card) {
                                        return card._controller->exportAsPdf(&card);
                                    })});
    }
    entries.push_back(exports);
    entries.push_back({QStringLiteral("详情"), QStringLiteral("info"), run([](NoteCard &card) -> QCoro::Task<void> {
                           card.showInfo();
                           co_return;
                       })});
    entries.push_back(
        {QStringLiteral("分享笔记"), QStringLiteral("share"), run([](NoteCard &card) -> QCoro::Task<void> {
             // Inside runOnStoredNote() this is the note read from the store, not the copy the
             // list shows.
             if (const auto &note = card._controller->hostNote())
                 ShareNoteDialog::open(&card, *note);
             co_return;
         })});
    entries.push_back({QStringLiteral("移动到文档"), QStringLiteral("folder"),
                       run([](NoteCard &card) { return card._controller->moveNoteToDocument(&card); })});
    entries.push_back(
        {QStringLiteral("发送到AI员工"), QStringLiteral("smart_toy"), run([](NoteCard &card) -> QCoro::Task<void> {
             if (const auto &note = card._controller->hostNote())
                 SendNoteToEmployeeDialog::open(&card, *note);
             co_return;
         })});
    // The action lasts until the question is answered, so the controller keeps its stored note for
    // that long.
    entries.push_back({QStringLiteral("删除笔记"), QStringLiteral("delete"),
                       run([](NoteCard &card) { return card.confirmDelete(); })});
    return entries;
}

void NoteCard::showMenu()
{
    showNoteMenu(_more, menuEntries());
}

void NoteCard::showInfo()
{
    const auto &note = _controller->hostNote();
    if (!note)
        return;
    NoteInfoDialog::Values values;
    values.title = note->title.value_or(QString());
    values.uuid = note->uuid.toString();
    // Counts the UTF-16 units of the raw content string, not the visible characters; a note
    // without content gives 0.
    values.contentLength = note->noteContent ? note->noteContent->size() : 0;
    values.createTime = note->createTime;
    values.updateTime = note->updateTime;
    NoteInfoDialog::show(this, values);
}

QCoro::Task<void> NoteCard::confirmDelete()
{
    QPointer<NoteCard> self(this);
    QPointer<NoteCardController> controller(_controller);
    const auto answer = co_await DesktopConfirmDialog::show(this, kConfirmDeleteTitle, kConfirmDelete,
                                                            QStringLiteral("删除"), QStringLiteral("取消"), true,
                                                            QStringLiteral("delete"));
    // The card may be gone once the dialog is answered, so the controller was put in its own
    // QPointer beforehand and no member is used here. An empty answer counts as a no.
    if (answer.value_or(false) && controller)
        co_await controller->deleteNote();
}

} // namespace tavrio
