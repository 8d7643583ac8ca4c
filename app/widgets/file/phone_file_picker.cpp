#include "app/widgets/file/phone_file_picker.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_dimmed_sheet_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/file_picker/file_icon_helper.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

constexpr int kRadius = 18;
constexpr int kIcon = 24;
const QColor kBarrier(0, 0, 0, 71);

// One entry of a folder as read off the window's thread.
struct Entry
{
    QString name;
    bool folder = false;
    qint64 size = 0;
};

struct Listing
{
    std::vector<Entry> entries;
    bool readable = true;
};

Listing readFolder(const QString &path, const QStringList &extensions)
{
    Listing out;
    const QDir dir(path);
    if (!dir.exists() || !dir.isReadable()) {
        out.readable = false;
        return out;
    }
    const QFileInfoList infos = dir.entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                                                  QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : infos) {
        const bool folder = info.isDir();
        if (!folder && !extensions.isEmpty() && !extensions.contains(info.suffix(), Qt::CaseInsensitive))
            continue;
        out.entries.push_back({info.fileName(), folder, folder ? 0 : info.size()});
    }
    return out;
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(double(bytes) / 1024, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

// A Material glyph in `colour`, as the list's rows show their kind.
QIcon glyph(const QString &name, const QColor &colour)
{
    QPixmap picture(kIcon * 2, kIcon * 2);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(kIcon);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, kIcon, kIcon), Qt::AlignCenter, name);
    return QIcon(picture);
}

QPushButton *actionButton(const QString &text, ButtonStyle style, QWidget *parent)
{
    auto *button = new StyledPushButton(text, std::move(style), parent);
    button->setAccessibleName(text);
    button->setFixedHeight(PhoneFilePicker::kRowHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

PhoneFilePicker::PhoneFilePicker(QString title, Mode mode, const QString &folder, QStringList extensions,
                                 const QString &suggestedName, QWidget *parent)
    : QWidget(parent), _title(std::move(title)), _mode(mode), _extensions(std::move(extensions))
{
    setObjectName(QStringLiteral("phoneFilePicker"));
    setAccessibleName(_title);
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Space::lg, Space::lg, Space::lg, Space::lg);
    column->setSpacing(Space::sm);

    auto *heading = new QLabel(_title, this);
    heading->setFont(tokens.font(17, QFont::DemiBold));
    column->addWidget(heading);

    auto *where = new QHBoxLayout;
    where->setSpacing(Space::sm);
    _up = new StyledPushButton(kUp, DialogStyles::secondaryButtonStyle(tokens), this);
    _up->setAccessibleName(kUp);
    _up->setFixedHeight(kRowHeight);
    where->addWidget(_up);
    _path = new QLabel(this);
    _path->setFont(tokens.font(13));
    _path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    where->addWidget(_path, 1);
    column->addLayout(where);

    _list = new QListWidget(this);
    _list->setAccessibleName(kList);
    _list->setSelectionMode(mode == Mode::openMany ? QAbstractItemView::MultiSelection
                                                   : QAbstractItemView::SingleSelection);
    _list->setUniformItemSizes(true);
    _list->setIconSize(QSize(kIcon, kIcon));
    _list->setFont(tokens.font(15));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setTextElideMode(Qt::ElideMiddle);
    column->addWidget(_list, 1);

    _status = new QLabel(this);
    _status->setAlignment(Qt::AlignCenter);
    _status->setFont(tokens.font(14));
    _status->hide();
    column->addWidget(_status);

    if (mode == Mode::save) {
        _name = new QLineEdit(suggestedName, this);
        _name->setAccessibleName(kFileName);
        _name->setPlaceholderText(kFileName);
        _name->setFont(tokens.font(15));
        _name->setFixedHeight(kRowHeight);
        column->addWidget(_name);
        connect(_name, &QLineEdit::textChanged, this, &PhoneFilePicker::updateConfirm);
        connect(_name, &QLineEdit::returnPressed, this, [this] { confirm(); });
    }

    auto *actions = new QHBoxLayout;
    actions->setSpacing(Space::md);
    _cancel = actionButton(kCancel, DialogStyles::secondaryButtonStyle(tokens), this);
    _confirm = actionButton(mode == Mode::save ? kSave : kOpen, DialogStyles::primaryButtonStyle(tokens), this);
    actions->addWidget(_cancel);
    actions->addWidget(_confirm);
    column->addLayout(actions);

    const auto restyle = [this, heading] {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        for (QWidget *w : {static_cast<QWidget *>(heading), static_cast<QWidget *>(_list)}) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::WindowText, t.textColor());
            pal.setColor(QPalette::Text, t.textColor());
            pal.setColor(QPalette::Base, t.surfaceColor());
            w->setPalette(pal);
        }
        for (QLabel *muted : {_path, _status}) {
            QPalette pal = muted->palette();
            pal.setColor(QPalette::WindowText, t.mutedColor());
            muted->setPalette(pal);
        }
        update();
    };
    restyle();
    followTheme(this, restyle);

    connect(_up, &QAbstractButton::clicked, this, [this] {
        QDir dir(_folder);
        if (dir.cdUp())
            openFolder(dir.absolutePath());
    });
    connect(_list, &QListWidget::itemClicked, this, &PhoneFilePicker::onClicked);
    connect(_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (_mode == Mode::openOne && item && !item->data(Qt::UserRole).toBool())
            confirm();
    });
    _list->installEventFilter(this);
    connect(_list, &QListWidget::itemSelectionChanged, this, [this] {
        // A file picked for a save names the file to write.
        const QStringList files = selectedFiles();
        if (_name && !files.isEmpty())
            _name->setText(QFileInfo(files.front()).fileName());
        updateConfirm();
    });
    connect(_cancel, &QAbstractButton::clicked, this, &PhoneFilePicker::cancelled);
    connect(_confirm, &QAbstractButton::clicked, this, [this] { confirm(); });
    // The keys start in the name to write, else on the rows.
    if (_name)
        _name->setFocus();
    else
        _list->setFocus();
    updateConfirm();
    openFolder(folder);
}

