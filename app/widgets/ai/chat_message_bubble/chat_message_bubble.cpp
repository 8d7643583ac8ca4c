/*
 * Draws one chat message as a framed card with a row of status and time beside an optional avatar,
 * and handles its menu, long press and streamed growth. The constructor picks a content widget by
 * message type and puts it in the card. From then on layoutFor is the one source of geometry:
 * height queries and resizeEvent both go through it, and paintEvent draws the frame around the
 * rectangle the card was given. The frame's outline comes from framePath for the fill, border,
 * shadow and clip alike. Events of the card reach eventFilter, which places the parts again and
 * times the long press.
 */
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_cards/chat_theme_scope.h"
#include "app/widgets/ai/chat_cards/confirm_request_card.h"
#include "app/widgets/ai/chat_cards/error_content_card.h"
#include "app/widgets/ai/chat_message_bubble/bubble_action_buttons.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"
#include "app/widgets/ai/chat_message_bubble/function_call_card.h"
#include "app/widgets/ai/chat_message_bubble/rounded_clip_effect.h"
#include "app/widgets/ai/function_result_renderers/function_result_card.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/permission/permission_request_card.h"
#include "app/widgets/app/toast.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include "ui_kit/popup/keyboard_keeper.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrio {

namespace {

constexpr int kCardRadius = 20;
// The small radius for the corner that points at the speaker; the card's other three corners take
// kCardRadius.
constexpr int kCardNotch = 4;
constexpr int kFlatRadius = 8;
// Fixed ARGB values: the menu rows do not follow the page's theme.
constexpr QRgb kMenuIcon = 0xFF637083;
constexpr QRgb kMenuText = 0xFF17202B;
constexpr double kMenuWidth = 150;
constexpr double kMenuItemHeight = 34;

QColor at(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Picks its source just as blankText does, so text that passes the blank check is the text that
// gets copied or sent.
QString contextText(const ChatMessage &message)
{
    return message.isStreaming ? message.streamingContent : message.content;
}

// A sent message keeps the composer's leading blank lines; a screen reader
// should not start with them. The head only, and without copying the text:
// a reply of megabytes is read whole in the full view.
QString spokenText(const ChatMessage &message)
{
    const QString &text = message.isStreaming ? message.streamingContent : message.content;
    // Trimming comes before the cut, so the 120 characters count from the first visible one, and
    // toString copies no more than those.
    return QStringView(text).trimmed().left(120).toString();
}

bool blankText(const ChatMessage &message)
{
    const QString &text = message.isStreaming ? message.streamingContent : message.content;
    return QStringView(text).trimmed().isEmpty();
}

// Builds one menu entry without a parent, so whoever asks for the row has to take it over. The
// literal 34 and 150 repeat kMenuItemHeight and kMenuWidth, which showContextMenu hands to the
// menu; change them together.
QWidget *menuRow(const QString &glyph, const QString &label)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *row = new QWidget;
    row->setFixedHeight(34);
    row->setMinimumWidth(150);
    row->setAccessibleName(label);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(8);
    auto *icon = new QLabel(materialGlyph(glyph), row);
    icon->setFont(materialIconFont(16));
    QPalette iconPalette = icon->palette();
    iconPalette.setColor(QPalette::WindowText, QColor::fromRgba(kMenuIcon));
    icon->setPalette(iconPalette);
    layout->addWidget(icon);
    auto *text = new QLabel(label, row);
    text->setFont(tokens.font(12, QFont::Medium));
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, QColor::fromRgba(kMenuText));
    text->setPalette(textPalette);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

// Builds in a fixed order: the theme is settled first, then the card with its content, then the
// row under it, since later steps read what earlier ones set. The content is chosen here once; a
// message of another type needs a new bubble.
ChatMessageBubble::ChatMessageBubble(const ChatMessage &message, ChatPageActions *actions, Options options,
                                     QWidget *parent)
    : QWidget(parent), _message(message), _actions(actions), _options(std::move(options))
{
    setObjectName(QStringLiteral("chatMessageBubble_") + message.id);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The height depends on the width because text wraps, so a parent layout has to ask
    // heightForWidth instead of trusting the size hint alone.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The comparison is by address: a theme is stored for this bubble just when the scope gives
    // another object than the application's current theme. This has to happen before theme() is
    // first called below.
    if (const AppTheme &scoped = ChatThemeScope::current(); &scoped != &AppTheme::current())
        _pageTheme = scoped;
    const AppTheme &theme = this->theme();
    const auto tokens = DesktopLayoutTokens::forTheme(theme);

    _card = new QWidget(this);
    _card->setObjectName(QStringLiteral("bubbleCard"));
    auto *cardLayout = new QVBoxLayout(_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    _content = buildCardContent();
    // Adding the content to the layout also makes the card its parent, which matters because
    // buildCardContent returns widgets without one.
    cardLayout->addWidget(_content);
    // A card whose content keeps clear of the rounded corners needs no clip:
    // without the effect a growing card repaints only what it grew by, where
    // Qt repaints the whole of a card drawn through an effect on each resize.
    const BubbleTextContent *text = textContent();
    // Content that is not a text body gives a null pointer here and so is clipped. The effect
    // calls framePath, so the clip follows the same outline as the painted frame.
    if (_options.cardStyle && !(text && text->staysClearOfCorners()))
        _card->setGraphicsEffect(new RoundedClipEffect([this](const QRectF &r) { return framePath(r); }, _card));
    // With static contents Qt keeps the old pixels on a resize and repaints just the newly exposed
    // part. Anything else that changes must be asked for, which resizeEvent does for the frame.
    _card->setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_StaticContents);
    // The card is watched with or without a long press handler, because its layout requests drive
    // the bubble's own geometry.
    _card->installEventFilter(this);
    // A finger held on the text opens the actions too: the text keeps the
    // press for its selection, so the bubble watches it on the way there.
    if (_options.onLongPress)
        for (QWidget *inner : _card->findChildren<QWidget *>())
            inner->installEventFilter(this);

    _meta = new QWidget(this);
    auto *metaRow = new QHBoxLayout(_meta);
    metaRow->setContentsMargins(4, 6, 4, 0);
    metaRow->setSpacing(0);
    // The stretch goes before the items for the user and after them for other roles, which pushes
    // the row to the side its card is on.
    if (_message.role == ChatMessageRole::user)
        metaRow->addStretch(1);
    if (_options.statusIndicator) {
        // The indicator and the avatar come in through the options; setting a parent ties their
        // lifetime to the bubble.
        _options.statusIndicator->setParent(_meta);
        metaRow->addWidget(_options.statusIndicator);
    }
    if (!_options.cardStyle) {
        _actionButtons = new BubbleActionButtons(_message, _actions, _meta);
        metaRow->addWidget(_actionButtons);
    }
    metaRow->addSpacing(8);
    _time = new QLabel(BubbleStyles::formatTime(_message.createdAt), _meta);
    _time->setObjectName(QStringLiteral("bubbleTime"));
    _time->setFont(tokens.font(11));
    QPalette timePalette = _time->palette();
    timePalette.setColor(QPalette::WindowText, at(toQColor(theme.scheme.onSurface), 0.5));
    _time->setPalette(timePalette);
    metaRow->addWidget(_time);
    if (_message.role != ChatMessageRole::user)
        metaRow->addStretch(1);

    if (_options.avatar)
        _options.avatar->setParent(this);

    // Started by a left press in eventFilter and stopped there by a move, a release or leaving the
    // card. If it runs out, the press counts as long.
    _longPress = new QTimer(this);
    _longPress->setSingleShot(true);
    _longPress->setInterval(kLongPressMs);
    connect(_longPress, &QTimer::timeout, this, [this] {
        // The held text took the keys with the press, which chose nothing:
        // they go back where they were (the composer) before the actions open.
        if (_card->isAncestorOf(QApplication::focusWidget()))
            ui_kit::KeyboardKeeper::instance()->giveBackFrom(_card);
        if (_options.onLongPress)
            _options.onLongPress();
    });
    setAccessibleName(spokenText(_message));
}

ChatMessageBubble::~ChatMessageBubble() = default;

// Null for every content that is not a text body, so callers test the result before using it.
BubbleTextContent *ChatMessageBubble::textContent() const
{
    return qobject_cast<BubbleTextContent *>(_content);
}

// Takes a grown streamed text without rebuilding the bubble. The id is compared before the body is
// touched, and _message is replaced after the body has accepted the text, so a refusal leaves the
// bubble's message and spoken name as they were.
bool ChatMessageBubble::updateStreamingMessage(const ChatMessage &message)
{
    BubbleTextContent *text = textContent();
    if (!text || message.id != _message.id || !text->updateStreamingText(message))
        return false;
    _message = message;
    setAccessibleName(spokenText(_message));
    return true;
}

// Chooses the widget for the message type and never returns null: layoutFor and the constructor
// use _content without a check.
QWidget *ChatMessageBubble::buildCardContent()
{
    switch (_message.type) {
    case ChatMessageType::text: {
        BubbleTextContent::Options options;
        options.isGenerating = _options.isGenerating;
        options.toolCalls = _options.toolCalls;
        options.errors = _options.errors;
        options.cardStyle = _options.cardStyle;
        options.showSweep = _options.showSweep;
        return new BubbleTextContent(_message, _actions, std::move(options));
    }
    case ChatMessageType::functionCall: return new FunctionCallCard(_message);
    case ChatMessageType::functionResult: return new FunctionResultCard(_message);
    case ChatMessageType::error: return new ErrorContentCard(_message, _actions);
    case ChatMessageType::permissionRequest: return new PermissionRequestCard(_message, _actions);
    case ChatMessageType::confirmRequest: return new ConfirmRequestCard(_message, _actions);
    // These types have no content of their own here and fall through to the empty widget below.
    case ChatMessageType::groupCreated:
    case ChatMessageType::specSummary:
    case ChatMessageType::todoSummary:
    case ChatMessageType::file: break;
    }
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyCard"));
    return empty;
}

// Builds the outline for any rectangle, so one shape serves the card, its grown shadow rings and
// its inset border.
QPainterPath ChatMessageBubble::framePath(const QRectF &r) const
{
    QPainterPath path;
    if (!_options.cardStyle) {
        path.addRoundedRect(r, kFlatRadius, kFlatRadius);
        return path;
    }
    // One sharp-ish corner points at the speaker: top-right for the user, top-left otherwise.
    const bool user = _message.role == ChatMessageRole::user;
    const double tl = user ? kCardRadius : kCardNotch;
    const double tr = user ? kCardNotch : kCardRadius;
    const double br = kCardRadius;
    const double bl = kCardRadius;
    // Each radius is limited to half the shorter side, so opposite curves cannot overlap. On a
    // card 30 high, h is 15: a radius of 20 becomes 15, while the notch of 4 stays 4.
    const double h = std::min(r.width(), r.height()) / 2;
    auto clamp = [h](double v) { return std::min(v, h); };
    path.moveTo(r.left() + clamp(tl), r.top());
    path.lineTo(r.right() - clamp(tr), r.top());
    // The control point is the rectangle's own corner, so the curve leaves one side and meets the
    // next without a kink.
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + clamp(tr)));
    path.lineTo(r.right(), r.bottom() - clamp(br));
    path.quadTo(r.bottomRight(), QPointF(r.right() - clamp(br), r.bottom()));
    path.lineTo(r.left() + clamp(bl), r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - clamp(bl)));
    path.lineTo(r.left(), r.top() + clamp(tl));
    path.quadTo(r.topLeft(), QPointF(r.left() + clamp(tl), r.top()));
    path.closeSubpath();
    return path;
}

