#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

// The frame's chat pane. It builds the installed chat page the first time the
// pane is opened and keeps it for the frame's life: the closed panes of every
// frame load (and create) no chat sessions.
class LazyChatPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit LazyChatPanel(std::function<QWidget *()> factory, QWidget *parent = nullptr);

    // Told on every change of the pane; the build waits for the next turn of
    // the event loop, so it never runs inside a drag step or a frame's set-up.
    void setOpen(bool open);
    bool isOpen() const { return _open; }
    // The chat page, once built.
    QWidget *page() const { return _page; }

private:
    void _build();

    std::function<QWidget *()> _factory;
    QPointer<QWidget> _page;
    bool _open = false;
    bool _buildQueued = false;
};

} // namespace tavrio
