#include "app/widgets/dialog/update_dialog.h"

#include "app/service/version/windows_update_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/update_dialog_parts.h"
#include "base/console.h"
#include "ui_kit/utils/platform.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

bool UpdateDialog::isOffered(const VersionAttachment &attachment)
{
    const QString name = attachment.fileName.toLower();
    return name.endsWith(QLatin1String(".zip")) || name.endsWith(QLatin1String(".exe"));
}

UpdateDialog::UpdateDialog(AppVersion version, QWidget *parent, std::optional<UpdateDialogStyle> style)
    : QDialog(parent), _version(std::move(version)), _service(new WindowsUpdateService)
{
    _service->setParent(this);
    _style = style ? *style : UpdateDialogStyle::fromTokens(DesktopLayoutTokens::current());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    // As wide as the style asks, or as the window it is shown over leaves (a phone's).
    _width = _style.maxWidth;
    if (QWidget *window = parent ? parent->window() : nullptr)
        _width = std::clamp(window->width() - 2 * Space::huge, std::min(_width, 240), _width);
    setMaximumSize(_width, _style.maxHeight);
    setMinimumWidth(_width);
    followTokens(this, _style, [this] { retintTexts(this, _style); });

    for (const auto &a : _version.attachments) {
        if (isOffered(a)) {
            _selected = a;
            break;
        }
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new UpdateDialogHeader(_version, _style, this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(_style.gap + Space::md, _style.gap, _style.gap + Space::md, _style.gap + Space::md);
    column->setSpacing(_style.gap);
    // The body keeps its own height and scrolls instead of squeezing its rows.
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);

    if (!_version.content.isEmpty())
        column->addWidget(new UpdateNotesBox(_version.content, _style, body));

    if (!_version.attachments.isEmpty()) {
        auto *files = new QWidget(body);
        auto *list = new QVBoxLayout(files);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(Space::md);
        list->addWidget(makeIconHeading(QStringLiteral("attachment"), text(Texts::files), _style, files));
        for (const auto &a : _version.attachments) {
            if (!isOffered(a))
                continue;
            auto *row = new UpdateAttachmentRow(a, _style, files);
            connect(row, &UpdateAttachmentRow::selectRequested, this, &UpdateDialog::select);
            _rows << row;
            list->addWidget(row);
        }
        column->addWidget(files);
    }

    _actions = new QWidget(body);
    _actionsLayout = new QVBoxLayout(_actions);
    _actionsLayout->setContentsMargins(0, 0, 0, 0);
    _actionsLayout->setSpacing(Space::md);
    // Filled before it joins the body, so the body's first size counts the buttons.
    rebuildActions();
    column->addWidget(_actions);
    column->addStretch();
    scroll->setWidget(body);
    // setWidget fills the body with the palette's window colour; the
    // dialog's own surface lies below it.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    _header = outer->itemAt(0)->widget();
    _body = body;

    _snack = new QLabel(this);
    _snack->setAlignment(Qt::AlignCenter);
    _snack->setWordWrap(true);
    _snack->hide();
    outer->addWidget(_snack);

    connect(_service, &WindowsUpdateService::changed, this, &UpdateDialog::rebuildActions);
}

UpdateDialog::~UpdateDialog()
{
    disconnect(_service, nullptr, this, nullptr);
}

QCoro::Task<void> UpdateDialog::show(QWidget *context, AppVersion version)
{
    QPointer<UpdateDialog> dialog = new UpdateDialog(std::move(version), context);
    // Centred on the window: the toolkit's own placement allows for a frame
    // this frameless dialog does not have.
    if (QWidget *window = context ? context->window() : nullptr) {
        dialog->adjustSize();
        QRect box(QPoint(), dialog->size());
        box.moveCenter(window->geometry().center());
        dialog->move(box.topLeft());
    }
    // Deleted here, not on close: a close deletes the dialog before the
    // queued "finished" reaches this coroutine, which then never resumed.
    // Tapping beside it does not close it.
    co_await showOwnDialog(dialog.data(), context, false);
    if (dialog)
        dialog->deleteLater();
}

void UpdateDialog::select(const VersionAttachment &attachment)
{
    _selected = attachment;
    rebuildActions();
}

void UpdateDialog::startDownload()
{
    if (!_selected || _selected->bestDownloadUrl().isEmpty())
        return;
    _service->reset();
    UpdateIntegrity integrity{_selected->fileSize, _selected->sha256};
    // Runs on; the dialog follows it through the service's notifications.
    [](QPointer<WindowsUpdateService> service, QString url, QString name, UpdateIntegrity check) -> QCoro::Task<void> {
        if (service)
            co_await service->downloadUpdate(url, name, check);
    }(_service, _selected->bestDownloadUrl(), _selected->fileName, integrity);
}

QCoro::Task<void> UpdateDialog::restart()
{
    QPointer<UpdateDialog> guard(this);
    QString failure;
    try {
        co_await _service->restartAndUpdate();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty() || !guard)
        co_return;
    base::printLine(QStringLiteral("[UpdateDialog] 重启更新失败: ") + failure);
    _snack->setText(text(Texts::restartFailed) + failure);
    tintText(_snack, _style, UpdateDialogStyle::Text::error);
    _snack->show();
    QTimer::singleShot(4000, _snack, &QLabel::hide);
}

QSize UpdateDialog::sizeHint() const
{
    // As high as the content, up to the limit; the body scrolls beyond it.
    const int content = _header->sizeHint().height() + _body->sizeHint().height()
                        + (_snack->isHidden() ? 0 : _snack->sizeHint().height());
    return {_width, std::min(content, _style.maxHeight)};
}

QString UpdateDialog::snackText() const
{
    return _snack->isHidden() ? QString() : _snack->text();
}

QPushButton *UpdateDialog::addButton(const char *label, const char *variant)
{
    auto *button = new QPushButton(text(label), _actions);
    // The application style draws filled, outlined, danger and text buttons from this.
    button->setProperty("tavrioVariant", QString::fromLatin1(variant));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    button->setCursor(Qt::PointingHandCursor);
    _actionsLayout->addWidget(button);
    return button;
}

void UpdateDialog::rebuildActions()
{
    const WindowsUpdateStatus status = _service->status();
    const bool downloading = status == WindowsUpdateStatus::downloading;
    for (auto *row : _rows) {
        row->setMarkShown(!downloading);
        row->setSelected(_selected && row->attachment().id == _selected->id);
    }
    while (QLayoutItem *item = _actionsLayout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // A button may be the sender of this very change; it goes after its turn.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }

    if (downloading) {
        auto *bar = new UpdateProgressBar(_style, _actions);
        bar->setProgress(_service->progress());
        _actionsLayout->addWidget(bar);
        auto *figures = new QWidget(_actions);
        auto *line = new QHBoxLayout(figures);
        line->setContentsMargins(0, 0, 0, 0);
        auto *sizes = new QLabel(_service->downloadedSizeText() + QStringLiteral(" / ") + _service->totalSizeText(),
                                 figures);
        auto *percent = new QLabel(_service->progressText(), figures);
        tintText(sizes, _style, UpdateDialogStyle::Text::muted);
        tintText(percent, _style, UpdateDialogStyle::Text::muted);
        line->addWidget(sizes);
        line->addStretch();
        line->addWidget(percent);
        _actionsLayout->addWidget(figures);
        connect(addButton(Texts::cancel, "danger"), &QPushButton::clicked, _service,
                &WindowsUpdateService::cancelDownload);
        updateGeometry();
        return;
    }
    if (status == WindowsUpdateStatus::failed && _service->error()) {
        auto *error = new QLabel(*_service->error(), _actions);
        error->setAlignment(Qt::AlignCenter);
        error->setWordWrap(true);
        tintText(error, _style, UpdateDialogStyle::Text::error);
        _actionsLayout->addWidget(error);
    }
    if (status == WindowsUpdateStatus::completed) {
        QPushButton *restartButton = addButton(Texts::restart, "filled");
        restartButton->setIcon(QIcon());
        connect(restartButton, &QPushButton::clicked, this, [this] { restart(); });
        connect(addButton(Texts::redownload, "outlined"), &QPushButton::clicked, this, &UpdateDialog::startDownload);
    } else if (status == WindowsUpdateStatus::failed) {
        connect(addButton(Texts::retry, "filled"), &QPushButton::clicked, this, &UpdateDialog::startDownload);
    } else {
        QPushButton *download = addButton(Texts::download, "filled");
        download->setEnabled(_selected.has_value());
        connect(download, &QPushButton::clicked, this, &UpdateDialog::startDownload);
    }
    QPushButton *later = addButton(Texts::later, "text");
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    updateGeometry();
}

QStringList UpdateDialog::actionTexts() const
{
    QStringList texts;
    for (int i = 0; i < _actionsLayout->count(); ++i) {
        if (auto *button = qobject_cast<QPushButton *>(_actionsLayout->itemAt(i)->widget()))
            texts << button->text();
    }
    return texts;
}

QPushButton *UpdateDialog::actionButton(const QString &label) const
{
    for (int i = 0; i < _actionsLayout->count(); ++i) {
        auto *button = qobject_cast<QPushButton *>(_actionsLayout->itemAt(i)->widget());
        if (button && button->text() == label)
            return button;
    }
    return nullptr;
}

void UpdateDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_style.surface);
    p.drawRoundedRect(rect(), _style.radius, _style.radius);
}

void UpdateDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape stays with the dialog's own buttons, like a tap outside. A phone
    // has no Escape key: there it is the system's back, which leaves a dialog.
    if (event->key() == Qt::Key_Escape && !ui_kit::platformIsMobile())
        return;
    QDialog::keyPressEvent(event);
}

} // namespace tavrio
