/*
 * Turns a text message into the widgets of a bubble's body: a placeholder, or a Markdown view in
 * the card or flat look, with a tool calls panel and a bar for opening a text that was cut. The
 * constructor chooses the text and its key, and buildBody creates the widgets once. While a
 * message streams, updateStreamingText pushes the longer text into the same card view, or returns
 * false when it can't. _shown is the text that the controller, the view and the width measurement
 * share. The controller comes from the page actions by key when there are any.
 */
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_cards/chat_theme_scope.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_rules.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"
#include "app/widgets/ai/chat_message_bubble/full_content_dialog.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel.h"
#include "app/widgets/ai/typing_indicator/animated_sweep_mask.h"
#include "ui_kit/utils/link_opener.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QColor at(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The bar under a cut text: "阅读全文" and an open icon, centred under a thin line.
class ReadAllBar final : public QAbstractButton
{
public:
    ReadAllBar(QColor colour, QWidget *parent) : QAbstractButton(parent), _colour(std::move(colour))
    {
        setText(BubbleTextContent::kReadAll);
        setAccessibleName(BubbleTextContent::kReadAll);
        setObjectName(QStringLiteral("bubbleReadAll"));
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab; a click leaves the keys in the message being written.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {120, 36}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(at(_colour, 0.16), 0.8));
        // Half the pen's width down, so the whole 0.8 px line falls inside the widget.
        p.drawLine(QPointF(0, 0.4), QPointF(width(), 0.4));
        const QFont font = DesktopLayoutTokens::current().font(12, QFont::Medium);
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        // Text, gap and icon are centred as one block: in a bar 200 wide a text of 48 makes 66, so
        // the block starts at 67.
        const int total = textWidth + 4 + 14;
        const int x = (width() - total) / 2;
        p.setPen(_colour);
        p.setFont(font);
        p.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        p.setFont(materialIconFont(14));
        p.drawText(QRect(x + textWidth + 4, 0, 14, height()), Qt::AlignCenter,
                   materialGlyph(QStringLiteral("open_in_new")));
        if (hasFocus()) {
            p.setPen(QPen(at(_colour, 0.4), 1));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 4, 4);
        }
    }

private:
    QColor _colour;
};

} // namespace

BubbleTextContent::BubbleTextContent(const ChatMessage &message, ChatPageActions *actions, Options options,
                                     QWidget *parent)
    : QWidget(parent), _message(message), _actions(actions), _options(std::move(options))
{
    const AppTheme &theme = ChatThemeScope::current();
    _textColor = BubbleStyles::getTextColor(theme, message, _options.cardStyle);
    // It paints nothing itself: a growing body repaints only what it adds.
    setAttribute(Qt::WA_StaticContents);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Other kinds of message leave the column empty and have no card view, so updateStreamingText
    // returns false for them.
    if (message.type != ChatMessageType::text)
        return;
    const QString display = BubbleTextRules::displayText(message, _options.isGenerating);
    const bool streamingLike = BubbleTextRules::isStreamingLike(message, _options.isGenerating);
    // A text that is still growing is shown whole, however long. Cutting waits until it is
    // finished, because a cut body takes no streaming updates.
    if (!streamingLike && display.size() > BubbleTextRules::kCutLength) {
        _cut = true;
        // The suffix gives the shortened text a key of its own, so it does not overwrite a
        // controller that holds the full text under the plain id.
        buildBody(BubbleTextRules::truncateText(display), message.id + kTruncatedSuffix, column, true);
        const bool user = message.role == ChatMessageRole::user;
        auto *bar = new ReadAllBar(user ? toQColor(theme.scheme.onPrimary) : toQColor(theme.scheme.primary), this);
        connect(bar, &QAbstractButton::clicked, this, &BubbleTextContent::openFullContent);
        column->addWidget(bar);
        _readAll = bar;
    } else {
        buildBody(display, message.id, column, false);
    }
}

BubbleTextContent::~BubbleTextContent() = default;

