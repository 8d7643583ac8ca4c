#pragma once

#include <QFrame>

namespace tavrio {

class DesktopAIChatController;

// The session selector's drop-down: a new-session entry, then every session
// with its age and, unless current, a delete button.
class ChatSessionMenu final : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = 280;

    explicit ChatSessionMenu(DesktopAIChatController *controller, QWidget *parent = nullptr);

private:
    QWidget *buildEntry(int index);

    DesktopAIChatController *_controller;
};

} // namespace tavrio
