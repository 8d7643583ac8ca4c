/*
 * Builds the wallpaper sheet and passes its owner's callbacks on from buttons and tiles. The
 * constructor lays out header, preview, history area and buttons once, then calls fillHistory(),
 * which setHistory() calls again when the list differs. The history area is a two-page stack, the
 * empty text or the scrolling grid, and fillHistory() picks the page. The current wallpaper is
 * fixed at construction, so a new history leaves the preview, the clear button and the path that
 * gets marked as they were. Closing is just a signal, which createHost() ties to the host.
 */
#include "app/view/mobile/theme/mobile_background_image_picker_sheet.h"

#include "app/view/mobile/theme/mobile_background_image_history_item.h"
#include "app/view/mobile/theme/mobile_theme_button.h"
#include "app/view/mobile/theme/mobile_wallpaper_preview.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/mobile_dimmed_sheet_host.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace {
constexpr int kMargin = 16;
constexpr int kColumns = 3;
constexpr int kGap = 12;
} // namespace

MobileBackgroundImagePickerSheet::MobileBackgroundImagePickerSheet(std::optional<QString> current, QStringList history,
                                                                   Actions actions, QWidget *parent)
    : QWidget(parent), _current(std::move(current)), _history(std::move(history)), _actions(std::move(actions)),
      _close(new MobileIconButton(QStringLiteral("close"), kClose))
{
    setObjectName(QStringLiteral("mobileWallpaperSheet"));
    setAccessibleName(kTitle);
    const MobileKitStyle k = MobileKitStyle::current();
    // False for an absent path, an empty one and one whose file is gone. It governs the preview
    // and the clear button, while the tiles are marked by comparing paths alone.
    const bool hasFile = _current && !_current->isEmpty() && QFileInfo(*_current).isFile();

    auto *column = new QVBoxLayout(this);
    // The top 22 px hold the drag handle that paintEvent() draws: 12 above it, 4 for its height
    // and 6 below. Change these together with the handle's rectangle.
    column->setContentsMargins(0, 12 + 4 + 6, 0, kMargin);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(kMargin, 4, 8, 8);
    header->setSpacing(10);
    header->addWidget(new MobileIconBox({QStringLiteral("image"), MobileRole(&MobileKitStyle::primary),
                                         MobileRole(&MobileKitStyle::primaryContainer, 0.5), 34, 18}));
    header->addWidget(new MobileText(kTitle, MobileKitStyle::font(17, QFont::DemiBold), &MobileKitStyle::onSurface, 1),
                      1);
    header->addWidget(_close);
    connect(_close, &QAbstractButton::clicked, this, &MobileBackgroundImagePickerSheet::closeRequested);
    column->addLayout(header);
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, k.outlineVariant);
    line->setPalette(pal);
    column->addWidget(line);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kMargin, kMargin, kMargin, 0);
    body->setSpacing(0);
    // A missing file is passed as no path at all, together with the icon and text for having no
    // wallpaper.
    _preview = new MobileWallpaperPreview(
        {hasFile ? _current : std::nullopt, QStringLiteral("hide_image"), kNoWallpaper, false, {}, false});
    body->addWidget(_preview);
    body->addSpacing(kMargin);
    body->addWidget(
        new MobileText(kHistory, MobileKitStyle::font(13, QFont::DemiBold), &MobileKitStyle::onSurfaceVariant, 1));
    body->addSpacing(8);

    _empty = new MobileText(kNoHistory, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 1);
    _empty->setAlignment(Qt::AlignCenter);
    _grid = new QScrollArea;
    _grid->setFrameShape(QFrame::NoFrame);
    _grid->setWidgetResizable(true);
    _grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Left unfilled so that the panel painted by the sheet shows behind the tiles.
    _grid->viewport()->setAutoFillBackground(false);
    auto *emptyBox = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyBox);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(_empty);
    emptyLayout->addStretch(1);
    auto *historyBox = new QWidget;
    _stack = new QStackedLayout(historyBox);
    // The order matters: fillHistory() selects page 0 for the empty text and page 1 for the grid.
    _stack->addWidget(emptyBox);
    _stack->addWidget(_grid);
    body->addWidget(historyBox, 1);
    column->addLayout(body, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(kMargin, kMargin, kMargin, 0);
    buttons->setSpacing(8);
    _pick = new MobileThemeButton(QStringLiteral("add_photo_alternate"), kPick, MobileThemeButton::Kind::filled);
    // Calling an empty std::function throws, so each action is tested first and may be left unset.
    connect(_pick, &QAbstractButton::clicked, this, [this] {
        if (_actions.pick)
            _actions.pick();
    });
    buttons->addWidget(_pick);
    if (hasFile) {
        _clear = new MobileThemeButton(QStringLiteral("clear"), kClear, MobileThemeButton::Kind::outlined);
        connect(_clear, &QAbstractButton::clicked, this, [this] {
            if (_actions.clear)
                _actions.clear();
        });
        buttons->addWidget(_clear);
    }
    column->addLayout(buttons);
    // Has to come last, since it uses the scroll area and the stack made above.
    fillHistory();
}

