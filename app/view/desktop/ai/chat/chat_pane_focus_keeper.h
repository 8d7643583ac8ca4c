#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace tavrio {

// Keeps the keyboard in the chat pane's input while a page that came with a
// navigation during the pane's reply sets its own focus (a new note focuses its
// title). The person's own choice ends it: a press outside the pane, a shortcut,
// or moving the focus by Tab or mouse.
class ChatPaneFocusKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatPaneFocusKeeper)

public:
    using InputLookup = std::function<QWidget *()>;

    // `pane` is the chat page; `area` is where the page's own grabs are undone.
    ChatPaneFocusKeeper(QWidget *pane, InputLookup input);
    ~ChatPaneFocusKeeper() override;

    void keep(QWidget *area);
    void release();
    bool isKeeping() const { return _area != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _focusInput();

    QPointer<QWidget> _pane;
    InputLookup _input;
    QPointer<QWidget> _area;
};

} // namespace tavrio
