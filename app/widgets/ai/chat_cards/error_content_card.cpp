/*
 * Builds the error body of a chat bubble in the constructor alone: a tinted box holding an icon
 * and the message text, coloured from the palette read at that moment.
 */
#include "app/widgets/ai/chat_cards/error_content_card.h"

#include "app/service/ai/chat_message.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/chat_card_widgets.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio {

ErrorContentCard::ErrorContentCard(const ChatMessage &message, ChatPageActions *, QWidget *parent) : QWidget(parent)
{
    // The widget carries the message's id as its object name, so it can be looked up by message.
    setObjectName(message.id);
    const ChatCardPalette c = ChatCardPalette::current();
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new TintBox(ChatCardPalette::alpha(c.errorContainer, 0.3), QColor(), 8, this);
    box->setObjectName(QStringLiteral("errorBox"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    // Top alignment keeps the icon beside the first line when the text wraps.
    row->addWidget(glyphLabel(QStringLiteral("error_outline"), 16, c.error, box), 0, Qt::AlignTop);
    auto *text = cardLabel(message.content, cardFont(12), c.error, box);
    text->setObjectName(QStringLiteral("errorText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stretch 1 gives the text the width the icon leaves.
    row->addWidget(text, 1);
    outer->addWidget(box);
}

} // namespace tavrio
