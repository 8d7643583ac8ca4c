/*
 * Shows a searchable list of tags over a shared controller and opens it as a modal sheet above a
 * page. User input goes one way, into the controller through its search, add, toggle and clear
 * calls; its updateView signal comes back and rebuilds every row from its current lists. The sheet
 * holds the controller weakly, so its handlers check it before use. The opening coroutine
 * refreshes the tags first and builds the sheet only if page and controller survived that wait.
 */
#include "app/view/mobile/widgets/tag_picker_sheet.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/search/mobile_search_field.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/tag_picker_row.h"
#include "app/view/mobile/widgets/tag_picker_sheet_texts.h"
#include "app/widgets/dialog/mobile_dimmed_sheet_host.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace texts = tag_picker_texts;

namespace {
constexpr QSize kHandle{36, 4};
constexpr int kSide = 16;
constexpr int kListBottom = 12;
// The floating task copy's margins around its card.
constexpr int kFloatSide = 12;
constexpr int kFloatBottom = 12;
// 34 % black.
const QColor kBarrier(0, 0, 0, 87);
} // namespace

TagPickerSheet::TagPickerSheet(TagPopupController *tags, TagPickerStyle style, QWidget *parent)
    : QWidget(parent), _tags(tags), _style(style), _close(new MobileIconButton(QStringLiteral("close"), texts::kClose)),
      _search(new MobileSearchField), _list(new QScrollArea), _rowsBox(new QWidget),
      _rowsLayout(new QVBoxLayout(_rowsBox)),
      _empty(new MobileText(texts::kEmpty, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant, 1))
{
    setAccessibleName(texts::kTitle);
    const bool floating = TagPickerPalette::of(style).floating;
    const int outer = floating ? kFloatSide : 0;
    auto *column = new QVBoxLayout(this);
    // The top margin of 10 + 4 + 10 = 24 px keeps the content clear of the drag handle, which
    // paintEvent draws at 10 to 14 px; change both together.
    column->setContentsMargins(outer + kSide, 10 + kHandle.height() + 10, outer + kSide, floating ? kFloatBottom : 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto *title = new MobileText(texts::kTitle, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface);
    header->addWidget(title, 1, Qt::AlignVCenter);
    _close->setToolTip(texts::kClose);
    header->addWidget(_close);
    column->addLayout(header);
    column->addSpacing(8);

    _search->setPlaceholderText(texts::kHint);
    _search->setAccessibleName(texts::kHint);
    _search->clearButton()->setToolTip(texts::kClear);
    column->addWidget(_search);
    column->addSpacing(10);

    _rowsLayout->setContentsMargins(0, 0, 0, kListBottom);
    _rowsLayout->setSpacing(6);
    // The stretch stays the last item because rebuild() inserts rows at indexes counted from 0; it
    // pushes a short list to the top.
    _rowsLayout->addStretch(1);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setWidget(_rowsBox);
    _list->viewport()->setAutoFillBackground(false);
    _rowsBox->setAutoFillBackground(false);
    // The list and the empty text both take the spare height, and rebuild() shows just one of them
    // at a time.
    column->addWidget(_list, 1);
    _empty->setAlignment(Qt::AlignCenter);
    column->addWidget(_empty, 1, Qt::AlignCenter);

    connect(_close, &QAbstractButton::clicked, this, &TagPickerSheet::closeRequested);
    // textEdited fires for typing but not for setText(), so text written back by rebuild() does
    // not start another search.
    connect(_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!_tags)
            return;
        _tags->inputText = text;
        _tags->searchTag(text);
    });
    connect(_search, &MobileSearchField::cleared, this, [this] {
        if (_tags)
            _tags->clearInputTag();
    });
    // Enter adds the typed text only when something other than white space is there.
    connect(_search, &QLineEdit::returnPressed, this, [this] {
        if (_tags && !_tags->inputText.trimmed().isEmpty())
            _tags->addTag();
    });
    if (tags) {
        connect(tags, &TagPopupController::updateView, this, &TagPickerSheet::rebuild);
        // The sheet's first build loads the tags once more, as the controller's own start does.
        QPointer<TagPopupController> guard(tags);
        // The pointer is passed as an argument, not captured: a coroutine keeps its parameters in
        // its own frame, while the captures would die with this temporary lambda. The weak pointer
        // also covers a controller destroyed before the task runs.
        content::startDetached(
            [](QPointer<TagPopupController> t) -> QCoro::Task<void> {
                if (t)
                    co_await t->refresh();
            }(guard),
            QStringLiteral("加载标签失败"));
    }
    // Fills the list at once from what the controller already holds; the refresh above brings
    // later changes through updateView.
    rebuild();
}