// Computes every rectangle for a given width without moving a widget, which lets heightForWidth
// and resizeEvent agree. It measures the content, so it is not free to call.
ChatMessageBubble::Geometry ChatMessageBubble::layoutFor(int width) const
{
    Geometry g;
    const int margin = _options.cardStyle ? 4 : 0;
    const bool user = _message.role == ChatMessageRole::user;
    int avatarWidth = 0;
    QSize avatarSize;
    if (_options.avatar) {
        // A fixed-size avatar without a hint of its own answers an invalid one:
        // its minimum is then the room it takes beside the card.
        avatarSize = _options.avatar->sizeHint().expandedTo(_options.avatar->minimumSize());
        avatarWidth = avatarSize.width() + kAvatarGap;
    }
    // A width smaller than the avatar and its gap gives 0 here, not a negative column.
    const int available = std::max(0, width - avatarWidth);
    const int maxColumn = int(available * _options.maxWidthFactor);
    // The factor applies to what is left beside the avatar: 500 available at a factor of 0.8 gives
    // a column of at most 400. Text may then ask for less, while other content takes the full
    // column.
    int cardWidth = maxColumn;
    if (auto *text = textContent())
        cardWidth = text->frameWidthFor(maxColumn);
    const int cardHeight = _content->hasHeightForWidth() ? _content->heightForWidth(cardWidth)
                                                         : _content->sizeHint().height();
    const int metaHeight = _meta->sizeHint().height();
    // The column is as wide as the wider of card and row, with the row held to the maximum. With a
    // card of 60 and a row of 120 the column is 120, and a user's card starts 60 further right so
    // that both end at the same edge.
    const int columnWidth = std::max(cardWidth, std::min(maxColumn, _meta->sizeHint().width()));
    const int columnLeft = user ? width - avatarWidth - columnWidth : avatarWidth;
    const int cardLeft = user ? columnLeft + columnWidth - cardWidth : columnLeft;
    // A plain empty widget has a size hint of -1; the lower bound turns that into a card of height
    // 0.
    g.card = QRect(cardLeft, margin, cardWidth, std::max(0, cardHeight));
    // QRect::bottom() is the last row inside the rectangle, so one more makes the row start
    // directly under the card.
    g.meta = QRect(columnLeft, g.card.bottom() + 1, columnWidth, metaHeight);
    if (_options.avatar)
        g.avatar = QRect(user ? width - avatarSize.width() : 0, margin, avatarSize.width(), avatarSize.height());
    // Without an avatar its rectangle is null with a bottom of -1, so it adds 0 and the row
    // decides. With one, a tall avatar beside a short card sets the height.
    g.height = std::max(g.meta.bottom() + 1, g.avatar.bottom() + 1) + margin;
    return g;
}

