#include "app/view/mobile/import/source/import_source_steps.h"

#include "app/view/mobile/import/source/import_selectable_card.h"
#include "app/view/mobile/import/source/import_source_controller.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_info_tile.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio::import_steps {

namespace {

using mobile::ImportSourceStep;
using Guard = QPointer<ImportSourceController>;

QVBoxLayout *column(QWidget *box, int spacing = 0)
{
    box->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

MobileText *bodyText(const QString &text, MobileRole colour = MobileRole(&MobileKitStyle::onSurfaceVariant),
                     int lines = 0)
{
    return new MobileText(text, MobileKitStyle::font(13), colour, lines);
}

MobileIconBox *iconBox(const QString &icon, MobileRole colour, int size = 40)
{
    MobileIconBox::Options options;
    options.icon = icon;
    options.color = colour;
    options.size = size;
    options.iconSize = size / 2;
    return new MobileIconBox(options);
}

// A card of an icon and two lines that does nothing when tapped.
QWidget *lineCard(const QString &icon, MobileRole colour, const QString &title, const QString &line,
                  std::optional<MobileRole> fill = std::nullopt, std::optional<MobileRole> border = std::nullopt)
{
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(iconBox(icon, colour), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    if (!title.isEmpty())
        texts->addWidget(new MobileText(title, MobileKitStyle::font(14, QFont::DemiBold),
                                        MobileRole(&MobileKitStyle::onSurface), 1));
    texts->addWidget(bodyText(line, title.isEmpty() ? colour : MobileRole(&MobileKitStyle::onSurfaceVariant)));
    layout->addLayout(texts, 1);
    MobileSurfaceCard::Options options;
    options.margin = QMargins(0, 0, 0, 10);
    options.color = fill;
    options.borderColor = border;
    options.accessibleName = title.isEmpty() ? line : title;
    return new MobileSurfaceCard(row, options);
}

MobileRole blue()
{
    return MobileRole(QColor(0x1E, 0x88, 0xE5));
}

QWidget *emptyState(const QString &icon, const QString &title, const QString &text, QAbstractButton *action = nullptr)
{
    auto *box = new QWidget;
    auto *layout = column(box);
    layout->addSpacing(24);
    layout->addWidget(new MobileEmptyState(icon, title, text, action));
    layout->addStretch(1);
    return box;
}

QWidget *introStep()
{
    auto *box = new QWidget;
    auto *layout = column(box);
    layout->addWidget(lineCard(QStringLiteral("cloud_download"), MobileRole(&MobileKitStyle::primary), {},
                               QStringLiteral("选择需要迁移的数据来源，最后统一确认并开始导入。")));
    layout->addWidget(new MobileSectionLabel(QStringLiteral("支持的数据来源")));
    layout->addWidget(lineCard(QStringLiteral("phone_android"), blue(), QStringLiteral("本地数据"),
                               QStringLiteral("从旧版本或本机用户数据导入")));
    layout->addWidget(lineCard(QStringLiteral("folder"), MobileRole(&MobileKitStyle::orange),
                               QStringLiteral("其它空间"), QStringLiteral("从同一设备上的其它空间复制数据")));
    layout->addWidget(lineCard(QStringLiteral("cloud"), MobileRole(&MobileKitStyle::green),
                               QStringLiteral("服务器账户"), QStringLiteral("从云端同步账户导入历史数据")));
    layout->addStretch(1);
    return box;
}

QWidget *stepList(const QString &label, const QString &line, QWidget *trailing = nullptr)
{
    auto *box = new QWidget;
    auto *layout = column(box);
    layout->addWidget(new MobileSectionLabel(label, trailing));
    layout->addWidget(bodyText(line));
    layout->addSpacing(10);
    return box;
}

QWidget *localStep(ImportSourceController *c)
{
    if (c->localSources().isEmpty())
        return emptyState(QStringLiteral("inbox"), QStringLiteral("暂无本地用户数据"),
                          QStringLiteral("未发现可导入的旧版本本地数据。"));
    QWidget *box = stepList(QStringLiteral("选择本地用户数据"),
                            QStringLiteral("可选择多个来源；没有旧数据时可以跳过。"));
    Guard guard(c);
    for (const LocalImportSource &source : c->localSources()) {
        ImportSelectableCard::Content card;
        card.icon = QStringLiteral("person");
        card.iconColour = blue();
        card.title = source.sourceName();
        card.line = source.compactSummary();
        card.selected = c->isLocalSelected(source);
        card.onToggle = [guard, source] {
            if (guard)
                guard->toggleLocalSource(source);
        };
        box->layout()->addWidget(new ImportSelectableCard(card));
    }
    static_cast<QVBoxLayout *>(box->layout())->addStretch(1);
    return box;
}

QWidget *spaceStep(ImportSourceController *c)
{
    if (c->spaceSources().isEmpty())
        return emptyState(QStringLiteral("folder_open"), QStringLiteral("暂无其它空间"),
                          QStringLiteral("没有发现可作为导入来源的其它空间。"));
    QWidget *box = stepList(QStringLiteral("选择其它空间"),
                            QStringLiteral("从同一设备上的其它空间导入笔记、文档、任务等数据。"));
    Guard guard(c);
    for (const SpaceImportSource &source : c->spaceSources()) {
        ImportSelectableCard::Content card;
        card.icon = QStringLiteral("folder");
        card.iconColour = MobileRole(&MobileKitStyle::orange);
        card.title = source.spaceName();
        card.line = source.compactSummary();
        card.selected = c->isSpaceSelected(source);
        card.onToggle = [guard, source] {
            if (guard)
                guard->toggleSpaceSource(source);
        };
        box->layout()->addWidget(new ImportSelectableCard(card));
    }
    static_cast<QVBoxLayout *>(box->layout())->addStretch(1);
    return box;
}

QWidget *serverStep(ImportSourceController *c)
{
    Guard guard(c);
    auto add = [guard] {
        if (guard)
            guard->addAccount();
    };
    if (c->accounts().isEmpty()) {
        auto *button = new MobileFilledButton(QStringLiteral("添加账户"));
        button->setLeadingIcon(QStringLiteral("add"));
        button->setAccessibleName(QStringLiteral("添加账户"));
        QObject::connect(button, &QAbstractButton::clicked, button, add);
        return emptyState(QStringLiteral("cloud_off"), QStringLiteral("暂无服务器账户"),
                          QStringLiteral("添加账户后即可从云端导入数据。"), button);
    }
    auto *addButton = new MobileWizardButton(QStringLiteral("add"), QStringLiteral("添加"),
                                             MobileWizardButton::Kind::text);
    addButton->setAccessibleName(QStringLiteral("添加"));
    QObject::connect(addButton, &QAbstractButton::clicked, addButton, add);
    QWidget *box = stepList(QStringLiteral("选择服务器账户"),
                            QStringLiteral("添加或选择云端账户，导入服务器中的历史数据。"), addButton);
    for (const ImportAccount &account : c->accounts()) {
        auto *edit = new MobileIconButton(QStringLiteral("edit"), QStringLiteral("编辑"));
        edit->setToolTip(QStringLiteral("编辑"));
        QObject::connect(edit, &QAbstractButton::clicked, edit, [guard, account] {
            if (guard)
                guard->editAccount(account);
        });
        auto *remove = new MobileIconButton(QStringLiteral("delete"), QStringLiteral("删除"));
        remove->setToolTip(QStringLiteral("删除"));
        remove->setIconColour(MobileKitStyle::current().error);
        QObject::connect(remove, &QAbstractButton::clicked, remove, [guard, account] {
            if (guard)
                guard->deleteAccount(account);
        });
        ImportSelectableCard::Content card;
        card.icon = QStringLiteral("cloud");
        card.iconColour = MobileRole(&MobileKitStyle::green);
        card.title = account.username;
        card.line = account.server;
        card.selected = c->isAccountSelected(account);
        card.onToggle = [guard, account] {
            if (guard)
                guard->toggleAccount(account);
        };
        card.trailing = {edit, remove};
        box->layout()->addWidget(new ImportSelectableCard(card));
    }
    static_cast<QVBoxLayout *>(box->layout())->addStretch(1);
    return box;
}

QWidget *statItem(const QString &icon, MobileRole colour, int count, const QString &label)
{
    auto *box = new QWidget;
    auto *layout = column(box, 4);
    layout->addWidget(iconBox(icon, colour, 36), 0, Qt::AlignHCenter);
    auto *number = new MobileText(QString::number(count), MobileKitStyle::font(20, QFont::Bold),
                                  MobileRole(&MobileKitStyle::onSurface), 1);
    number->setAlignment(Qt::AlignHCenter);
    layout->addWidget(number);
    auto *caption = bodyText(label, MobileRole(&MobileKitStyle::onSurfaceVariant), 1);
    caption->setAlignment(Qt::AlignHCenter);
    layout->addWidget(caption);
    box->setAccessibleName(label + QLatin1Char(' ') + QString::number(count));
    return box;
}

QWidget *subsection(const QString &icon, const QString &title)
{
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 8);
    layout->setSpacing(8);
    layout->addWidget(iconBox(icon, MobileRole(&MobileKitStyle::primary), 24));
    layout->addWidget(
        new MobileText(title, MobileKitStyle::font(13, QFont::DemiBold), MobileRole(&MobileKitStyle::onSurface), 1), 1);
    return row;
}

QWidget *dataStats(const DataStats &stats)
{
    auto *box = new QWidget;
    auto *layout = column(box, 6);
    if (stats.isEmpty()) {
        layout->addWidget(bodyText(QStringLiteral("暂无统计数据"), MobileRole(&MobileKitStyle::onSurfaceVariant), 1));
        return box;
    }
    const std::pair<const char *, qint64> counts[] = {{"笔记", stats.noteCount},
                                                      {"文档", stats.docCount},
                                                      {"任务", stats.taskCount},
                                                      {"链接", stats.linkCount},
                                                      {"文件", stats.fileCount}};
    QHBoxLayout *line = nullptr;
    int inLine = 0;
    for (const auto &[label, count] : counts) {
        if (count <= 0)
            continue;
        // Three chips a line, so a phone's width always holds them.
        if (!line || inLine == 3) {
            line = new QHBoxLayout;
            line->setSpacing(6);
            layout->addLayout(line);
            inLine = 0;
        }
        line->addWidget(new MobileStatusPill(QString::fromUtf8(label) + QLatin1Char(' ') + QString::number(count)));
        ++inLine;
    }
    for (int i = 0; i < layout->count(); ++i)
        if (auto *l = qobject_cast<QHBoxLayout *>(layout->itemAt(i)->layout()))
            l->addStretch(1);
    return box;
}

QWidget *selectedSourceItem(const QString &name, const DataStats &stats)
{
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(iconBox(QStringLiteral("check_circle"), MobileRole(&MobileKitStyle::green), 32), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(
        new MobileText(name, MobileKitStyle::font(14, QFont::DemiBold), MobileRole(&MobileKitStyle::onSurface), 1));
    texts->addWidget(dataStats(stats));
    layout->addLayout(texts, 1);
    MobileSurfaceCard::Options options;
    options.margin = QMargins(0, 0, 0, 8);
    options.accessibleName = name;
    return new MobileSurfaceCard(row, options);
}

QWidget *confirmStep(ImportSourceController *c)
{
    auto *box = new QWidget;
    auto *layout = column(box);
    layout->addWidget(new MobileSectionLabel(QStringLiteral("导入概览")));
    auto *stats = new QWidget;
    stats->setAutoFillBackground(false);
    auto *statsRow = new QHBoxLayout(stats);
    statsRow->setContentsMargins(0, 0, 0, 0);
    statsRow->addWidget(
        statItem(QStringLiteral("phone_android"), blue(), int(c->selectedLocalIds().size()), QStringLiteral("本地")),
        1);
    statsRow->addWidget(statItem(QStringLiteral("folder"), MobileRole(&MobileKitStyle::orange),
                                 int(c->selectedSpaceIds().size()), QStringLiteral("空间")),
                        1);
    statsRow->addWidget(statItem(QStringLiteral("cloud"), MobileRole(&MobileKitStyle::green),
                                 int(c->selectedAccountIds().size()), QStringLiteral("服务器")),
                        1);
    MobileSurfaceCard::Options statsCard;
    statsCard.margin = QMargins(0, 0, 0, 10);
    statsCard.accessibleName = QStringLiteral("导入概览");
    layout->addWidget(new MobileSurfaceCard(stats, statsCard));

    if (c->totalSelectedCount() < 1) {
        layout->addWidget(new MobileEmptyState(QStringLiteral("inbox"), QStringLiteral("未选择任何数据源"),
                                               QStringLiteral("请返回前面的步骤选择至少一个数据源。")));
    } else {
        layout->addWidget(new MobileSectionLabel(QStringLiteral("已选择的数据源")));
        const QList<LocalImportSource> local = c->selectedLocalSources();
        if (!local.isEmpty()) {
            layout->addWidget(subsection(QStringLiteral("phone_android"), QStringLiteral("本地数据")));
            for (const LocalImportSource &source : local)
                layout->addWidget(selectedSourceItem(source.sourceName(), source.stats()));
        }
        const QList<SpaceImportSource> spaces = c->selectedSpaceSources();
        if (!spaces.isEmpty()) {
            layout->addWidget(subsection(QStringLiteral("folder"), QStringLiteral("空间数据")));
            for (const SpaceImportSource &source : spaces)
                layout->addWidget(selectedSourceItem(source.spaceName(), source.stats()));
        }
        const QList<ImportAccount> accounts = c->selectedAccounts();
        if (!accounts.isEmpty()) {
            layout->addWidget(subsection(QStringLiteral("cloud"), QStringLiteral("服务器账户")));
            for (const ImportAccount &account : accounts) {
                MobileInfoTile::Info info{QStringLiteral("check_circle"), account.username, account.server};
                info.color = MobileRole(&MobileKitStyle::green);
                info.maxLines = 3;
                layout->addWidget(new MobileInfoTile(info));
            }
        }
    }
    layout->addSpacing(6);
    layout->addWidget(lineCard(QStringLiteral("warning"), MobileRole(&MobileKitStyle::error), {},
                               QStringLiteral("导入过程中请勿关闭应用。"), MobileRole(&MobileKitStyle::error, 0.08),
                               MobileRole(&MobileKitStyle::error, 0.35)));
    layout->addStretch(1);
    return box;
}

} // namespace

QWidget *buildHeaderCard(ImportSourceController *controller)
{
    const mobile::ImportStepTexts texts = mobile::importStepTexts(controller->step());
    return lineCard(texts.icon, MobileRole(&MobileKitStyle::primary), texts.title, texts.description);
}

QWidget *buildStepContent(ImportSourceController *controller)
{
    switch (controller->step()) {
    case ImportSourceStep::intro: return introStep();
    case ImportSourceStep::local: return localStep(controller);
    case ImportSourceStep::space: return spaceStep(controller);
    case ImportSourceStep::server: return serverStep(controller);
    case ImportSourceStep::confirm: return confirmStep(controller);
    }
    return new QWidget;
}

} // namespace tavrio::import_steps
