/*
 * Builds a card that puts a question to the user and sends back the key of the chosen option.
 * Everything shown is read from the message's metadata once, in the constructor; whether a
 * decision is present there picks between the open form with buttons and the answered form with
 * the chosen label. Taps on options and the buttons all end in answer(), which hands request id
 * and key to the page's actions. The card does not change itself after an answer: the answered
 * look comes from building a card for a message that carries the decision.
 */
#include "app/widgets/ai/chat_cards/confirm_request_card.h"

#include "app/service/ai/chat_message.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/chat_card_widgets.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Checks that metadata exists and is an object before reading a member, so callers get nullopt for
// a message without usable metadata and can choose their own fallback.
std::optional<QString> confirmMetaText(const ChatMessage &message, const char *key)
{
    if (!message.metadata || !message.metadata->is_object())
        return std::nullopt;
    return base::stringMember(*message.metadata, key);
}

} // namespace

// Reads the options leniently: missing metadata or a confirmOptions that is not an array gives an
// empty list, and incomplete entries are filled in rather than dropped. For the entries {key "a",
// label "Yes"}, 5 and {label "No"} the keys are "a", "1", "2" and the labels "Yes", "1", "No".
QList<ConfirmRequestCard::Option> ConfirmRequestCard::optionsOf(const ChatMessage &message)
{
    QList<Option> options;
    if (!message.metadata || !message.metadata->is_object())
        return options;
    const auto it = message.metadata->find("confirmOptions");
    if (it == message.metadata->end() || !it->is_array())
        return options;
    int position = 0;
    for (const auto &entry : *it) {
        Option option;
        // An entry that is not an object is treated as an empty one, so it keeps its place and
        // takes its position as key and label.
        const base::Json map = entry.is_object() ? entry : base::Json::object();
        option.key = base::stringMember(map, "key").value_or(QString::number(position));
        // The label falls back to the key, so this must come after the key is settled.
        option.label = base::stringMember(map, "label").value_or(option.key);
        option.description = base::stringMember(map, "description").value_or(QString());
        options << option;
        ++position;
    }
    return options;
}

// Finds the text to show for a decision: the label of the first entry whose key equals it, or the
// decision key itself when there is no such entry or it has no label.
QString ConfirmRequestCard::_getOptionLabel(const ChatMessage &message, const QString &decision)
{
    if (message.metadata && message.metadata->is_object()) {
        const auto it = message.metadata->find("confirmOptions");
        if (it != message.metadata->end() && it->is_array()) {
            for (const auto &entry : *it) {
                if (entry.is_object() && base::stringMember(entry, "key") == decision)
                    return base::stringMember(entry, "label").value_or(decision);
            }
        }
    }
    return decision;
}