QStringList PhoneFilePicker::shownNames() const
{
    QStringList names;
    for (int i = 0; i < _list->count(); ++i)
        names << _list->item(i)->text();
    return names;
}

QCoro::Task<void> PhoneFilePicker::openFolder(QString path)
{
    QPointer<PhoneFilePicker> self(this);
    const quint64 listing = ++_listing;
    const QStringList extensions = _extensions;
    const Listing read = co_await QtConcurrent::run([path, extensions] { return readFolder(path, extensions); });
    // A later folder asked for meanwhile is the one to show.
    if (!self || listing != _listing)
        co_return;
    if (!read.readable && !_folder.isEmpty()) {
        _status->setText(kUnreadable);
        _status->show();
        co_return;
    }
    _folder = QDir(path).absolutePath();
    _path->setText(QDir::toNativeSeparators(_folder));
    _path->setAccessibleName(_folder);
    _up->setEnabled(!QDir(_folder).isRoot());
    _list->clear();
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const FileIconScheme scheme{tokens.primaryColor(), tokens.amberColor()};
    for (const Entry &entry : read.entries) {
        auto *item = new QListWidgetItem(_list);
        item->setText(entry.name);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setData(Qt::UserRole, entry.folder);
        if (entry.folder) {
            item->setIcon(glyph(FileIconHelper::folderIcon(), FileIconHelper::getFolderColor(scheme)));
            item->setData(Qt::AccessibleDescriptionRole, kFolder);
            // A folder opens; only files are picked.
            item->setFlags(Qt::ItemIsEnabled);
        } else {
            const QString suffix = QFileInfo(entry.name).suffix().toLower();
            item->setIcon(glyph(FileIconHelper::getIcon(suffix),
                                FileIconHelper::getIconColor(scheme, suffix).value_or(tokens.mutedColor())));
            item->setData(Qt::AccessibleDescriptionRole, sizeText(entry.size));
        }
    }
    _status->setText(read.readable ? kEmpty : kUnreadable);
    _status->setVisible(read.entries.empty());
    if (_list->count() > 0)
        _list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    updateConfirm();
    Q_EMIT folderShown();
}

