#pragma once

#include <QWidget>

#include <optional>

namespace tavrio {

struct ChatMessage;
class ChatPageActions;

// A question the agent stopped on: the title, the explanation, the options
// with their descriptions and the default, and once answered the choice.
class ConfirmRequestCard : public QWidget
{
    Q_OBJECT

public:
    struct Option
    {
        QString key;
        QString label;
        QString description;
    };

    ConfirmRequestCard(const ChatMessage &message, ChatPageActions *actions, QWidget *parent = nullptr);

    // The options of "confirmOptions": the key falls back to the position, the label to the key.
    static QList<Option> optionsOf(const ChatMessage &message);
    // The chosen option's label, else the decision itself.
    static QString _getOptionLabel(const ChatMessage &message, const QString &decision);

private:
    QWidget *_buildOptionItem(const Option &option, bool selected, bool isDefault);
    void answer(const QString &key);

    ChatPageActions *_actions;
    std::optional<QString> _requestId;
};

} // namespace tavrio
