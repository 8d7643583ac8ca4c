#pragma once

#include "app/service/ai/chat_message.h"
#include "app/service/employee_chat/message_group.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tavrio {

class CardMarkdownView;
class ChatPageActions;
class MarkdownContentViewerView;
class MarkdownViewerController;
class ToolCallsPanel;

// The body of a text bubble: the final, streaming or summarised text as
// Markdown, long finished texts cut with a bar that opens the whole text, a
// placeholder while nothing arrived, and the turn's tool calls under it.
class BubbleTextContent : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kReadAll = QStringLiteral("阅读全文");
    static inline const QString kGenerating = QStringLiteral("生成中...");
    static inline const QString kEmpty = QStringLiteral("暂无内容");
    static inline const QString kTruncatedSuffix = QStringLiteral("_truncated");

    struct Options
    {
        bool isGenerating = false;
        QList<ToolCallEntry> toolCalls;
        QList<ChatMessage> errors;
        bool cardStyle = true;
        bool showSweep = false;
    };

    BubbleTextContent(const ChatMessage &message, ChatPageActions *actions, Options options, QWidget *parent = nullptr);
    ~BubbleTextContent() override;

    bool isCut() const { return _cut; }
    // The text the Markdown body shows; empty with the placeholder.
    const QString &shownText() const { return _shown; }
    QLabel *placeholder() const { return _placeholder; }
    CardMarkdownView *cardView() const { return _cardView; }
    MarkdownContentViewerView *viewerView() const { return _viewerView; }
    ToolCallsPanel *toolCallsPanel() const { return _panel; }
    QWidget *readAllBar() const { return _readAll; }
    MarkdownViewerController *markdownController() const { return _controller.get(); }
    QColor textColor() const { return _textColor; }
    // The card's width for a column of at most `maxWidth`: a short plain reply hugs its text.
    int frameWidthFor(int maxWidth) const;
    // True when nothing of it paints in the card's rounded corners: a text
    // body or placeholder inside its margins, with no tool panel or cut bar.
    bool staysClearOfCorners() const;
    // The text is recoloured by the sweep while it is generated.
    bool sweeps() const { return _options.showSweep; }
    void openFullContent();
    // A streamed text grown in place: the Markdown body extends its document
    // and only this bubble measures again. False when the body cannot take it
    // (a placeholder, a cut text or no longer streaming), so the caller builds anew.
    bool updateStreamingText(const ChatMessage &message);

private:
    void buildBody(const QString &text, const QString &key, QVBoxLayout *column, bool inCut);

    ChatMessage _message;
    ChatPageActions *_actions;
    Options _options;
    QColor _textColor;
    bool _cut = false;
    double _fontSize = 13;
    // The body's style as built, so a streamed text keeps the page's colours.
    CardMarkdownStyle _bodyStyle;
    QString _shown;
    // The last width measured: the bubble asks for it several times per layout
    // pass, and measuring shapes the text.
    struct FrameWidthMemo
    {
        QString text;
        QFont font;
        int maxWidth = -1;
        int width = 0;
    };
    mutable std::optional<FrameWidthMemo> _frameWidthMemo;
    std::shared_ptr<MarkdownViewerController> _controller;
    QLabel *_placeholder = nullptr;
    CardMarkdownView *_cardView = nullptr;
    MarkdownContentViewerView *_viewerView = nullptr;
    ToolCallsPanel *_panel = nullptr;
    QWidget *_readAll = nullptr;
};

} // namespace tavrio
