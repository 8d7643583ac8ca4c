#include "app/view/desktop/note/note_title_field.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/note/note_title_style.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace tavrio {

NoteTitleField::NoteTitleField(ZoltRichContentController &controller, QWidget *parent)
    : QLineEdit(parent), _controller(&controller)
{
    styleNoteTitle(*this);
    setText(controller.titleText());
    // Marked before the edit is handed on: a refresh the save sets off finds the person typing.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (_controller)
            _controller->setTitleEditing(true);
    });
    saveNoteTitleOnEdit(*this, this, controller);
    connect(this, &QLineEdit::textChanged, this, &NoteTitleField::updateToolTip);
}

NoteTitleField::~NoteTitleField()
{
    if (_controller && isTyping())
        _controller->setTitleEditing(false);
}

bool NoteTitleField::isTyping() const
{
    return hasFocus() && isModified();
}

void NoteTitleField::showTitle(const QString &title)
{
    // Only what the person typed is kept; a field that merely has the keyboard shows a
    // rename made elsewhere.
    if (!isTyping() && text() != title)
        setText(title);
}

KeyboardPlace KeyboardPlace::of(const NoteTitleField *title, const QWidget *body)
{
    KeyboardPlace place;
    place.inTitle = title && title->hasFocus();
    place.inBody = body && body->hasFocus();
    if (place.inTitle) {
        place.typed = title->isModified();
        place.title = title->text();
        place.cursor = title->cursorPosition();
    }
    return place;
}

void NoteTitleField::continueTyping(const KeyboardPlace &place)
{
    if (place.typed) {
        setText(place.title);
        setModified(true);
        if (_controller)
            _controller->setTitleEditing(true);
    }
    setCursorPosition(std::min(place.cursor, int(text().size())));
    takeKeyboard();
}

void NoteTitleField::takeKeyboard()
{
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
    else
        _focusWhenShown = true;
}

void NoteTitleField::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    if (_focusWhenShown) {
        _focusWhenShown = false;
        if (!body || QApplication::focusWidget() != body)
            setFocus(Qt::OtherFocusReason);
    }
}

bool NoteTitleField::focusNextPrevChild(bool next)
{
    if (next && toEditor) {
        toEditor();
        return true;
    }
    return QLineEdit::focusNextPrevChild(next);
}

void NoteTitleField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    // QLineEdit passes Enter on to its parent, which is the editor surface: taken here,
    // so it never splits the block the caret lands in.
    if (toEditor && plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
        event->accept();
        toEditor();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NoteTitleField::setTextEndMargin(int pixels)
{
    QMargins margins = textMargins();
    if (margins.right() == pixels)
        return;
    margins.setRight(pixels);
    setTextMargins(margins);
    updateToolTip();
}

QRect NoteTitleField::lineRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // QLineEdit's private horizontal (2) and vertical (1) margins around its line.
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins())
        .adjusted(2, 1, -2, -1);
}

bool NoteTitleField::textFits() const
{
    return fontMetrics().horizontalAdvance(text()) <= lineRect().width();
}

void NoteTitleField::updateToolTip()
{
    const QString tip = textFits() ? QString() : text();
    if (toolTip() != tip)
        setToolTip(tip);
}

void NoteTitleField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    updateToolTip();
}

void NoteTitleField::paintEvent(QPaintEvent *event)
{
    // With the keyboard QLineEdit scrolls its line to the caret; without it a cut-off
    // title would end mid-character, so it shows elided instead.
    if (hasFocus() || text().isEmpty() || textFits()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    const QRect line = lineRect();
    const QFontMetrics metrics = fontMetrics();
    // Where QLineEdit puts its baseline for a vertically centred line, so the
    // text stays in place when the field takes the keyboard.
    const int height = std::max(metrics.boundingRect(text()).height(), metrics.height());
    const int top = line.y() - 1 + (line.height() + 2 - height + 1) / 2;
    p.setClipRect(line.adjusted(-2, -1, 2, 1));
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QPoint(line.x(), top + metrics.ascent()), metrics.elidedText(text(), Qt::ElideRight, line.width()));
}

void NoteTitleField::focusOutEvent(QFocusEvent *event)
{
    const bool typed = isModified();
    QLineEdit::focusOutEvent(event);
    // The next visit shows the controller's title until the person types again.
    setModified(false);
    if (!_controller || !typed)
        return;
    _controller->setTitleEditing(false);
    // A title taken elsewhere while the person typed gives way to the typed one.
    if (!_controller->isReadOnly() && text() != _controller->titleText())
        content::startDetached(_controller->updateTitle(text()), QStringLiteral("保存标题失败"));
}

} // namespace tavrio
