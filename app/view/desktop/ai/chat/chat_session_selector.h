#pragma once

#include <QPointer>
#include <QPushButton>

class QLabel;

namespace tavrio {

class DesktopAIChatController;

// The pill of the top bar with the current session's title; a press opens the
// session menu.
class ChatSessionSelector final : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kTitleWidth = 140;

    explicit ChatSessionSelector(DesktopAIChatController *controller, QWidget *parent = nullptr);

    void refresh();
    QString titleText() const;
    // The open menu, or none.
    QWidget *menu() const { return _menu; }
    QWidget *openMenu();

private:
    DesktopAIChatController *_controller;
    QLabel *_title = nullptr;
    QString _fullTitle;
    QPointer<QWidget> _menu;
};

} // namespace tavrio
