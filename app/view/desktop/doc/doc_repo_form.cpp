/*
 * Lays out the title, the description and a scrolling row of tag chips, and carries their values
 * to and from the controller. The fields are filled once on construction and written back by
 * validate(), whereas tags live in the controller and the chips merely mirror them. A change in
 * the picker or a removed chip leads to rebuildTags(), which replaces the whole row.
 */
#include "app/view/desktop/doc/doc_repo_form.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/doc_repo_form_controller.h"
#include "app/view/desktop/doc/doc_tag_chip.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

DocRepoForm::DocRepoForm(DocRepoFormController *controller, Texts texts, QWidget *parent)
    : QWidget(parent), _controller(controller), _texts(std::move(texts))
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _title = new DocFormField(_texts.titleLabel, QString(), 1, this);
    _title->setText(controller->title);
    column->addWidget(_title);
    _description = new DocFormField(_texts.descriptionLabel, QString(), 3, this);
    _description->setText(controller->description);
    column->addWidget(_description);

    auto *tagRow = new QHBoxLayout;
    tagRow->setSpacing(8);
    _tagButton = new DesktopIconButton(QStringLiteral("sell"), 18, tokens.iconButtonStyle(), kPickTags, this);
    tagRow->addWidget(_tagButton);
    auto *scroll = new QScrollArea(this);
    // The row only carries the chips; Tab reaches them, and an empty row is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(34);
    scroll->viewport()->setAutoFillBackground(false);
    _chips = new QWidget;
    _chipRow = new QHBoxLayout(_chips);
    _chipRow->setContentsMargins(0, 0, 0, 0);
    _chipRow->setSpacing(8);
    scroll->setWidget(_chips);
    // Taking the widget turns its background on; the row lies on the dialog's surface.
    _chips->setAutoFillBackground(false);
    tagRow->addWidget(scroll, 1);
    column->addLayout(tagRow);

    QPointer<DocRepoForm> self(this);
    connect(_tagButton, &QAbstractButton::clicked, this, [this, self] {
        // The picker's callback holds the form through a guarded pointer, since it may be called
        // after the form is gone.
        showNoteTagPicker(_controller->tagPopupController(), _tagButton, [self] {
            if (self)
                self->rebuildTags();
        });
    });
    connect(controller, &DocRepoFormController::updateView, this, &DocRepoForm::rebuildTags);
    rebuildTags();
    // Focus is set on the next turn of the event loop, after the constructor and the code that
    // called it have returned. The line edit is the timer's context, so destroying it drops the
    // call.
    QTimer::singleShot(0, _title->lineEdit(), [self] {
        if (self)
            self->_title->lineEdit()->setFocus();
    });
}

QStringList DocRepoForm::chipTags() const
{
    QStringList tags;
    // Chips replaced by rebuildTags() remain children until their deferred deletion; they were
    // hidden there, so the test keeps a tag from being listed twice.
    for (auto *chip : _chips->findChildren<DocTagChip *>(QString(), Qt::FindDirectChildrenOnly))
        if (!chip->isHidden())
            tags << chip->tag();
    return tags;
}

void DocRepoForm::rebuildTags()
{
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately; the trailing stretch has no widget. Hiding comes first because deleteLater()
    // leaves the widget in place until the event loop runs.
    while (auto *item = _chipRow->takeAt(0)) {
        if (auto *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QStringList tags = _controller->selectedTags();
    // With nothing selected, a faint hint takes the place of the chips; it goes with them at the
    // next rebuild.
    if (tags.isEmpty()) {
        const auto &tokens = DesktopLayoutTokens::current();
        auto *hint = new QLabel(kPickTags, _chips);
        hint->setFont(tokens.font(13));
        QPalette pal = hint->palette();
        pal.setColor(QPalette::WindowText, tokens.neutralFaintColor());
        hint->setPalette(pal);
        _chipRow->addWidget(hint);
    }
    QPointer<DocRepoFormController> c(_controller);
    for (const auto &tag : tags) {
        auto *chip = new DocTagChip(tag, _chips);
        // The path of a removal is: the chip's signal, one event loop turn, removeTag(),
        // updateView and then rebuildTags(). The tag is captured by value, as the signal's
        // reference does not last until the timer fires.
        connect(chip, &DocTagChip::removeRequested, this, [c](const QString &t) {
            // Removal rebuilds the chips; the chip must not delete itself inside its own click.
            QTimer::singleShot(0, c, [c, t] {
                if (c)
                    c->removeTag(t);
            });
        });
        _chipRow->addWidget(chip);
    }
    // The stretch takes the spare width, which keeps the chips together at the start of the row.
    _chipRow->addStretch(1);
}

bool DocRepoForm::validate()
{
    // Both texts are stored before the check, so the controller holds them even when validation
    // fails. An empty description is accepted; only the title is checked.
    _controller->title = _title->text();
    _controller->description = _description->text();
    return _title->validateNotEmpty(_texts.titleEmpty);
}

} // namespace tavrio
