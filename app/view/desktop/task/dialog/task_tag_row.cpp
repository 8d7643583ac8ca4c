/*
 * Shows the controller's selected tags as a sideways scrolling row of chips next to a button that
 * opens the tag picker. The row keeps no tag list of its own: each changed signal from the
 * controller runs rebuild, which discards the chips and creates them again from selectedTags. A
 * chip's remove request goes to the controller, and the row follows through the same signal.
 */
#include "app/view/desktop/task/dialog/task_tag_row.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tag_chip.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/view/desktop/task/dialog/task_form_controller.h"
#include "app/view/desktop/task/list/task_transparent_scroll.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace tavrio {

TaskTagRow::TaskTagRow(TaskFormController *controller, bool bordered, QWidget *parent)
    : QWidget(parent), _controller(controller), _bordered(bordered)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(bordered ? QMargins(6, 4, 8, 4) : QMargins());
    row->setSpacing(8);
    _button = new DesktopIconButton(QStringLiteral("sell"), 18, tokens.iconButtonStyle(), kPickTags, this);
    row->addWidget(_button);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(34);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    _chips = new QWidget;
    _chips->setAutoFillBackground(false);
    _chipRow = new QHBoxLayout(_chips);
    _chipRow->setContentsMargins(0, 0, 0, 0);
    _chipRow->setSpacing(8);
    scroll->setWidget(_chips);
    makeScrollTransparent(scroll);
    row->addWidget(scroll, 1);
    connect(_button, &QAbstractButton::clicked, this, &TaskTagRow::openPicker);
    connect(_controller, &ui_kit::MvcController::changed, this, &TaskTagRow::rebuild);
    // The signal only covers later changes, so the first fill is done by hand.
    rebuild();
}

void TaskTagRow::openPicker()
{
    showNoteTagPicker(_controller->tagPopupController(), _button, {});
}

QStringList TaskTagRow::chipTags() const
{
    QStringList tags;
    // Chips that rebuild has dropped stay children of _chips until the event loop deletes them.
    // They are hidden, and skipping them keeps old tags out of the result.
    for (auto *chip : _chips->findChildren<DocTagChip *>(QString(), Qt::FindDirectChildrenOnly))
        if (!chip->isHidden())
            tags << chip->tag();
    return tags;
}

void TaskTagRow::rebuild()
{
    // takeAt passes ownership of the layout item but not of its widget, so the two are disposed of
    // separately.
    while (auto *item = _chipRow->takeAt(0)) {
        // The trailing stretch is an item without a widget and gives null here.
        if (auto *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QStringList tags = _controller->selectedTags();
    if (tags.isEmpty()) {
        const auto &tokens = DesktopLayoutTokens::current();
        auto *hint = new QLabel(kPickTags, _chips);
        hint->setFont(tokens.font(13));
        QPalette pal = hint->palette();
        pal.setColor(QPalette::WindowText, tokens.neutralFaintColor());
        hint->setPalette(pal);
        _chipRow->addWidget(hint);
    }
    // The removal runs in a later event loop turn, when the dialog and its controller may be gone,
    // so the lambdas hold a guarded pointer.
    QPointer<TaskFormController> c(_controller);
    for (const auto &tag : tags) {
        auto *chip = new DocTagChip(tag, _chips);
        connect(chip, &DocTagChip::removeRequested, this, [c](const QString &t) {
            // The removal rebuilds the chips: not inside the chip's own click.
            QTimer::singleShot(0, c, [c, t] {
                if (c)
                    c->removeTag(t);
            });
        });
        _chipRow->addWidget(chip);
    }
    // The stretch takes the spare width, which keeps the chips or the hint at the left.
    _chipRow->addStretch(1);
}

void TaskTagRow::paintEvent(QPaintEvent *)
{
    if (!_bordered)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tokens.neutralLineColor(0.12), 1));
    p.setBrush(tokens.neutralSurfaceMixColor(0.9));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace tavrio