int ChatMessageBubble::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

QSize ChatMessageBubble::sizeHint() const
{
    // Before the first layout there is no width to measure with, so 600 stands in.
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

// Applies layoutFor to the child widgets. The event is not read, which lets eventFilter call this
// with a null pointer.
void ChatMessageBubble::resizeEvent(QResizeEvent *)
{
    const Geometry g = layoutFor(width());
    const QRect before = _card->geometry();
    if (isVisible() && before != g.card) {
        // The bubble keeps what it drew when it only grows or shrinks in
        // height: its frame changes from the old bottom corners down.
        // A user card's gradient runs corner to corner and changes with any size.
        const bool gradient = _options.cardStyle && _message.role == ChatMessageRole::user;
        // A sideways move or a new width shifts the frame's vertical edges along their whole
        // length, so a partial repaint would leave old ones behind.
        if (gradient || before.left() != g.card.left() || before.width() != g.card.width()) {
            update();
        } else {
            // 46 pixels: the 36 that paintEvent keeps unstretched at the card's end, plus 10 to
            // spare. If the card's bottom moves from 203 to 223, repainting starts at 203 - 46 =
            // 157 and runs to the bubble's end.
            constexpr int kBottomReach = kCardRadius + 16 + 10;
            const int from = std::min(before.bottom(), g.card.bottom()) - kBottomReach;
            update(QRect(0, from, width(), height() - from));
        }
    }
    _card->setGeometry(g.card);
    _meta->setGeometry(g.meta);
    if (_options.avatar)
        _options.avatar->setGeometry(g.avatar);
}

void ChatMessageBubble::paintEvent(QPaintEvent *event)
{
    // The frame and its shadow change only with the card's size: drawn once
    // into a picture, a scrolled bubble costs one copy instead of ten
    // anti-aliased paths. A tall card keeps the picture of a short one and
    // stretches its straight middle, so a reply growing by a line does not
    // draw a picture as tall as the whole reply again.
    const QRect card = _card->geometry();
    const qreal ratio = devicePixelRatioF();
    const QRect area = rect();
    const bool user = _message.role == ChatMessageRole::user;
    constexpr int kCap = kCardRadius + 16;
    // A user card's diagonal gradient has no uniform middle to stretch. Other cards are stretched
    // once they are higher than 3 * 36 = 108.
    const bool stretch = !(_options.cardStyle && user) && card.height() > 3 * kCap;
    const QRect cacheCard = stretch ? QRect(card.x(), card.y(), card.width(), 2 * kCap + 1) : card;
    // Everything around the card keeps its size and just the card is shortened, to 73 rows. For a
    // bubble of 240 with a card of 200 the picture is 240 - 200 + 73 = 113 high.
    const QSize cacheArea(area.width(), area.height() - card.height() + cacheCard.height());
    if (cacheArea.isEmpty() || cacheCard.isEmpty())
        return;
    const std::pair<bool, QRgb> look{theme().dark, toQColor(theme().scheme.primary).rgba()};
    // The picture is drawn again when the shortened card, the area, the pixel ratio or the look
    // differs. A stretched card that merely grows in height matches on all of them.
    if (_frameCache.isNull() || _frameCacheCard != cacheCard || _frameCache.size() != cacheArea * ratio
        || _frameCache.devicePixelRatio() != ratio || _frameCacheLook != look) {
        _frameCache = QPixmap(cacheArea * ratio);
        _frameCache.setDevicePixelRatio(ratio);
        _frameCache.fill(Qt::transparent);
        QPainter cache(&_frameCache);
        paintFrame(cache, QRectF(cacheCard));
        _frameCacheCard = cacheCard;
        _frameCacheLook = look;
    }
    QPainter p(this);
    if (!stretch) {
        p.drawPixmap(0, 0, _frameCache);
        return;
    }
    p.setClipRect(event->rect());
    // Splits the picture into a top part, one row to stretch and a tail. In the example above with
    // the card at y 4, split is 40 and tail is 113 - 40 - 1 = 72, so the single row at 40 fills
    // the 240 - 40 - 72 = 128 rows between.
    const int split = card.top() + kCap;
    const int tail = cacheArea.height() - split - 1;
    // Source rectangles of a pixmap count device pixels, while the targets are in logical ones,
    // hence the ratio.
    const auto part = [ratio](int top, int width, int height) {
        return QRectF(0, top * ratio, width * ratio, height * ratio);
    };
    p.drawPixmap(QRectF(0, 0, area.width(), split), _frameCache, part(0, area.width(), split));
    p.drawPixmap(QRectF(0, split, area.width(), area.height() - split - tail), _frameCache,
                 part(split, area.width(), 1));
    p.drawPixmap(QRectF(0, area.height() - tail, area.width(), tail), _frameCache, part(split + 1, area.width(), tail));
}

// Paints from the shadow up: the fill has to come after the rings, which also cover the card's
// inside.
void ChatMessageBubble::paintFrame(QPainter &p, const QRectF &frame) const
{
    const AppTheme &theme = this->theme();
    const QPainterPath path = framePath(frame);
    p.setRenderHint(QPainter::Antialiasing);
    const bool user = _message.role == ChatMessageRole::user;
    if (_options.cardStyle) {
        // A soft shadow under the card: rings of fading alpha, offset down by 2.
        const int blur = user ? 9 : 8;
        const QColor shadow = user ? (theme.dark ? at(QColor::fromRgb(0x477287), 0.16)
                                                 : at(toQColor(theme.scheme.primary), 0.08))
                                   : at(toQColor(theme.scheme.shadow), 0.08);
        p.setPen(Qt::NoPen);
        for (int i = blur; i > 0; i -= 1) {
            QColor ring = shadow;
            // The factors over all rings add up to 1, so the rings' alphas sum to the shadow's
            // own. For a blur of 8 and an alpha of 0.08, the outermost ring gets about 0.002 and
            // the innermost about 0.018.
            ring.setAlphaF(float(shadow.alphaF() * (1.0 - double(i) / (blur + 1)) * 2 / blur));
            p.setBrush(ring);
            // Half a pixel per ring: a blur of 8 reaches 4 pixels out, which the downward offset
            // makes 6 below the card and 2 above it.
            const double grow = i / 2.0;
            p.drawPath(framePath(frame.translated(0, 2).adjusted(-grow, -grow, grow, grow)));
        }
    }
    if (_options.cardStyle && user) {
        QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
        gradient.setColorAt(0, BubbleStyles::userGradientStart(theme));
        gradient.setColorAt(1, BubbleStyles::userGradientEnd(theme));
        p.fillPath(path, gradient);
        return;
    }
    p.fillPath(path, BubbleStyles::getBackgroundColor(theme, _message, _options.cardStyle));
    p.setPen(QPen(BubbleStyles::getBorderColor(theme, _message, _options.cardStyle), 1));
    p.setBrush(Qt::NoBrush);
    // The half pixel inset centres the one pixel pen on the outermost pixels, so the border stays
    // inside the frame and its straight sides stay sharp.
    p.drawPath(framePath(frame.adjusted(0.5, 0.5, -0.5, -0.5)));
}

QString ChatMessageBubble::contextActionLabel(MessageContextAction action)
{
    switch (action) {
    case MessageContextAction::copy: return QStringLiteral("复制");
    case MessageContextAction::resend: return QStringLiteral("重新发送");
    case MessageContextAction::saveToNote: return QStringLiteral("存到笔记");
    }
    return {};
}

QString ChatMessageBubble::contextActionGlyph(MessageContextAction action)
{
    switch (action) {
    case MessageContextAction::copy: return QStringLiteral("content_copy_outlined");
    case MessageContextAction::resend: return QStringLiteral("refresh_outlined");
    case MessageContextAction::saveToNote: return QStringLiteral("note_add_outlined");
    }
    return {};
}

// Lists the actions in menu order. An empty result means no menu at all, and both showContextMenu
// and contextMenuEvent rely on that.
std::vector<ChatMessageBubble::MessageContextAction> ChatMessageBubble::contextMenuActions(const ChatMessage &message)
{
    if (blankText(message) || message.type == ChatMessageType::functionCall
        || message.type == ChatMessageType::functionResult || message.type == ChatMessageType::permissionRequest)
        return {};
    if (message.role == ChatMessageRole::user)
        return {MessageContextAction::copy, MessageContextAction::resend};
    return {MessageContextAction::copy, MessageContextAction::saveToNote};
}

QCoro::Task<void> ChatMessageBubble::handleContextAction(MessageContextAction action)
{
    // Checked again because the message can be replaced by a streamed update between opening the
    // menu and choosing from it.
    if (blankText(_message))
        co_return;
    // A copy taken before any co_await, so what is sent stays the text as it was at the choice.
    const QString text = contextText(_message);
    switch (action) {
    case MessageContextAction::copy:
        QApplication::clipboard()->setText(text);
        Toast::show(this, kCopied);
        break;
    case MessageContextAction::resend:
        if (_actions)
            co_await _actions->sendMessage(text);
        break;
    case MessageContextAction::saveToNote: co_await BubbleActionButtons::saveMessageToNote(this, _message); break;
    }
}

void ChatMessageBubble::showContextMenu(const QPoint &globalPosition)
{
    const auto actions = contextMenuActions(_message);
    QWidget *overlay = window();
    if (actions.empty() || !overlay)
        return;
    std::vector<ui_kit::DropMenu> entries;
    // The menu can outlive the bubble, so its callbacks go through a guarded pointer instead of
    // this.
    const QPointer<ChatMessageBubble> self(this);
    for (const MessageContextAction action : actions) {
        ui_kit::DropMenu entry;
        entry.text = contextActionLabel(action);
        const QString glyph = contextActionGlyph(action);
        const QString label = entry.text;
        // The glyph and label are captured by value, since the row may be built after this
        // function has returned.
        entry.child = [glyph, label] { return menuRow(glyph, label); };
        entry.onTap = [self, action](QWidget *context) {
            // The menu closes first, whether or not the bubble still exists to carry out the
            // action.
            ui_kit::hideDropMenu(context);
            if (self)
                self->handleContextAction(action);
        };
        entries.push_back(std::move(entry));
    }
    // The menu is placed in window coordinates, at an empty rectangle on the pointer.
    const QPointF at = overlay->mapFromGlobal(QPointF(globalPosition));
    ui_kit::showMouseDropMenu(this, QRectF(at, QSizeF(0, 0)), std::move(entries), kMenuWidth, kMenuItemHeight);
}

void ChatMessageBubble::contextMenuEvent(QContextMenuEvent *event)
{
    if (!_card->geometry().contains(event->pos()) || contextMenuActions(_message).empty())
        return QWidget::contextMenuEvent(event);
    showContextMenu(event->globalPos());
    event->accept();
}

// Watches without consuming: the base class returns false, so the text still gets its presses for
// selecting and the card its layout requests.
bool ChatMessageBubble::eventFilter(QObject *watched, QEvent *event)
{
    // The card is placed by hand: a body that grew (a measured document) asks the bubble again.
    if (watched == _card && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // Called directly because the bubble's own size may stay the same, and then Qt would send
        // no resize event to move the card and the row.
        resizeEvent(nullptr);
    }
    if (_options.onLongPress && watched->isWidgetType()
        && (watched == _card || _card->isAncestorOf(static_cast<QWidget *>(watched)))) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // Text parts laid out later (a long reply) are watched as they come.
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
                // Installing the same filter twice does no harm: Qt moves it to the front and does
                // not call it twice for one event.
                child->installEventFilter(this);
                for (QWidget *inner : child->findChildren<QWidget *>())
                    inner->installEventFilter(this);
            }
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                _pressedAt = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
                // A press that an inner widget ignores goes on to its parent and is seen here
                // again; starting a running timer just restarts it.
                _longPress->start();
            }
            break;
        case QEvent::MouseMove:
            // A finger that moves selects the text or scrolls: no long press.
            if ((static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - _pressedAt).manhattanLength()
                > QApplication::startDragDistance())
                _longPress->stop();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
            // Leaving an inner widget for another part of the card does not end the press; leaving
            // the card itself does, as does a release anywhere in it.
            if (watched == _card || event->type() == QEvent::MouseButtonRelease)
                _longPress->stop();
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrio
