#pragma once

#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace tavrio {

class NoteTitleField;
class ZoltRichContentController;

// Where the keyboard was when a view let go of its editor, so the rebuilt one
// carries on there.
struct KeyboardPlace
{
    bool inTitle = false;
    bool inBody = false;
    // Keys typed into the title since it took the keyboard.
    bool typed = false;
    QString title;
    int cursor = 0;
    static KeyboardPlace of(const NoteTitleField *title, const QWidget *body);
};

// The title line above a note's blocks. Every edit goes to the controller; while
// it has the keyboard the text stays as typed whatever refresh arrives, and Tab,
// Enter and Down hand the keyboard to the editor below.
class NoteTitleField final : public QLineEdit
{
    Q_OBJECT

public:
    NoteTitleField(ZoltRichContentController &controller, QWidget *parent = nullptr);
    ~NoteTitleField() override;

    // Shows the controller's title unless the person is typing here.
    void showTitle(const QString &title);
    // Has the keyboard and keys were typed since it took it.
    bool isTyping() const;
    // A field that replaces one that had the keyboard: it takes it, at once or as soon as
    // it is on screen, with what was typed there.
    void continueTyping(const KeyboardPlace &place);
    std::function<void()> toEditor;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<ZoltRichContentController> _controller;
    bool _focusWhenShown = false;
};

} // namespace tavrio
