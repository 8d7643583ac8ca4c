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
// Enter and Down hand the keyboard to the editor below. A title longer than the
// field shows elided while the field lacks the keyboard, whole as its tooltip.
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
    // Takes the keyboard now, or as soon as it is on screen: a note just
    // opened may not be laid out yet, and keys typed meanwhile wait for it.
    void takeKeyboard();
    // Keeps the text out of the field's right `pixels`, which something floats over.
    void setTextEndMargin(int pixels);
    // The whole text fits the field's text area.
    bool textFits() const;
    std::function<void()> toEditor;
    // The note's editor below: a person who went into it while the field was
    // on its way keeps the keyboard there.
    QPointer<QWidget> body;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Where QLineEdit lays out its line: the contents less the text margins and
    // its own small inner margins.
    QRect lineRect() const;
    void updateToolTip();

    QPointer<ZoltRichContentController> _controller;
    bool _focusWhenShown = false;
};

} // namespace tavrio
