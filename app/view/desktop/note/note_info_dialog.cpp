#include "app/view/desktop/note/note_info_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/note_item_provider.h"
#include "app/view/desktop/note/note_dialog_host.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

NoteInfoDialog::Values NoteInfoDialog::Values::of(const NoteItemProvider &provider)
{
    Values values;
    values.title = provider.infoTitle();
    values.uuid = provider.itemId();
    values.contentLength = provider.storedContent().value_or(QString()).size();
    values.createTime = provider.createTime();
    values.updateTime = provider.updateTime();
    return values;
}

QString NoteInfoDialog::sizeText(qint64 characters)
{
    return QString::number(double(characters) / 1024.0, 'f', 2);
}

QWidget *NoteInfoDialog::build(const Values &values)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *body = new QWidget;
    body->setFixedWidth(320);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new QLabel(QStringLiteral("笔记名称：") + values.title));
    auto *uuidRow = new QHBoxLayout;
    uuidRow->addWidget(new QLabel(QStringLiteral("笔记UUID：")));
    auto *uuid = new QLabel(values.uuid);
    uuid->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    uuid->setWordWrap(true);
    uuidRow->addWidget(uuid, 1);
    auto *copy = new DesktopIconButton(QStringLiteral("content_copy"), 16, tokens.iconButtonStyle(), QStringLiteral("复制UUID"));
    const QString text = values.uuid;
    QObject::connect(copy, &QAbstractButton::clicked, copy, [copy, text] {
        QApplication::clipboard()->setText(text);
        Toast::show(copy, QStringLiteral("UUID已复制"));
    });
    uuidRow->addWidget(copy);
    column->addLayout(uuidRow);
    column->addWidget(new QLabel(QStringLiteral("笔记大小：") + sizeText(values.contentLength) + QStringLiteral("kb")));
    column->addWidget(new QLabel(QStringLiteral("笔记创建时间：") + NoteMetadataRow::dateText(values.createTime)));
    column->addWidget(new QLabel(QStringLiteral("笔记修改时间：") + NoteMetadataRow::dateText(values.updateTime)));
    return body;
}

void NoteInfoDialog::show(QWidget *context, const Values &values)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *cancel = new StyledPushButton(QStringLiteral("取消"), tokens.secondaryButtonStyle());
    auto *confirm = new StyledPushButton(QStringLiteral("确定"), tokens.primaryButtonStyle());
    DesktopDialogFrameOptions options;
    options.title = QStringLiteral("详情信息");
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(build(values), options);
    DesktopDialogHost *host = openNoteDialog(context, frame);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(confirm, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
}

} // namespace tavrio
