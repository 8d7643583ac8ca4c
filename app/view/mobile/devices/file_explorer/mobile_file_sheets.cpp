#include "app/view/mobile/devices/file_explorer/mobile_file_sheets.h"

#include "app/utils/byte_size_format.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_labels.h"
#include "app/view/mobile/devices/mobile_sheet_panel.h"
#include "app/view/mobile/widgets/mobile_action_sheet_item.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace tavrio {

namespace {

QWidget *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, MobileKitStyle::current().outlineVariant);
    line->setPalette(palette);
    return line;
}

QHBoxLayout *header(const QString &icon, const QString &title, const QString &line)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new MobileIconBox({icon, std::nullopt, std::nullopt, 40, 22}));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *name = new MobileText(title, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface);
    name->setAccessibleName(title);
    column->addWidget(name);
    if (!line.isEmpty())
        column->addWidget(new MobileText(line, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant));
    row->addLayout(column, 1);
    return row;
}

} // namespace

DesktopDialogHost *MobileFileSheets::createMenuHost(QWidget *context, const agent::DirectoryItem &item)
{
    auto *panel = new MobileSheetPanel(item.name);
    panel->setObjectName(QStringLiteral("mobileFileMenu"));
    panel->content()->addLayout(
        header(mobile_file_labels::fileIcon(item.name), item.name, mobile_file_labels::menuLine(item)));
    panel->content()->addWidget(divider());
    auto host = std::make_shared<QPointer<BottomSheetHost>>();
    const auto entry = [&](const char *icon, const QString &title, Choice choice) {
        MobileActionSheetItem action;
        action.icon = QString::fromLatin1(icon);
        action.title = title;
        auto *row = new MobileActionSheetRow(action);
        QObject::connect(row, &QAbstractButton::clicked, panel, [host, choice] {
            if (*host)
                (*host)->closeWith(int(choice));
        });
        panel->content()->addWidget(row);
    };
    entry("info", kInfo, Choice::info);
    entry("preview", kPreview, Choice::preview);
    entry("save_alt", kSave, Choice::save);
    *host = MobileSheetPanel::fittingHost(context, panel, 0.8);
    return *host;
}

QList<MobileInfoRow::Entry> MobileFileSheets::infoEntries(const agent::DirectoryItem &item)
{
    QList<MobileInfoRow::Entry> rows;
    rows.append({QStringLiteral("description"), QStringLiteral("文件名"), item.name});
    if (item.size)
        rows.append({QStringLiteral("data_usage"), QStringLiteral("大小"), formatByteSize(*item.size)});
    if (item.modified)
        rows.append(
            {QStringLiteral("schedule"), QStringLiteral("修改时间"), mobile_file_labels::formatDate(*item.modified)});
    rows.append({QStringLiteral("folder_open"), QStringLiteral("路径"), item.path});
    rows.append({QStringLiteral("category"), QStringLiteral("类型"),
                 item.isDirectory ? QStringLiteral("文件夹") : QStringLiteral("文件")});
    return rows;
}

DesktopDialogHost *MobileFileSheets::createInfoHost(QWidget *context, const agent::DirectoryItem &item)
{
    auto *panel = new MobileSheetPanel(kInfoTitle);
    panel->setObjectName(QStringLiteral("mobileFileInfo"));
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new MobileIconBox({QStringLiteral("info"), std::nullopt, MobileRole(Qt::transparent), 24, 22}));
    title->addWidget(new MobileText(kInfoTitle, MobileKitStyle::font(17, QFont::DemiBold), &MobileKitStyle::onSurface),
                     1);
    panel->content()->addLayout(title);
    for (const MobileInfoRow::Entry &entry : infoEntries(item))
        panel->content()->addWidget(new MobileInfoRow(entry));
    return MobileSheetPanel::fittingHost(context, panel, 0.8);
}

DesktopDialogHost *MobileFileSheets::createPreviewHost(QWidget *context, const QString &name, const QString &text)
{
    auto *panel = new MobileSheetPanel(name);
    panel->setObjectName(QStringLiteral("mobileFilePreview"));
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new MobileIconBox({QStringLiteral("preview"), std::nullopt, MobileRole(Qt::transparent), 24, 22}));
    auto *title = new MobileText(name, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface);
    title->setAccessibleName(name);
    head->addWidget(title, 1);
    auto *close = new MobileIconButton(QStringLiteral("close"), kClose);
    close->setToolTip(kClose);
    head->addWidget(close);
    panel->content()->addLayout(head);
    panel->content()->addWidget(divider());
    auto *box = new QPlainTextEdit(text);
    box->setObjectName(QStringLiteral("previewText"));
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Read only, a Tab has nothing to type: it goes on to the sheet's next control.
    box->setTabChangesFocus(true);
    box->setAccessibleName(name);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    box->setFont(mono);
    box->setFrameShape(QFrame::NoFrame);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, MobileKitStyle::withOpacity(MobileKitStyle::current().onSurface, 0.04));
    palette.setColor(QPalette::Text, MobileKitStyle::current().onSurface);
    box->setPalette(palette);
    panel->content()->addWidget(box, 1);
    auto *host = new BottomSheetHost(context, panel, 0.85);
    QPointer<BottomSheetHost> guard(host);
    QObject::connect(close, &QAbstractButton::clicked, host, [guard] {
        if (guard)
            guard->dismiss();
    });
    return host;
}

} // namespace tavrio
