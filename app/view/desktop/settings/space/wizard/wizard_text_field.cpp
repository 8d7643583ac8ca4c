#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_form.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavrio {

WizardTextField::WizardTextField(const Options &options, const QString &text, QWidget *parent)
    : QWidget(parent), _caption(new QLabel(options.label, this)), _edit(new QLineEdit(text, this))
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesktopLayoutTokens::Space::xs);
    QFont captionFont = tokens.font(13, QFont::DemiBold);
    _caption->setFont(captionFont);
    QPalette palette = _caption->palette();
    palette.setColor(QPalette::WindowText, tokens.neutralTextColor());
    _caption->setPalette(palette);
    _caption->setBuddy(_edit);
    _edit->setPlaceholderText(options.hint);
    _edit->setAccessibleName(options.label);
    _edit->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    _edit->setInputMethodHints(options.inputHints
                               | (options.obscured ? Qt::ImhHiddenText | Qt::ImhNoPredictiveText : Qt::ImhNone));
    if (options.obscured)
        _edit->setEchoMode(QLineEdit::Password);
    if (!options.glyph.isEmpty()) {
        QAction *lead = _edit->addAction(AccountForm::glyphIcon(options.glyph, tokens.neutralMutedColor()),
                                         QLineEdit::LeadingPosition);
        // The icon's button is read out with the field's visible text, not as a nameless button.
        lead->setText(options.label.isEmpty() ? options.hint : options.label);
    }
    column->addWidget(_caption);
    column->addWidget(_edit);
    connect(_edit, &QLineEdit::textEdited, this, &WizardTextField::textEdited);
}

} // namespace tavrio