QStringList PhoneFilePicker::selectedFiles() const
{
    QStringList files;
    for (int i = 0; i < _list->count(); ++i) {
        QListWidgetItem *item = _list->item(i);
        if (item->isSelected() && !item->data(Qt::UserRole).toBool())
            files << QDir(_folder).filePath(item->text());
    }
    return files;
}

void PhoneFilePicker::onClicked(QListWidgetItem *item)
{
    if (item && item->data(Qt::UserRole).toBool())
        openFolder(QDir(_folder).filePath(item->text()));
}

bool PhoneFilePicker::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a row does what a tap does, and on a file picks what is chosen.
    if (watched == _list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QListWidgetItem *item = _list->currentItem();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item) {
            if (item->data(Qt::UserRole).toBool()) {
                openFolder(QDir(_folder).filePath(item->text()));
            } else {
                if (_mode != Mode::openMany)
                    item->setSelected(true);
                confirm();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PhoneFilePicker::updateConfirm()
{
    const bool ready = _mode == Mode::save ? !_name->text().trimmed().isEmpty() && !_folder.isEmpty()
                                           : !selectedFiles().isEmpty();
    _confirm->setEnabled(ready);
}

QCoro::Task<void> PhoneFilePicker::confirm()
{
    if (!_confirm->isEnabled())
        co_return;
    if (_mode != Mode::save) {
        Q_EMIT chosen(selectedFiles());
        co_return;
    }
    const QString name = _name->text().trimmed();
    // A name is a file of this folder, never a path that leaves it.
    if (name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String(".."))
        co_return;
    const QString path = QDir(_folder).filePath(name);
    if (QFileInfo::exists(path)) {
        QPointer<PhoneFilePicker> self(this);
        DesktopConfirmDialog::Options ask;
        ask.title = kReplaceTitle;
        ask.message = QStringLiteral("「%1」已存在，要替换它吗？").arg(name);
        ask.confirmText = kReplace;
        ask.danger = true;
        const auto answer = co_await DesktopConfirmDialog::show(this, ask);
        if (!self || !answer.value_or(false))
            co_return;
    }
    Q_EMIT chosen({path});
}

void PhoneFilePicker::keyPressEvent(QKeyEvent *event)
{
    // Backspace outside the name goes up a folder, as the phone's pickers do.
    if (event->key() == Qt::Key_Backspace && _up->isEnabled()) {
        _up->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PhoneFilePicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF r = rect();
    shape.addRoundedRect(r.adjusted(0, 0, 0, kRadius), kRadius, kRadius);
    p.fillPath(shape, DesktopLayoutTokens::current().surfaceColor());
}

DesktopDialogHost *PhoneFilePicker::createHost(QWidget *context, PhoneFilePicker *picker)
{
    auto *host = new MobileDimmedSheetHost(context, picker, kHeightShare, kBarrier);
    host->setAccessibleName(picker->accessibleName());
    connect(picker, &PhoneFilePicker::chosen, host, [host](const QStringList &paths) { host->closeWith(paths); });
    connect(picker, &PhoneFilePicker::cancelled, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<QStringList> PhoneFilePicker::pick(QWidget *context, QString title, Mode mode, QString folder,
                                               QStringList extensions, QString suggestedName)
{
    auto *picker = new PhoneFilePicker(std::move(title), mode, folder, std::move(extensions), suggestedName);
    const auto result = co_await showDesktopDialog(createHost(context, picker));
    co_return result ? result->toStringList() : QStringList();
}

} // namespace tavrio
