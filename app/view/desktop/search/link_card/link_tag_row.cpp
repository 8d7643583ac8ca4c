/*
 * Lays out the foot row of a link card: a tag button, a strip of chips and, when given, a time.
 * The whole row is built in the constructor from the tags selected at that moment and has no
 * update path, so showing a changed selection takes a new row; onChanged is passed on to the
 * picker.
 */
#include "app/view/desktop/search/link_card/link_tag_row.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/filter_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace tavrio {

// tags is kept by reference for the button's click handler, so the controller must outlive the
// row.
LinkTagRow::LinkTagRow(TagPopupController &tags, std::function<void()> onChanged, std::optional<QDateTime> createTime,
                       QWidget *parent)
    : QWidget(parent), _tags(tags)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    _button = new DesktopIconButton(QStringLiteral("sell"), 15, t.iconButtonStyle(), kPickTags, this);
    _button->setFixedSize(24, 24);
    connect(_button, &QAbstractButton::clicked, this,
            [this, onChanged] { showNoteTagPicker(_tags, _button, onChanged); });
    row->addWidget(_button);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *chips = new QWidget;
    chips->setAutoFillBackground(false);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    const auto chipStyle = FilterChipStyle::fromTokens(t);
    for (const QString &tag : _tags.selectTags) {
        auto *chip = new FilterChip(tag, false, chipStyle, chips);
        chip->setFocusPolicy(Qt::NoFocus);
        chipRow->addWidget(chip);
        _chipTags << tag;
    }
    // The stretch takes up spare width so the chips stay together at the left.
    chipRow->addStretch(1);
    // setWidget() takes ownership of chips and switches its auto-fill on, which is why the flag is
    // cleared again after it.
    scroll->setWidget(chips);
    // The scroll area paints its content by default; the card shows through here.
    chips->setAutoFillBackground(false);
    // Measured after the chips are in place; with no tags the hint holds just the stretch and the
    // strip has no height.
    scroll->setFixedHeight(chips->sizeHint().height());
    row->addWidget(scroll, 1);

    if (createTime) {
        auto *time = new QLabel(ZoltDateUtils::formatDateTime(createTime), this);
        time->setFont(t.font(11));
        QPalette pal = time->palette();
        pal.setColor(QPalette::WindowText, t.faintColor());
        time->setPalette(pal);
        row->addWidget(time);
    }
}

QStringList LinkTagRow::chipTags() const
{
    return _chipTags;
}

} // namespace tavrio
