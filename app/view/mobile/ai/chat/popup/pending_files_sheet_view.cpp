/*
 * Builds the sheet's frame once and refills its list on each refresh. build() makes the sheet, the
 * close button and the footer, then calls rebuild(), which reads the files from the controller,
 * sets the title and creates a row per file. A row's remove request goes to the controller, whose
 * update leads back to rebuild(); when no file is left, the sheet pops its own route.
 */
#include "app/view/mobile/ai/chat/popup/pending_files_sheet_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_close_button.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_sheet.h"
#include "app/view/mobile/ai/chat/popup/pending_file_row.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio::mobile {

PendingFilesSheetView::PendingFilesSheetView(PendingFilesSheetController *controller, QWidget *parent)
    : ChatPopupSheetView(controller, {}, parent)
{
    initialize();
}

void PendingFilesSheetView::build()
{
    // The sheet has to exist first, as the title row, footer and body are all reached through it.
    // Its title starts empty because rebuild() derives it from the file count.
    makeSheet(QStringLiteral("attach_file"), QString(), kMaxShare)->setBodyCap(kListShare);

    auto *close = new ChatPopupCloseButton;
    connect(close, &QAbstractButton::clicked, this, [this] { chat_popup_route::pop(this); });
    _sheet->titleRow()->addWidget(close);
    _close = close;

    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    auto *add = new MobileFilledButton(kAdd, MobileRole(Qt::transparent), &MobileKitStyle::primary);
    add->setLeadingIcon(QStringLiteral("add"));
    add->setAccessibleName(kAdd);
    connect(add, &QAbstractButton::clicked, this, [this] {
        // The file picker is to open after the sheet has closed, so the handler keeps a guarded
        // pointer to the controller and does nothing if that has gone by then.
        QPointer<PendingFilesSheetController> c = controller();
        chat_popup_route::closeAndRun(this, [c] {
            if (c)
                c->pickFile();
        });
    });
    auto *clear = new MobileFilledButton(kClear, MobileRole(Qt::transparent), &MobileKitStyle::error);
    clear->setAccessibleName(kClear);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        controller()->clearFiles();
        chat_popup_route::pop(this);
    });
    row->addWidget(add);
    row->addStretch(1);
    row->addWidget(clear);
    _add = add;
    _clear = clear;
    _sheet->addFooter(footer);
    rebuild();
}

void PendingFilesSheetView::rebuild()
{
    // A refresh that arrives before build() has made the sheet has nothing to fill.
    if (!_sheet)
        return;
    const QList<QVariantMap> files = controller()->files();
    // Three files give "3个待发送文件"; the accessible name is then taken from the same title.
    _sheet->setTitle(QString::number(files.size()) + kTitleSuffix);
    setAccessibleName(_sheet->title());
    QVBoxLayout *body = _sheet->body();
    detail_view::clearLayout(body);
    _rows.clear();
    for (const QVariantMap &file : files) {
        auto *row = new PendingFileRow(file);
        connect(row, &PendingFileRow::removeRequested, this,
                [this](const QString &id) { controller()->removeFile(id); });
        body->addWidget(row);
        _rows << row;
    }
    body->addStretch(1);
    // The sheet is on its way out here, so it is not refitted to the empty body.
    if (files.isEmpty()) {
        chat_popup_route::pop(this);
        return;
    }
    _sheet->refit();
}

} // namespace tavrio::mobile