void BubbleTextContent::buildBody(const QString &text, const QString &key, QVBoxLayout *column, bool inCut)
{
    const AppTheme &theme = ChatThemeScope::current();
    const auto tokens = DesktopLayoutTokens::forTheme(theme);
    const bool user = _message.role == ChatMessageRole::user;
    const bool streamingLike = BubbleTextRules::isStreamingLike(_message, _options.isGenerating);
    const bool hasPanel = !_options.toolCalls.isEmpty() || !_options.errors.isEmpty();
    _shown = BubbleTextRules::resolveDisplayContent(text, _options.toolCalls);
    const QColor sweepHighlight = !theme.dark
                                      ? QColor(Qt::white)
                                      : (user ? toQColor(theme.scheme.onPrimary) : toQColor(theme.scheme.primary));
    // Only a body with nothing at all to show gets the placeholder. With tool calls or errors, an
    // empty text leaves the panel standing alone.
    if (_shown.isEmpty() && !hasPanel) {
        _placeholder = new QLabel(streamingLike ? kGenerating : kEmpty);
        _placeholder->setObjectName(QStringLiteral("bubblePlaceholder"));
        QFont font = tokens.font(12, QFont::DemiBold);
        // The card look sets a fixed 14 px in place of the size the tokens gave.
        if (_options.cardStyle)
            font.setPixelSize(14);
        _placeholder->setFont(font);
        const QColor colour = at(_textColor, user ? 0.76 : 0.62);
        QPalette palette = _placeholder->palette();
        palette.setColor(QPalette::WindowText, colour);
        _placeholder->setPalette(palette);
        _placeholder->setContentsMargins(16, 12, 14, 12);
        if (_options.showSweep)
            column->addWidget(new AnimatedSweepMask(_placeholder, colour, sweepHighlight, this));
        else
            column->addWidget(_placeholder);
        // No controller or card view exists on this path, so a bubble that began as a placeholder
        // can't grow in place when its first text arrives.
        return;
    }
    const double fontSize = _options.cardStyle ? tokens.fontPx(14) : 13;
    _fontSize = fontSize;
    // A sweeping body counts as streaming even when the message itself no longer does.
    const bool enableStreaming = streamingLike || _options.showSweep;
    const bool deferred = _options.cardStyle;
    // The factory reads _shown and _textColor through this, so it may run only while the widget
    // lives and after _shown is set.
    auto factory = [this, fontSize, enableStreaming, deferred]() -> std::shared_ptr<MarkdownViewerHandle> {
        auto controller = std::make_shared<MarkdownViewerController>(_shown, _textColor, fontSize, enableStreaming);
        controller->setDeferred(deferred);
        return controller;
    };
    // The page actions deal in the base handle type. The cast gives null if the handle under this
    // key is of another kind.
    if (_actions)
        _controller = std::dynamic_pointer_cast<MarkdownViewerController>(
            _actions->getOrCreateMarkdownController(key, factory));
    // Reached without page actions or after a failed cast. The static cast holds because the
    // factory has just made this very type.
    if (!_controller)
        _controller = std::static_pointer_cast<MarkdownViewerController>(factory());
    // A controller found under the key may still carry the text, font and colour of an earlier
    // use, so the present values go in before a view is built on it.
    _controller->updateContent(fontSize, _shown, _textColor, streamingLike ? true : _options.showSweep);

    if (!_shown.isEmpty()) {
        if (_options.cardStyle) {
            _cardView = new CardMarkdownView;
            _cardView->setObjectName(QStringLiteral("bubbleCardMarkdown_") + key);
            _cardView->setSharedDocument(_controller->cardDocument());
            // Kept as a member because updateStreamingText renders the longer text with the same
            // style.
            _bodyStyle = CardMarkdownStyle::forBubble(theme, user, _textColor);
            _cardView->setMarkdown(_shown, _bodyStyle);
            // The side margins add up to 16 + 14 = 30, the amount frameWidthFor adds to the
            // measured text. Change both together.
            _cardView->setContentMargins(QMargins(16, user ? 10 : 12, 14, user ? 10 : 12));
            connect(_cardView, &CardMarkdownView::linkActivated, this,
                    [this](const QString &href) { ui_kit::LinkOpener().open(href, this); });
            if (_options.showSweep) {
                // Every frame of the sweep recolours the whole body from one
                // kept picture: a new text draws all of it, so the picture
                // stays whole instead of the next frame drawing it again.
                _cardView->setRepaintsOnlyChangedLines(false);
                auto *mask = new AnimatedSweepMask(_cardView, at(_textColor, user ? 0.76 : 0.70), sweepHighlight, this);
                mask->keepPictureBetweenFrames(_cardView, &CardMarkdownView::renderChanged);
                column->addWidget(mask);
            } else
                column->addWidget(_cardView);
        } else {
            _viewerView = new MarkdownContentViewerView(_controller, this);
            _viewerView->setObjectName(QStringLiteral("bubbleViewer_") + key);
            column->addWidget(_viewerView);
        }
    }
    if (hasPanel) {
        _panel = new ToolCallsPanel(_options.toolCalls, _options.errors, _options.cardStyle, _options.showSweep, this);
        // The panel under a cut text is set in by 12 px on each side; under a whole text it takes
        // the full width of the column.
        if (inCut) {
            auto *inset = new QWidget(this);
            auto *row = new QVBoxLayout(inset);
            row->setContentsMargins(12, 0, 12, 0);
            row->addWidget(_panel);
            column->addWidget(inset);
        } else {
            column->addWidget(_panel);
        }
    }
}

