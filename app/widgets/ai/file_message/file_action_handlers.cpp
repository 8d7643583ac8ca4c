/*
 * Carries out the action chosen for a file, with run as the dispatcher. The slower actions are
 * coroutines that can outlive the card, so they watch it through a QPointer and report through
 * toasts that need it alive. Opening a file and opening its folder share one launch path, whose
 * last step can be replaced by a hook.
 */
#include "app/widgets/ai/file_message/file_action_handlers.h"

#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/widgets/ai/file_message/image_preview_dialog.h"
#include "app/widgets/ai/file_message/markdown_reader_page.h"
#include "app/widgets/ai/file_message/risky_file.h"
#include "app/widgets/ai/file_message/utf8_text_file.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/note/note_utils.h"
#include "base/clock.h"
#include "base/date_time.h"
#include "base/error.h"
#include "ui_kit/utils/link_opener.h"

#include <QClipboard>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace tavrio {

namespace {

// One hook for the whole process. While it is empty, URLs go to QDesktopServices; setting an empty
// function brings that back.
FileActionHandlers::Launch &launchHook()
{
    static FileActionHandlers::Launch hook;
    return hook;
}

// Opens through the link opener, which takes local URLs only after a yes; the
// yes is given here, where the question fits the file.
bool launchUrl(const QUrl &url, QWidget *parent)
{
    // Success needs both the opener's acceptance and a launch that worked. The flag is a local
    // captured by reference, so launch has to run before open returns.
    bool opened = false;
    ui_kit::LinkOpener opener;
    opener.confirm = [](const QUrl &) { return true; };
    opener.launch = [&opened](const QUrl &target) {
        opened = launchHook() ? launchHook()(target) : QDesktopServices::openUrl(target);
    };
    return opener.open(url.toString(), parent) && opened;
}

// The pointer turns null when the card is destroyed, which can happen while a coroutine waits.
void toastIfShown(const QPointer<QWidget> &card, const QString &text)
{
    if (card)
        Toast::show(card, text);
}

} // namespace

void FileActionHandlers::setLaunchForTesting(Launch launch)
{
    launchHook() = std::move(launch);
}

