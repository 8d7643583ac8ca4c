#include "app/view/desktop/settings/appearance/widgets/background_image_picker_dialog.h"

#include "app/view/desktop/settings/appearance/appearance_settings_controller.h"
#include "app/view/desktop/settings/appearance/widgets/background_image_history_item.h"
#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

using namespace settings_paint;

namespace {
constexpr int kPreviewHeight = 150;
constexpr int kHistoryColumns = 4;
} // namespace

BackgroundImagePickerDialog::BackgroundImagePickerDialog(AppearanceSettingsController *controller,
                                                         std::function<void()> close, QWidget *parent)
    : QWidget(parent), _controller(controller), _close(std::move(close))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _preview = new QWidget(this);
    _preview->setFixedHeight(kPreviewHeight);
    _preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(_preview);
    column->addWidget(new SettingsTextPair({Texts::history, {}, 13}, this));

    _empty = new SettingsTextPair({Texts::noHistory, {}, 13, 12, false, Qt::AlignHCenter}, this);
    _emptyBox = new QWidget(this);
    auto *emptyColumn = new QVBoxLayout(_emptyBox);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(_empty);
    emptyColumn->addStretch(1);
    column->addWidget(_emptyBox, 1);
    _scroll = settingsScrollArea(this);
    QScrollArea *scroll = _scroll;
    _gridBox = new QWidget;
    _grid = new QGridLayout(_gridBox);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(10);
    _grid->setAlignment(Qt::AlignTop);
    setScrollContent(scroll, _gridBox);
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _choose = new QPushButton(Texts::chooseNew, this);
    _choose->setProperty("tavrioVariant", "outlined");
    _clear = new QPushButton(Texts::clear, this);
    _clear->setProperty("tavrioVariant", "outlined");
    buttons->addWidget(_choose, 1);
    buttons->addWidget(_clear, 1);
    column->addLayout(buttons);
    connect(_choose, &QPushButton::clicked, this, [this] { choose(); });
    connect(_clear, &QPushButton::clicked, this, [this] { clear(); });
    connect(_controller, &ui_kit::MvcController::changed, this, &BackgroundImagePickerDialog::refresh);
    refresh();
}

bool BackgroundImagePickerDialog::showsPreviewImage() const
{
    return !_previewImage.isNull();
}

void BackgroundImagePickerDialog::refresh()
{
    const std::optional<QString> &current = _controller->currentImage();
    const QString path = current.value_or(QString());
    if (path != _previewPath) {
        _previewPath = path;
        _previewImage = QImage();
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            QImageReader reader(path);
            const QSize full = reader.size();
            if (full.isValid())
                reader.setScaledSize(full.scaled(1400, 300, Qt::KeepAspectRatioByExpanding));
            _previewImage = reader.read();
        }
    }
    if (!path.isEmpty() && !QFileInfo::exists(path))
        _previewImage = QImage();
    // A thumbnail may be the one whose click led here: it goes once the click is over.
    for (BackgroundImageHistoryItem *item : _items) {
        _grid->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    _items.clear();
    const QStringList &history = _controller->imageHistory();
    for (int i = 0; i < history.size(); ++i) {
        auto *item = new BackgroundImageHistoryItem(history[i], history[i] == path, _gridBox);
        connect(item, &BackgroundImageHistoryItem::tapped, this, [this](const QString &p) { select(p); });
        connect(item, &BackgroundImageHistoryItem::removeRequested, this,
                [this](const QString &p) { _controller->removeBackgroundImage(p); });
        _grid->addWidget(item, i / kHistoryColumns, i % kHistoryColumns);
        _items.push_back(item);
    }
    for (int c = 0; c < kHistoryColumns; ++c)
        _grid->setColumnStretch(c, 1);
    _emptyBox->setVisible(history.isEmpty());
    _scroll->setVisible(!history.isEmpty());
    // The stored path clears even when its file is gone.
    _clear->setEnabled(current.has_value() && !current->isEmpty());
    update();
}

QRect BackgroundImagePickerDialog::previewRect() const
{
    return _preview->geometry();
}

void BackgroundImagePickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto &t = tokens();
    const QRectF box = QRectF(previewRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, 10, 10);
    p.save();
    p.setClipPath(clip);
    p.fillRect(box, t.neutralSurfaceSoftColor());
    if (!_previewImage.isNull()) {
        const QSize cover = _previewImage.size().scaled(box.size().toSize(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center().x() - cover.width() / 2.0, box.center().y() - cover.height() / 2.0,
                           cover.width(), cover.height()),
                    _previewImage);
    } else {
        desktop_kit::drawGlyph(p, box.adjusted(0, -16, 0, -16), QStringLiteral("hide_image"), 36,
                               t.neutralFaintColor());
        p.setFont(t.font(13));
        p.setPen(t.neutralMutedColor());
        p.drawText(box.adjusted(0, 40, 0, 0), Qt::AlignCenter, Texts::none);
    }
    p.restore();
    roundedBox(p, previewRect(), 10, Qt::transparent, t.neutralLineColor(0.10));
}

QCoro::Task<void> BackgroundImagePickerDialog::choose()
{
    QPointer<BackgroundImagePickerDialog> self(this);
    QPointer<AppearanceSettingsController> controller(_controller);
    const bool chosen = co_await controller->pickBackgroundImage(this);
    if (chosen && self && self->_close)
        self->_close();
}

QCoro::Task<void> BackgroundImagePickerDialog::select(QString path)
{
    QPointer<BackgroundImagePickerDialog> self(this);
    const bool selected = co_await _controller->selectBackgroundImage(path);
    if (selected && self && self->_close)
        self->_close();
}

QCoro::Task<void> BackgroundImagePickerDialog::clear()
{
    QPointer<BackgroundImagePickerDialog> self(this);
    co_await _controller->clearBackgroundImage();
    if (self && self->_close)
        self->_close();
}

QCoro::Task<void> BackgroundImagePickerDialog::show(QWidget *context, AppearanceSettingsController *controller)
{
    QPointer<DesktopDialogHost> host;
    auto close = [&host] {
        if (host)
            host->dismiss();
    };
    auto *content = new BackgroundImagePickerDialog(controller, close);
    DesktopDialogFrameOptions options;
    options.title = Texts::title;
    options.icon = QStringLiteral("image");
    options.width = 700;
    options.height = 550;
    auto *frame = new DesktopDialogFrame(content, options);
    host = new DesktopDialogHost(context, frame);
    connect(frame, &DesktopDialogFrame::closeRequested, host.data(), &DesktopDialogHost::dismiss);
    co_await showDesktopDialog(host);
}

} // namespace tavrio
