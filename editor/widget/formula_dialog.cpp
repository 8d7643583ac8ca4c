/*
 * Shows a modal dialog with a multi-line formula field and a preview strip that follows each edit.
 * A text change stores the source in _formula and runs rebuildPreview(), which parses it and hands
 * either the parsed formula or the parser's error to FormulaPreview for painting. When the strip
 * needs another height, this takes two passes: the first hides the preview and queues a call, the
 * second lays it out anew. ask() opens the dialog without blocking and reports the outcome through
 * the finished signal.
 */
#include "editor/widget/formula_dialog.h"

#include "editor/utils/tex/tex_renderer.h"
#include "editor/widget/link_dialog.h"

#include "ui_kit/popup/dialog_controls.h"
#include "ui_kit/utils/app_color.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// Formulas are parsed at this size, so the width and height in FormulaResult are measured at it.
constexpr double fontSize = 24;
constexpr int contentWidth = 320;

} // namespace

// Paints the parsed formula centred, or the error text.
class FormulaPreview final : public QWidget
{
public:
    using QWidget::QWidget;

    // Empty for blank or unparsable text; without an error, nothing is then painted.
    std::optional<tex::TexFormula> formula;
    bool error = false;
    QString reason;
    // True only while a valid formula waits for the strip's new height; rebuildPreview() clears it
    // on every pass.
    bool hidden = false;
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (hidden)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (error) {
            // The parser's own words under the short mark say what to mend.
            p.setPen(Qt::red);
            const QString text = reason.isEmpty() ? FormulaTexts::error : FormulaTexts::error + u'\n' + reason;
            p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
            return;
        }
        if (!formula)
            return;
        const QSizeF size = formula->size();
        // Centred both ways: in a widget 320 wide, a formula 100 wide starts at x = 110.
        const QPointF topLeft((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
        formula->paint(p, topLeft, color);
    }
};

// The initial text enters through the field's constructor, before textChanged is connected, so no
// update runs while _strip and _preview are still null. The explicit rebuildPreview() at the end
// draws the first preview.
FormulaWidget::FormulaWidget(const std::optional<QString> &title, const std::optional<QString> &formula,
                             QColor textColor, QWidget *parent)
    : QDialog(parent), _formula(formula), _textColor(textColor)
{
    setPalette(editorDialogPalette());
    setModal(true);
    const QString heading = title.value_or(FormulaTexts::title);
    setWindowTitle(heading);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(0);
    auto *label = new QLabel(heading, this);
    ui_kit::styleDialogTitle(label);
    column->addWidget(label);
    column->addSpacing(16 + 10);

    _field = new QPlainTextEdit(formula.value_or(QString()), this);
    _field->setPlaceholderText(FormulaTexts::hint);
    _field->setFixedSize(contentWidth, 64);
    _field->setFrameShape(QFrame::StyledPanel);
    ui_kit::styleDialogField(_field);
    _field->setAccessibleName(FormulaTexts::hint);
    // A formula holds no tab: Tab goes on to the buttons, as in every other dialog.
    _field->setTabChangesFocus(true);
    // The filter runs before the field's own key handling, which is what lets Ctrl+Return confirm.
    _field->installEventFilter(this);
    column->addWidget(_field);
    column->addSpacing(10);

    _strip = new QScrollArea(this);
    _strip->setFrameShape(QFrame::NoFrame);
    _strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _strip->setFixedWidth(contentWidth);
    // The rendering only shows: Tab passes it by.
    _strip->setFocusPolicy(Qt::NoFocus);
    _strip->setAutoFillBackground(true);
    QPalette stripPalette = _strip->palette();
    stripPalette.setColor(QPalette::Window, ui_kit::appColor().theme().surfaceContainer);
    _strip->setPalette(stripPalette);
    _strip->viewport()->setAutoFillBackground(false);
    // Created without a parent: setWidget() below hands ownership to the scroll area.
    _preview = new FormulaPreview;
    _preview->color = textColor;
    _strip->setWidget(_preview);
    column->addWidget(_strip);
    column->addSpacing(24);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    _cancel = new QPushButton(FormulaTexts::cancel, this);
    _ok = new QPushButton(FormulaTexts::ok, this);
    _cancel->setAutoDefault(false);
    _ok->setAutoDefault(false);
    ui_kit::styleDialogButton(_cancel, ui_kit::DialogButtonRole::secondary);
    ui_kit::styleDialogButton(_ok, ui_kit::DialogButtonRole::primary);
    actions->setSpacing(8);
    actions->addWidget(_cancel);
    actions->addWidget(_ok);
    column->addLayout(actions);

    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_ok, &QPushButton::clicked, this, &QDialog::accept);
    // From the first edit on, _formula holds a value: clearing the field leaves an empty string,
    // not none.
    connect(_field, &QPlainTextEdit::textChanged, this, [this] {
        _formula = _field->toPlainText();
        rebuildPreview();
    });
    _field->setFocus();
    rebuildPreview();
}