void MobileBackgroundImagePickerSheet::setHistory(const QStringList &history)
{
    // An unchanged list keeps its tiles, which avoids loading the pictures again and losing the
    // scroll position.
    if (history == _history)
        return;
    _history = history;
    fillHistory();
}

void MobileBackgroundImagePickerSheet::fillHistory()
{
    // Dropped first, because the pointers belong to the content that is about to be deleted.
    _tiles.clear();
    // The tapped badge is still inside its click when the owner changes the list.
    if (QWidget *old = _grid->takeWidget()) {
        old->hide();
        // takeWidget() gave up ownership, so the old content has to be deleted here.
        old->deleteLater();
    }
    if (_history.isEmpty()) {
        _stack->setCurrentIndex(0);
        return;
    }
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kGap);
    // Becomes null if the sheet is destroyed; the callbacks test it before they read the actions.
    QPointer<MobileBackgroundImagePickerSheet> self(this);
    for (int i = 0; i < _history.size(); ++i) {
        const QString &path = _history[i];
        // An absent current wallpaper marks no tile, and a path that occurs twice in the history
        // is marked twice.
        auto *tile = new mobile::BackgroundImageHistoryItem(path, _current && *_current == path);
        connect(tile, &mobile::BackgroundImageHistoryItem::selectRequested, this, [self](const QString &p) {
            if (self && self->_actions.select)
                self->_actions.select(p);
        });
        connect(tile, &mobile::BackgroundImageHistoryItem::deleteRequested, this, [self](const QString &p) {
            if (self && self->_actions.remove)
                self->_actions.remove(p);
        });
        // Fills row by row: index 4 lands in row 1, column 1.
        grid->addWidget(tile, i / kColumns, i % kColumns);
        _tiles << tile;
    }
    // Equal stretch keeps a lone tile at a third of the width instead of letting it fill the row.
    for (int c = 0; c < kColumns; ++c)
        grid->setColumnStretch(c, 1);
    // The row after the last tile takes the spare height, so the tiles stay at the top. Seven
    // tiles use rows 0 to 2, and (7 + 2) / 3 = 3 stretches.
    grid->setRowStretch(int((_history.size() + kColumns - 1) / kColumns), 1);
    // The scroll area now owns the content. It would delete an earlier widget at once, which is
    // why the old one was taken out beforehand.
    _grid->setWidget(content);
    // setWidget fills the content in the window colour, which would hide what lies below.
    content->setAutoFillBackground(false);
    _stack->setCurrentIndex(1);
}

void MobileBackgroundImagePickerSheet::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The shape runs 16 px past the bottom edge, so its lower rounded corners are cut off and just
    // the top ones show.
    panel.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
    p.fillPath(panel, k.surface);
    QRectF handle(0, 12, 40, 4);
    handle.moveLeft((width() - 40) / 2.0);
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, k.outlineVariant);
}

// Joins the sheet to a host that dims what is behind it with black at alpha 71 of 255, about 28
// percent. The close button ends the sheet through this connection; the other actions close
// nothing by themselves.
BottomSheetHost *MobileBackgroundImagePickerSheet::createHost(QWidget *context, MobileBackgroundImagePickerSheet *sheet)
{
    auto *host = new MobileDimmedSheetHost(context, sheet, kShare, QColor(0, 0, 0, 71));
    connect(sheet, &MobileBackgroundImagePickerSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

} // namespace tavrio
