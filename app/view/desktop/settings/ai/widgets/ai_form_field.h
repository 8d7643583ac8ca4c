#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tavrio {

// A labelled text field of the settings dialogs: a leading glyph, and at its
// end an optional visibility toggle (for secrets) and clear button.
class AIFormField final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        QString hint;
        QString glyph;
        bool clearable = false;
        bool secret = false;
        bool numeric = false;
    };

    explicit AIFormField(Options options, QWidget *parent = nullptr);

    QLineEdit *edit() const { return _edit; }
    QLabel *labelWidget() const { return _label; }
    QToolButton *clearButton() const { return _clear; }
    QToolButton *visibilityButton() const { return _visibility; }
    QString text() const;
    // Leaves the cursor alone when the text is already this.
    void setText(const QString &text);
    void setLabel(const QString &label);
    void setHint(const QString &hint);
    void setRevealed(bool revealed);

Q_SIGNALS:
    void textEdited(const QString &text);
    void visibilityToggled();

private:
    void refreshButtons();

    Options _options;
    QLabel *_label = nullptr;
    QLineEdit *_edit = nullptr;
    QToolButton *_clear = nullptr;
    QToolButton *_visibility = nullptr;
};

} // namespace tavrio
