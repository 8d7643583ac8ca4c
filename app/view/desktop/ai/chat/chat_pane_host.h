#pragma once

#include <QWidget>

namespace tavrio {

class DesktopAIChatView;

// The chat pane of one page frame. All frames show the same chat page: a
// navigation builds the next page's frame before the old one goes, and the new
// pane takes the page over, so a reply under way goes on, and ends, in the pane
// the person sees. A pane that goes hands the page back to the newest pane left;
// with none left, the page waits for the next pane, its reply still running.
class ChatPaneHost final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatPaneHost)

public:
    explicit ChatPaneHost(QWidget *parent = nullptr);
    ~ChatPaneHost() override;

    // The chat page while this pane holds it.
    DesktopAIChatView *page() const;

private:
    // `moved`: the page comes from another pane, or waited between panes.
    void _adopt(DesktopAIChatView *page, bool moved);
};

} // namespace tavrio