// Lets a short card text have a narrower bubble. The flat look, a placeholder, a panel alone and a
// cut text take the full width.
int BubbleTextContent::frameWidthFor(int maxWidth) const
{
    if (!_cardView || _cut)
        return maxWidth;
    const QFont font = DesktopLayoutTokens::current().font(16);
    // The memo holds only for the same limit, font and text. Strings that share their data are
    // known equal without comparing characters, which spares long texts the full comparison.
    if (_frameWidthMemo && _frameWidthMemo->maxWidth == maxWidth && _frameWidthMemo->font == font
        && (_frameWidthMemo->text.isSharedWith(_shown) || _frameWidthMemo->text == _shown))
        return _frameWidthMemo->width;
    const bool hasPanel = !_options.toolCalls.isEmpty() || !_options.errors.isEmpty();
    // With a limit of 400, a measured 120.3 rounds up to 121 and gives 151, while 380 would give
    // 410 and is held at 400. Without a measured width the limit itself is used.
    const auto preferred = BubbleTextRules::preferredMobileTextWidth(_shown, maxWidth, _options.cardStyle, hasPanel,
                                                                     font);
    // The measured text plus the body's own side margins.
    const int width = preferred ? std::min(maxWidth, int(std::ceil(*preferred)) + 30) : maxWidth;
    _frameWidthMemo = FrameWidthMemo{_shown, font, maxWidth, width};
    return width;
}

// The card text and the placeholder keep margins of at least 10 px above and below and 14 at the
// sides. The bar and an uncut text's panel run to the column's edges.
bool BubbleTextContent::staysClearOfCorners() const
{
    return _options.cardStyle && !_panel && !_readAll && !_viewerView;
}

bool BubbleTextContent::updateStreamingText(const ChatMessage &message)
{
    // In-place growth is only for an uncut card body of the same message while it streams. The
    // finished message fails this test too, so its final state does not come in through here. A
    // false result leaves the widget as it was.
    if (_cut || !_cardView || !_controller || message.type != ChatMessageType::text || message.id != _message.id
        || !BubbleTextRules::isStreamingLike(message, _options.isGenerating))
        return false;
    // Derived by the same two steps as the first build; otherwise the comparison with _shown below
    // would see changes that are none.
    const QString shown = BubbleTextRules::resolveDisplayContent(
        BubbleTextRules::displayText(message, _options.isGenerating), _options.toolCalls);
    // An empty text would call for the placeholder, which this view can't turn into.
    if (shown.isEmpty())
        return false;
    _message = message;
    if (shown == _shown)
        return true;
    _shown = shown;
    // The controller and the view each take the new text. Updating only one would leave what is
    // displayed and what the controller holds apart.
    _controller->updateContent(_fontSize, _shown, _textColor, true);
    const bool user = _message.role == ChatMessageRole::user;
    _cardView->setMarkdown(_shown, _bodyStyle);
    (void)user;
    return true;
}

void BubbleTextContent::openFullContent()
{
    // Hands over the stored message, not the shortened _shown, so the dialog has the whole text to
    // work from.
    FullContentDialog::showFullContentDialog(this, _message, _textColor);
}

} // namespace tavrio
