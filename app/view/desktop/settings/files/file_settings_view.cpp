#include "app/view/desktop/settings/files/file_settings_view.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_icon_tile.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/view/desktop/settings/files/file_kind.h"
#include "app/view/desktop/settings/files/file_settings_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

QLabel *text(const QString &value, std::optional<QColor> colour = std::nullopt, bool bold = false, int pixels = 0)
{
    auto *label = new QLabel(value);
    label->setAccessibleName(value);
    if (colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
    QFont font = label->font();
    font.setBold(bold);
    if (pixels)
        font.setPixelSize(pixels);
    label->setFont(font);
    return label;
}

QWidget *row(std::initializer_list<QWidget *> start, QWidget *end = nullptr)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Space::md);
    for (QWidget *w : start)
        layout->addWidget(w);
    layout->addStretch(1);
    if (end)
        layout->addWidget(end);
    return box;
}

} // namespace

FileSettingsView::FileSettingsView(FileSettingsController *controller, QWidget *parent)
    : SettingsPaneView(controller, parent)
{
    initialize();
}

FileSettingsController *FileSettingsView::controller() const
{
    return static_cast<FileSettingsController *>(paneController());
}

void FileSettingsView::build()
{
    const auto &t = settings_paint::tokens();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::lg);
    column->addWidget(new SettingsSectionTitle(Texts::title, Texts::description, QStringLiteral("folder_copy")));

    auto *usage = new QWidget;
    auto *usageColumn = new QVBoxLayout(usage);
    usageColumn->setContentsMargins(0, 0, 0, 0);
    usageColumn->setSpacing(Space::lg);
    _refresh = new QPushButton(Texts::refresh);
    _refresh->setAccessibleName(Texts::refresh);
    _refresh->setToolTip(Texts::refresh);
    _refresh->setProperty("tavrioVariant", "outlined");
    connect(_refresh, &QPushButton::clicked, this, [this] { controller()->refresh(); });
    usageColumn->addWidget(row({new SettingsIconTile(QStringLiteral("storage"), 28), text(Texts::usage, {}, true)},
                               _refresh));
    _state = text(QString(), t.mutedColor());
    _state->setAlignment(Qt::AlignCenter);
    usageColumn->addWidget(_state);
    _figuresBox = new QWidget;
    auto *figures = new QVBoxLayout(_figuresBox);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(Space::lg);
    _used = text(QString(), {}, true, 16);
    figures->addWidget(row({text(Texts::used, t.mutedColor())}, _used));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(Space::lg);
    const std::array<std::tuple<QString, QString, QColor>, 3> kinds = {{
        {QStringLiteral("insert_drive_file"), Texts::total, t.primaryColor()},
        {QStringLiteral("link"), Texts::referenced, QColor::fromRgb(DesktopLayoutTokens::FileTypeColor::image)},
        {QStringLiteral("link_off"), Texts::unreferenced, QColor::fromRgb(DesktopLayoutTokens::FileTypeColor::audio)},
    }};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const auto &[icon, label, colour] = kinds[i];
        auto *tile = new QWidget;
        auto *tileColumn = new QVBoxLayout(tile);
        tileColumn->setAlignment(Qt::AlignHCenter);
        tileColumn->addWidget(new SettingsIconTile(icon, 32, colour), 0, Qt::AlignHCenter);
        tileColumn->addWidget(text(label, t.mutedColor()), 0, Qt::AlignHCenter);
        _figures[i] = text(QString(), {}, true, 18);
        tileColumn->addWidget(_figures[i], 0, Qt::AlignHCenter);
        tiles->addWidget(new SettingsPanel(tile, {8, 10, 8, 10}), 1);
    }
    figures->addLayout(tiles);
    usageColumn->addWidget(_figuresBox);
    column->addWidget(new SettingsPanel(usage));

    _open = new QPushButton(Texts::open);
    _open->setAccessibleName(Texts::open);
    _open->setProperty("tavrioVariant", "filled");
    connect(_open, &QPushButton::clicked, this, [this] { controller()->openFileManager(this); });
    column->addWidget(new SettingsPanel(row({new SettingsIconTile(QStringLiteral("folder_open"), 32),
                                             new SettingsTextPair({Texts::title, Texts::manage})},
                                            _open)));
    column->addWidget(new SettingsPanel(row({new SettingsIconTile(QStringLiteral("info"), 32, t.errorColor()),
                                             new SettingsTextPair({Texts::notice, Texts::noticeText})})));
    column->addStretch(1);
    refresh();
}

void FileSettingsView::refresh()
{
    FileSettingsController *c = controller();
    const auto &usage = c->spaceUsage();
    _refresh->setEnabled(!c->isLoading());
    _refresh->setText(c->isLoading() ? QStringLiteral("…") : Texts::refresh);
    _state->setVisible(!usage);
    _state->setText(c->isLoading() ? Texts::loading : Texts::none);
    _figuresBox->setVisible(usage.has_value());
    if (usage) {
        _used->setText(file_kind::formatSize(usage->usedSpace));
        _figures[0]->setText(QString::number(usage->totalFileCount));
        _figures[1]->setText(QString::number(usage->referencedFileCount));
        _figures[2]->setText(QString::number(usage->unreferencedFileCount));
    }
}

} // namespace tavrio