FormulaWidget::~FormulaWidget() = default;

bool FormulaWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The keypad's Enter counts as well. Returning true keeps the key from the field, so no line
    // break is added.
    if (watched == _field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool FormulaWidget::showsError() const
{
    return _preview->error;
}

// Takes one of three paths: blank, error or valid. Only the valid path writes _width and _height,
// so blank or broken text leaves the earlier size in place, 30 × 30 at first.
void FormulaWidget::rebuildPreview()
{
    const QString source = _formula.value_or(QString());
    tex::TexFormula formula(source, fontSize);
    // Nothing typed is nothing to render, not a mistake.
    _preview->error = !source.trimmed().isEmpty() && !formula.isValid();
    _preview->reason = _preview->error ? formula.error() : QString();
    _preview->hidden = false;
    const int padding = 10;
    if (source.trimmed().isEmpty()) {
        _preview->formula.reset();
        // The height is kept, not reset to 30: a strip that grew to 80 for a formula stays at 80
        // once the field is cleared.
        _preview->setFixedSize(contentWidth, int(_previewHeight));
        _strip->setFixedHeight(int(_previewHeight));
        _preview->update();
        return;
    }
    if (_preview->error) {
        _preview->formula.reset();
        // Two lines: the mark and the reason.
        const int h = std::max(int(_previewHeight), 48);
        // _previewHeight is left alone, so the next valid formula is compared with the height from
        // before the error.
        _strip->setFixedHeight(h);
        _preview->setFixedSize(contentWidth, h);
        _preview->update();
        return;
    }
    const QSizeF size = formula.sizeWithin(QSizeF(1000, 1000));
    _width = size.width();
    _height = size.height();
    // The size is taken above because the move empties the local formula.
    _preview->formula = std::move(formula);
    // A height of 12 gives a strip of 30, 75.5 stays as it is and 260 is cut to 200. _height keeps
    // the unclamped value for the result.
    const double h = std::clamp(_height, 30.0, 200.0);
    // A width of 305.2 rounds up to 306 and the padding makes it 326, wider than the strip, so it
    // scrolls. 290.5 gives 311 and falls back to 320.
    _preview->setFixedSize(std::max(contentWidth, int(std::ceil(_width)) + 2 * padding), int(_previewHeight));
    if (h != _previewHeight) {
        // The strip takes the new height after the next frame; until then
        // it shows nothing rather than a clipped rendering.
        _preview->hidden = true;
        // The queued pass stores h and computes it again. For unchanged text the two are equal and
        // no further pass is queued; text edited in between may give another h and so one more
        // pass.
        QTimer::singleShot(0, this, [self = QPointer<FormulaWidget>(this), h] {
            if (!self)
                return;
            self->_previewHeight = h;
            self->rebuildPreview();
        });
    }
    _strip->setFixedHeight(int(_previewHeight));
    _preview->update();
}

// Hides QDialog::result(), which returns the accept or reject code. Called through a FormulaWidget
// pointer it gives the text, untrimmed, and the size.
FormulaResult FormulaWidget::result() const
{
    FormulaResult r;
    r.formula = _formula;
    r.width = _width;
    r.height = _height;
    r.ok = true;
    return r;
}

void FormulaWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ui_kit::appColor().theme().dialogBackground);
}

FormulaWidget *FormulaWidget::ask(QWidget *context, const std::optional<QString> &title,
                                   const std::optional<QString> &formula, QColor textColor, Done done)
{
    auto *dialog = new FormulaWidget(title, formula, textColor, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Accepting and rejecting both end in finished, so one connection serves both. Deletion on
    // close is deferred to the event loop, so the dialog can still be read here.
    connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int code) {
        if (done)
            done(code == QDialog::Accepted ? std::optional<FormulaResult>(dialog->result()) : std::nullopt);
    });
    dialog->open();
    // The pointer is good only until the dialog closes and deletes itself.
    return dialog;
}

} // namespace editor