double TagPickerSheet::heightShare(TagPickerStyle style, int windowHeight)
{
    const TagPickerPalette palette = TagPickerPalette::of(style);
    double share = palette.maxShare;
    // The pixel cap is turned into a share of the window and the smaller one wins. With a share of
    // 0.76 and a cap of 600, a 1000 px window gives 0.6, while a 700 px window keeps 0.76, since
    // 600 / 700 is about 0.86. The check on windowHeight avoids dividing by zero.
    if (palette.maxHeight > 0 && windowHeight > 0)
        share = std::min(share, double(palette.maxHeight) / windowHeight);
    return share;
}

// Throws away all rows and makes new ones from the controller: first the add row, if offered, then
// one row per filtered tag. _rows keeps the same order as the layout.
void TagPickerSheet::rebuild()
{
    for (TagPickerRow *row : std::as_const(_rows)) {
        // A row may be the sender of the tap that led here.
        row->hide();
        _rowsLayout->removeWidget(row);
        // Deletion waits for the event loop, so a row whose clicked signal is still being
        // delivered stays valid until that returns.
        row->deleteLater();
    }
    _rows.clear();
    _addRow = nullptr;
    if (!_tags) {
        _list->hide();
        _empty->show();
        return;
    }
    // Setting the text only when it differs leaves the cursor alone while the user types. The
    // blocker keeps this write from being reported as a change of the field.
    if (_search->text() != _tags->inputText) {
        const QSignalBlocker block(_search);
        _search->setText(_tags->inputText);
    }
    const QString query = _tags->inputText.trimmed();
    int at = 0;
    // The add row is offered when the trimmed query equals no existing tag. The test uses allTags,
    // not the filtered list: with a tag "work", typing "wor" still offers to add "wor", while "
    // work " does not.
    if (!query.isEmpty() && !_tags->allTags.contains(query)) {
        _addRow = new TagPickerRow(texts::kAddPrefix + query, QStringLiteral("add"), false, _style);
        connect(_addRow, &QAbstractButton::clicked, this, [this] {
            if (_tags)
                _tags->addTag();
        });
        _rowsLayout->insertWidget(at++, _addRow);
        _rows << _addRow;
    }
    for (const QString &name : std::as_const(_tags->filterTags)) {
        auto *row = new TagPickerRow(name, QStringLiteral("local_offer"), _tags->selectTags.contains(name), _style);
        // The name is captured by value, because the controller's list may have changed by the
        // time the row is tapped.
        connect(row, &QAbstractButton::clicked, this, [this, name] {
            if (_tags)
                _tags->toggleTag(name);
        });
        _rowsLayout->insertWidget(at++, row);
        _rows << row;
    }
    const bool empty = _rows.isEmpty();
    _list->setVisible(!empty);
    _empty->setVisible(empty);
}

// The painted area inside the widget. For the floating style it leaves out the side and bottom
// margins, which the constructor's layout margins also reserve.
QRectF TagPickerSheet::card() const
{
    if (TagPickerPalette::of(_style).floating)
        return QRectF(rect()).adjusted(kFloatSide, 0, -kFloatSide, -kFloatBottom);
    return QRectF(rect());
}

void TagPickerSheet::paintEvent(QPaintEvent *)
{
    const TagPickerPalette c = TagPickerPalette::of(_style);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = card();
    QPainterPath panel;
    // The full-width panel reaches 20 px below the widget, so its lower rounded corners are cut
    // off and only the top ones show.
    if (c.floating)
        panel.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    else
        panel.addRoundedRect(box.adjusted(0, 0, 0, 20), 20, 20);
    p.fillPath(panel, c.surface);
    p.save();
    // For the full-width panel the clip limits the outline to the top edge and the two corner
    // arcs, with no lines down the sides.
    if (!c.floating)
        p.setClipRect(QRectF(0, 0, width(), 21));
    p.strokePath(panel, QPen(c.outline, 1));
    p.restore();
    QRectF handle(QPointF(0, 0), QSizeF(kHandle));
    handle.moveCenter(QPointF(box.center().x(), box.top() + 10 + kHandle.height() / 2.0));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, MobileKitStyle::withOpacity(c.onSurfaceVariant, 0.30));
}

QCoro::Task<void> showMobileTagPickerSheet(QWidget *page, TagPopupController *tags, TagPickerStyle style)
{
    // Both weak pointers are taken before the first suspension, as page and controller may be
    // destroyed while the refresh is awaited.
    QPointer<QWidget> shown(page);
    QPointer<TagPopupController> guard(tags);
    if (!tags)
        co_return;
    co_await tags->refresh();
    // A page that was closed or hidden during the refresh gets no sheet.
    if (!shown || !guard || !shown->isVisible())
        co_return;
    auto *sheet = new TagPickerSheet(tags, style);
    const int windowHeight = page->window() ? page->window()->height() : page->height();
    auto *host = new MobileDimmedSheetHost(page, sheet, TagPickerSheet::heightShare(style, windowHeight), kBarrier);
    // The close button only emits a signal; the host does the dismissing, which ends the wait
    // below.
    QObject::connect(sheet, &TagPickerSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    co_await showDesktopDialog(QPointer<DesktopDialogHost>(host));
}

} // namespace tavrio
