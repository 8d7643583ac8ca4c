#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tavrio {

// A labelled input of the wizards: caption, leading icon, hint; obscured
// inputs show bullets. Every edit is reported at once.
class WizardTextField final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        QString hint;
        QString glyph;
        bool obscured = false;
        // The keyboard the input is for: a URL, an e-mail address or plain text.
        Qt::InputMethodHints inputHints = Qt::ImhNone;
    };

    WizardTextField(const Options &options, const QString &text, QWidget *parent = nullptr);

    QLineEdit *edit() const { return _edit; }
    QLabel *caption() const { return _caption; }

Q_SIGNALS:
    void textEdited(const QString &text);

private:
    QLabel *_caption;
    QLineEdit *_edit;
};

} // namespace tavrio