ConfirmRequestCard::ConfirmRequestCard(const ChatMessage &message, ChatPageActions *actions, QWidget *parent)
    : QWidget(parent), _actions(actions), _requestId(confirmMetaText(message, "requestId"))
{
    // The message id as object name lets the card of a given message be found among its siblings.
    setObjectName(message.id);
    const ChatCardPalette c = ChatCardPalette::current();
    // Without a title of its own, the question is the message's content.
    const QString title = confirmMetaText(message, "confirmTitle").value_or(message.content);
    const QString explanation = confirmMetaText(message, "confirmMessage").value_or(QString());
    const std::optional<QString> defaultKey = confirmMetaText(message, "confirmDefaultOption");
    const std::optional<QString> decision = confirmMetaText(message, "confirmDecision");
    // The presence of a decision, not its value, makes the card answered; even a key that matches
    // no option does.
    const bool answered = decision.has_value();
    const QList<Option> options = optionsOf(message);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(glyphLabel(QStringLiteral("help_outline"), 18, c.tertiary, this));
    auto *state = cardLabel(answered ? QStringLiteral("已确认") : QStringLiteral("需要确认"),
                            cardFont(14, QFont::DemiBold), c.onSurface, this);
    state->setObjectName(QStringLiteral("confirmState"));
    header->addWidget(state, 1);
    if (answered)
        header->addWidget(glyphLabel(QStringLiteral("check_circle"), 18, c.tertiary, this));
    column->addLayout(header);

    column->addSpacing(8);
    auto *titleLabel = cardLabel(title, cardFont(14, QFont::Medium), c.onSurface, this);
    titleLabel->setObjectName(QStringLiteral("confirmTitle"));
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    if (!explanation.isEmpty()) {
        column->addSpacing(6);
        auto *text = cardLabel(explanation, cardFont(12), c.onSurfaceVariant, this);
        text->setObjectName(QStringLiteral("confirmMessage"));
        text->setWordWrap(true);
        column->addWidget(text);
    }
    column->addSpacing(12);

    if (!options.isEmpty()) {
        // Comparing an empty optional with a string gives false, so without a decision no option
        // is selected, and without a default none is marked.
        for (const Option &option : options)
            column->addWidget(_buildOptionItem(option, decision == option.key, defaultKey == option.key));
        column->addSpacing(12);
    }

    if (!answered) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        auto *cancel = new StyledPushButton(QStringLiteral("取消"), cardTextButtonStyle(c.tertiary), this);
        cancel->setObjectName(QStringLiteral("confirmCancel"));
        auto *confirm = new StyledPushButton(QStringLiteral("确认"), cardFilledButtonStyle(c.tertiary, c.onTertiary),
                                             this);
        confirm->setObjectName(QStringLiteral("confirmAccept"));
        for (auto *button : {cancel, confirm}) {
            button->setAccessibleName(button->text());
            // Both buttons take the default option: the question has no separate "no".
            connect(button, &QPushButton::clicked, this, [this, defaultKey] {
                // Without a default key in the message there is nothing to send, and a click does
                // nothing.
                if (defaultKey)
                    answer(*defaultKey);
            });
            buttons->addWidget(button);
        }
        column->addLayout(buttons);
    } else {
        auto *box = new TintBox(ChatCardPalette::alpha(c.tertiaryContainer, 0.3), QColor(), 8, this);
        box->setObjectName(QStringLiteral("confirmAnswer"));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(8);
        row->addWidget(glyphLabel(QStringLiteral("check"), 16, c.tertiary, box));
        // Dereferencing decision is valid here because this branch runs only when it has a value.
        auto *chosen = cardLabel(QStringLiteral("已选择: ") + _getOptionLabel(message, *decision), cardFont(13),
                                 c.onSurface, box);
        chosen->setObjectName(QStringLiteral("confirmChosen"));
        row->addWidget(chosen, 1);
        column->addWidget(box);
    }
}

// Builds one option: a framed row with radio glyph, label and optional description. The default
// option gets a bolder label, plus a tag while it is not the selected one.
QWidget *ConfirmRequestCard::_buildOptionItem(const Option &option, bool selected, bool isDefault)
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *holder = new QWidget(this);
    auto *outer = new QVBoxLayout(holder);
    // The holder carries the 8 px gap below the frame, as the card's column has no spacing of its
    // own; the gap is thus outside the area that reacts to taps.
    outer->setContentsMargins(0, 0, 0, 8);
    auto *frame = new PressableTintBox(selected ? ChatCardPalette::alpha(c.tertiaryContainer, 0.3) : QColor(),
                                       selected ? c.tertiary : ChatCardPalette::alpha(c.outlineVariant, 0.3), 8,
                                       option.label, holder);
    frame->setObjectName(QStringLiteral("option_") + option.key);
    // Kept as a dynamic property, so the selection can be read from the frame without looking at
    // its colours.
    frame->setProperty("selected", selected);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(glyphLabel(selected ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_off"),
                              18, selected ? c.tertiary : c.onSurfaceVariant, frame),
                   0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        cardLabel(option.label, cardFont(14, isDefault ? QFont::DemiBold : QFont::Normal), c.onSurface, frame));
    if (!option.description.isEmpty()) {
        auto *description = cardLabel(option.description, cardFont(12), c.onSurfaceVariant, frame);
        description->setWordWrap(true);
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);
    if (isDefault && !selected) {
        auto *tag = new ToolCallBadge(QStringLiteral("默认"), c.tertiary, ChatCardPalette::alpha(c.tertiary, 0.1), 10,
                                      400, 4, frame);
        tag->setObjectName(QStringLiteral("defaultTag"));
        row->addWidget(tag, 0, Qt::AlignTop);
    }
    if (!selected) {
        // The key is copied because option refers to an element of the constructor's local list,
        // which is gone when a tap arrives.
        const QString key = option.key;
        connect(frame, &PressableTintBox::tapped, this, [this, key] { answer(key); });
    } else {
        // The selected option has no tap handler, so the pointing hand set by PressableTintBox is
        // taken back.
        frame->setCursor(Qt::ArrowCursor);
    }
    outer->addWidget(frame);
    return holder;
}

// The common end of option taps and buttons. It needs both a request id from the metadata and an
// actions object; if either is missing the call does nothing, so such a card can still be
// displayed.
void ConfirmRequestCard::answer(const QString &key)
{
    if (!_requestId || !_actions)
        return;
    // The controller logs a failed answer; the card only starts it.
    _actions->handleConfirmDecision(*_requestId, key);
}

} // namespace tavrio
