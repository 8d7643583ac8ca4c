#include "app/view/mobile/space/detail/mobile_space_detail_view.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/space/detail/mobile_space_hero_card.h"
#include "app/view/mobile/space/detail/mobile_space_name_card.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_info_tile.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

const QString kUnset = QStringLiteral("未设置");

bool hasText(const std::optional<QString> &text)
{
    return text.has_value() && !text->isEmpty();
}

} // namespace

MobileSpaceDetailView::MobileSpaceDetailView(MobileSpaceDetailController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSpaceDetailView"));
    setAccessibleName(kTitle);
    initialize();
}

void MobileSpaceDetailView::build()
{
    QPointer<MobileSpaceDetailController> guard(controller());
    QPointer<MobileSpaceDetailView> self(this);
    _stack = new QStackedWidget;
    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);
    _empty = new MobileEmptyState(QStringLiteral("error_outline"), MobileSpaceDetailController::kMissing, kMissingText);
    _stack->addWidget(_empty);

    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _rows = new QVBoxLayout(inner);
    _rows->setContentsMargins(16, 8, 16, 16);
    _rows->setSpacing(0);
    _list->setWidget(inner);
    _stack->addWidget(_list);
    _pull = new MobilePullToRefresh(_list, [guard]() -> QCoro::Task<void> {
        if (guard)
            co_await guard->refresh();
    });

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = _stack;
    options.onBack = [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
    };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    rebuild();
}

void MobileSpaceDetailView::rebuild()
{
    if (!_stack)
        return;
    MobileSpaceDetailController *c = controller();
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    if (!c->space()) {
        _stack->setCurrentWidget(_empty);
        return;
    }
    rebuildContent();
    _stack->setCurrentWidget(_list);
}

void MobileSpaceDetailView::rebuildContent()
{
    _nameCard = nullptr;
    _serverTile = nullptr;
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    MobileSpaceDetailController *c = controller();
    const SpaceConfig &space = *c->space();
    const std::optional<QVariantMap> key = c->getKeyConfig();
    QPointer<MobileSpaceDetailController> guard(c);
    QPointer<MobileSpaceDetailView> self(this);

    _rows->addWidget(new MobileSpaceHeroCard(space, key.has_value()));
    _rows->addWidget(new MobileSectionLabel(QStringLiteral("基础信息")));
    MobileSpaceNameCard::Actions name;
    name.startEditing = [guard] {
        if (guard)
            guard->startEditingName();
    };
    name.edited = [guard](const QString &text) {
        if (guard)
            guard->setNameText(text);
    };
    name.cancel = [guard] {
        if (guard)
            guard->cancelEditingName();
    };
    name.save = [guard] {
        if (guard)
            guard->saveName();
    };
    const QString shownName = c->isEditing() ? c->nameText()
                                             : space.name.value_or(MobileSpaceDetailController::kUnnamed);
    _nameCard = new MobileSpaceNameCard(shownName, c->isEditing(), name);
    _rows->addWidget(_nameCard);
    MobileInfoTile::Info folder{QStringLiteral("folder"), QStringLiteral("文件夹路径"),
                                hasText(space.storagePath) ? *space.storagePath : kUnset};
    folder.maxLines = 4;
    _rows->addWidget(new MobileInfoTile(folder));
    if (space.createTime)
        _rows->addWidget(new MobileInfoTile({QStringLiteral("calendar_today"), QStringLiteral("创建时间"),
                                             MobileSpaceDetailController::createTimeText(*space.createTime)}));

    _rows->addWidget(new MobileSectionLabel(QStringLiteral("配置")));
    MobileInfoTile::Info server{
        hasText(space.serverConfig) ? QStringLiteral("cloud_done") : QStringLiteral("cloud_off"),
        QStringLiteral("同步服务器"), MobileSpaceDetailController::serverTypeLabel(space.serverType)};
    if (hasText(space.serverConfig)) {
        server.onTap = [guard] {
            if (guard)
                guard->navigateToServerConfig();
        };
        server.trailing = QStringLiteral("settings");
    } else if (!hasText(space.serverType)) {
        server.onTap = [self] {
            if (self)
                self->showModifySyncModeDialog();
        };
        server.trailing = QStringLiteral("edit");
    } else {
        server.trailing = QStringLiteral("chevron_right");
    }
    _serverTile = new MobileInfoTile(server);
    _rows->addWidget(_serverTile);
    if (key) {
        MobileInfoTile::Info keyTile{QStringLiteral("key"),
                                     QStringLiteral("密钥配置"),
                                     c->getKeyTypeLabel(),
                                     [guard] {
            if (guard)
                guard->navigateToKeyDetail();
                                     },
                                     QStringLiteral("chevron_right"),
                                     MobileRole(&MobileKitStyle::green)};
        _rows->addWidget(new MobileInfoTile(keyTile));
    }
    MobileInfoTile::Info import{QStringLiteral("upload"),
                                QStringLiteral("数据导入"),
                                QStringLiteral("从本地、其它空间或服务器导入数据"),
                                [guard] {
        if (guard)
            guard->navigateToImport();
                                },
                                QStringLiteral("chevron_right"),
                                MobileRole(&MobileKitStyle::tertiary)};
    _rows->addWidget(new MobileInfoTile(import));
    if (key) {
        _rows->addWidget(new MobileSectionLabel(QStringLiteral("密钥信息")));
        _rows->addWidget(new MobileInfoTile({QStringLiteral("key"), QStringLiteral("密钥类型"), c->getKeyTypeLabel()}));
        const QString id = key->value(QStringLiteral("secretKey")).toString();
        _rows->addWidget(
            new MobileInfoTile({QStringLiteral("label"), QStringLiteral("密钥标识"), id.isEmpty() ? kUnset : id}));
    }
    _rows->addStretch(1);
}

QCoro::Task<void> MobileSpaceDetailView::showModifySyncModeDialog()
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    auto *text = new QLabel(kModifyText);
    text->setWordWrap(true);
    auto *ok = new StyledPushButton(QStringLiteral("确定"), DialogStyles::primaryButtonStyle(tokens));
    ok->setAccessibleName(ok->text());
    auto *dialog = new MobileAlertDialog(kModifyTitle, text, {ok}, MobileAlertDialog::Style::fromTokens(tokens));
    dialog->setAccessibleName(kModifyTitle);
    auto *host = new DesktopDialogHost(this, dialog, true);
    connect(ok, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    co_await showDesktopDialog(host);
}

} // namespace tavrio
