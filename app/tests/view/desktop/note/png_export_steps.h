#pragma once

#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/note/scripted_file_dialogs.h"
#include "app/view/desktop/note/export_dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio::test {

inline RichTextExportImagePreview *openImagePreview()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *p = qobject_cast<RichTextExportImagePreview *>(w))
            return p;
    return nullptr;
}

// Until the image preview is deleted, at most 10 s.
inline QCoro::Task<void> untilPreviewGone()
{
    for (int turn = 0; turn < 1000 && openImagePreview(); ++turn)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

// Clicks 导出 in the open image preview; the save question is answered with
// `path` only once the preview and its callback are gone.
inline bool clickExportThenSaveAs(ScriptedFileDialogs &dialogs, const QString &path,
                                  std::function<QCoro::Task<void>()> whileOpen = &untilPreviewGone)
{
    if (!waitUntil([] { return openImagePreview() != nullptr; }))
        return false;
    QPushButton *confirm = nullptr;
    for (auto *b : openImagePreview()->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("导出"))
            confirm = b;
    if (!confirm)
        return false;
    dialogs.answers.push_back({path});
    dialogs.whileSaveOpen = std::move(whileOpen);
    QTest::mouseClick(confirm, Qt::LeftButton);
    return true;
}

} // namespace tavrio::test
