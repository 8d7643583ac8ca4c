#include "app/view/desktop/settings/ai/widgets/ai_form_field.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/widgets/glyph.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr int kFieldHeight = 36;
constexpr int kGlyph = 18;
constexpr int kButton = 24;

QToolButton *fieldButton(const QString &glyph, const QString &tip, QWidget *parent)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *b = new QToolButton(parent);
    b->setIcon(ai_glyph::icon(glyph, kGlyph, t.mutedColor()));
    b->setIconSize(QSize(kGlyph, kGlyph));
    b->setFixedSize(kButton, kButton);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

} // namespace

AIFormField::AIFormField(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesktopLayoutTokens::Space::xs + DesktopLayoutTokens::Space::xxs);
    _label = new QLabel(_options.label, this);
    _label->setFont(t.font(13, QFont::Medium));
    _label->setVisible(!_options.label.isEmpty());
    column->addWidget(_label);

    _edit = new QLineEdit(this);
    _edit->setProperty("tavrioVariant", QStringLiteral("field"));
    _edit->setFixedHeight(kFieldHeight);
    _edit->setPlaceholderText(_options.hint);
    _edit->setAccessibleName(_options.label.isEmpty() ? _options.hint : _options.label);
    _label->setBuddy(_edit);
    if (_options.numeric)
        _edit->setInputMethodHints(Qt::ImhDigitsOnly);
    if (_options.secret) {
        _edit->setEchoMode(QLineEdit::Password);
        _edit->setInputMethodHints(_edit->inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    // The buttons lie over the field's end but are not its children: a key a
    // button leaves unused goes on to its parent, and into a field it would
    // type (a Tab onto 显示, then letters, wrote them into the hidden key).
    auto *cell = new QGridLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    cell->addWidget(_edit, 0, 0);
    column->addLayout(cell);

    // The leading glyph is a picture inside the field, not a control of its own.
    auto *leadingRow = new QHBoxLayout(_edit);
    leadingRow->setContentsMargins(DesktopLayoutTokens::Space::ml, 0, 0, 0);
    int leading = 0;
    if (!_options.glyph.isEmpty()) {
        QLabel *glyph = ai_glyph::label(_options.glyph, kGlyph, t.mutedColor(), _edit);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        leadingRow->addWidget(glyph);
        leading = DesktopLayoutTokens::Space::ml + kGlyph + DesktopLayoutTokens::Space::xs;
    }
    leadingRow->addStretch(1);
    int buttons = 0;
    if (_options.secret || _options.clearable) {
        auto *holder = new QWidget(this);
        auto *trailing = new QHBoxLayout(holder);
        trailing->setContentsMargins(0, 0, DesktopLayoutTokens::Space::sm, 0);
        trailing->setSpacing(DesktopLayoutTokens::Space::xxs);
        if (_options.secret) {
            _visibility = fieldButton(QStringLiteral("visibility_off"), ai_settings_texts::kShowSecret, holder);
            connect(_visibility, &QToolButton::clicked, this, &AIFormField::visibilityToggled);
            trailing->addWidget(_visibility);
            ++buttons;
        }
        if (_options.clearable) {
            _clear = fieldButton(QStringLiteral("close"), ai_settings_texts::kClear, holder);
            connect(_clear, &QToolButton::clicked, this, [this] {
                _edit->clear();
                refreshButtons();
                Q_EMIT textEdited(QString());
            });
            trailing->addWidget(_clear);
            ++buttons;
        }
        cell->addWidget(holder, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    _edit->setTextMargins(leading, 0, buttons * (kButton + DesktopLayoutTokens::Space::xxs), 0);
    connect(_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        refreshButtons();
        Q_EMIT textEdited(text);
    });
    refreshButtons();
}

QString AIFormField::text() const
{
    return _edit->text();
}

void AIFormField::setText(const QString &text)
{
    if (_edit->text() != text)
        _edit->setText(text);
    refreshButtons();
}

void AIFormField::setLabel(const QString &label)
{
    _label->setText(label);
    _label->setVisible(!label.isEmpty());
    _edit->setAccessibleName(label.isEmpty() ? _edit->placeholderText() : label);
}

void AIFormField::setHint(const QString &hint)
{
    _edit->setPlaceholderText(hint);
    if (_label->text().isEmpty())
        _edit->setAccessibleName(hint);
}

void AIFormField::setRevealed(bool revealed)
{
    if (!_options.secret)
        return;
    _edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    const auto &t = DesktopLayoutTokens::current();
    _visibility->setIcon(ai_glyph::icon(revealed ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                        kGlyph, t.mutedColor()));
    const QString tip = revealed ? ai_settings_texts::kHideSecret : ai_settings_texts::kShowSecret;
    _visibility->setToolTip(tip);
    _visibility->setAccessibleName(tip);
}

void AIFormField::refreshButtons()
{
    if (_clear)
        _clear->setVisible(!_edit->text().isEmpty());
}

} // namespace tavrio