QString FileActionHandlers::noteTitleOf(const QString &fileName)
{
    // "a.tar.gz" gives "a.tar", a name without a dot stays whole, and ".env" gives an empty title.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

// The strings are taken by value so that they live in the coroutine across its waits. The last
// three actions finish without waiting and take references.
QCoro::Task<void> FileActionHandlers::run(QWidget *card, FileAction action, QString localPath, QString fileName,
                                          QString fileType)
{
    switch (action) {
    case FileAction::read: co_await openReader(card, localPath, fileName, fileType); break;
    case FileAction::saveToNote: co_await saveToNote(card, localPath, fileName); break;
    case FileAction::saveToLocal: co_await saveToLocal(card, localPath, fileName); break;
    case FileAction::openWithSystem: co_await openFile(card, localPath); break;
    case FileAction::openDirectory: openDirectory(card, localPath); break;
    case FileAction::copyPath: copyPath(card, localPath); break;
    case FileAction::share: shareFile(card, localPath); break;
    }
}

QCoro::Task<void> FileActionHandlers::openReader(QWidget *card, QString localPath, QString fileName, QString fileType)
{
    if (fileType == QLatin1String("image")) {
        co_await ImagePreviewDialog::show(card, localPath);
        co_return;
    }
    // Every kind other than "image" is shown by the Markdown reader, "other" included.
    co_await MarkdownReaderPage::showAsDialog(card, fileName, localPath);
}

QCoro::Task<void> FileActionHandlers::saveToNote(QWidget *card, QString localPath, QString fileName)
{
    QPointer<QWidget> guard(card);
    if (!QFileInfo::exists(localPath)) {
        toastIfShown(guard, QStringLiteral("文件不存在"));
        co_return;
    }
    try {
        const QString text = co_await readUtf8TextFile(localPath);
        // The space is read once, after the file is loaded, so the conversion and the new note use
        // the same one even if the user switches spaces in between.
        const QString spaceId = SpaceUtil::getCurrentSpaceId();
        // The service is looked up when it is called, after the conversion, so no reference to it
        // is held across that wait.
        const auto service = [&]() -> NoteServiceImpl & { return NoteServiceImpl::getInstance(spaceId); };
        const QString title = noteTitleOf(fileName);
        // An empty file skips the conversion and becomes a note with a title and no content.
        const QString content = text.isEmpty()
                                    ? QString()
                                    : (co_await NoteUtils::convertMarkdownToNote(text, spaceId)).value_or(QString());
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteContent = content;
        note.tags = QString();
        // One stamp serves both fields, so a new note has equal creation and update times.
        const auto stamp = base::DateTime::fromMs(base::Clock::current().nowMs());
        note.createTime = stamp;
        note.updateTime = stamp;
        // Storing can fail in two ways: an empty result gets the plain message, while an exception
        // goes to the handler below, which adds its text.
        const auto stored = co_await service().createNote(note);
        if (!stored)
            toastIfShown(guard, QStringLiteral("保存笔记失败"));
        else
            toastIfShown(guard, QStringLiteral("已保存到笔记：") + title);
    } catch (const std::exception &e) {
        const QString error = base::errorMessage(e);
        qDebug().noquote() << QStringLiteral("[FileMessageCard] 存到笔记失败: ") + error;
        toastIfShown(guard, QStringLiteral("保存到笔记失败: ") + error);
    }
}

QCoro::Task<void> FileActionHandlers::saveToLocal(QWidget *card, QString localPath, QString fileName)
{
    QPointer<QWidget> guard(card);
    if (!QFileInfo::exists(localPath)) {
        toastIfShown(guard, QStringLiteral("源文件不存在"));
        co_return;
    }
    try {
        const auto target = co_await FileDialogService::saveFile(card, QStringLiteral("保存文件"), fileName);
        // Closing the dialog without a choice is no failure, so it ends without a toast.
        if (!target || target->isEmpty())
            co_return;
        QFile::remove(*target);
        QFile source(localPath);
        // copy reports failure by its return value; throwing turns that into the same toast as an
        // exception from the dialog.
        if (!source.copy(*target))
            throw base::Error(source.errorString());
        toastIfShown(guard, QStringLiteral("文件已保存到: ") + *target);
    } catch (const std::exception &e) {
        toastIfShown(guard, QStringLiteral("保存失败: ") + base::errorMessage(e));
    }
}

QCoro::Task<void> FileActionHandlers::openFile(QWidget *card, QString localPath)
{
    QPointer<QWidget> guard(card);
    if (!QFileInfo::exists(localPath)) {
        toastIfShown(guard, QStringLiteral("文件不存在，请重新下载"));
        co_return;
    }
    try {
        // The question comes after the existence check, so nobody is asked about a missing file.
        if (mayRunWhenOpened(localPath)) {
            const auto yes = co_await DesktopConfirmDialog::show(
                card, QStringLiteral("打开可执行文件"),
                QStringLiteral("“%1”可能是程序或脚本，用系统应用打开会运行它。确定要打开吗？")
                    .arg(QFileInfo(localPath).fileName()),
                QStringLiteral("仍然打开"), QStringLiteral("取消"), true, QStringLiteral("warning_amber"));
            // A dialog closed without an answer counts as no. The card is checked again because it
            // may have gone while the question was open, and then nothing is launched.
            if (!yes.value_or(false) || !guard)
                co_return;
        }
        if (!launchUrl(QUrl::fromLocalFile(localPath), guard))
            toastIfShown(guard, QStringLiteral("打开文件失败: ") + QStringLiteral("没有可以打开此文件的应用"));
    } catch (const std::exception &e) {
        toastIfShown(guard, QStringLiteral("打开文件失败: ") + base::errorMessage(e));
    }
}

void FileActionHandlers::openDirectory(QWidget *card, const QString &localPath)
{
    // The folder comes from the path alone, "/a/b/c.txt" giving "/a/b", so it can be opened even
    // when the file itself has been deleted.
    const QString folder = QFileInfo(localPath).absolutePath();
    if (!launchUrl(QUrl::fromLocalFile(folder), card))
        toastIfShown(card, QStringLiteral("打开目录失败: ") + folder);
}

void FileActionHandlers::copyPath(QWidget *card, const QString &localPath)
{
    // The path is copied as it stands, without a check that the file exists.
    QGuiApplication::clipboard()->setText(localPath);
    toastIfShown(card, QStringLiteral("已复制文件路径"));
}

void FileActionHandlers::shareFile(QWidget *card, const QString &localPath)
{
    // A missing file gets its own message before the general one about the platform.
    if (!QFileInfo::exists(localPath)) {
        toastIfShown(card, QStringLiteral("文件不存在"));
        return;
    }
    // The desktop has no share sheet.
    const QString error = QStringLiteral("当前平台不支持分享");
    qDebug().noquote() << QStringLiteral("[FileMessageCard] 分享失败: ") + error;
    toastIfShown(card, QStringLiteral("分享失败: ") + error);
}

} // namespace tavrio
