/*
 * Holds the menu data of the file actions: how each one looks and which ones a file kind gets.
 */
#include "app/widgets/ai/file_message/file_action.h"

namespace tavrio {

const FileActionConfig &fileActionConfig(FileAction action)
{
    // The rows are indexed by the enum's value, so they must keep its order: openWithSystem is 3
    // and takes the fourth row. A new action needs its row at the same place.
    static const FileActionConfig configs[] = {
        {QStringLiteral("menu_book"), QStringLiteral("阅读文件"), 1},
        {QStringLiteral("note_add"), QStringLiteral("存到笔记"), 1},
        {QStringLiteral("save_alt"), QStringLiteral("保存到本地"), 2},
        {QStringLiteral("open_in_new"), QStringLiteral("用系统应用打开"), 2},
        {QStringLiteral("folder_open"), QStringLiteral("打开所在目录"), 2},
        {QStringLiteral("content_copy"), QStringLiteral("复制文件路径"), 3},
        {QStringLiteral("share"), QStringLiteral("分享文件"), 3},
    };
    return configs[int(action)];
}

// "markdown" and "other" get all six actions below, "image" gets five, without saving to a note,
// and an unlisted kind such as "audio" gets just the last four.
std::vector<FileAction> availableFileActions(const QString &fileType)
{
    const bool readable = fileType == QLatin1String("markdown") || fileType == QLatin1String("image")
                          || fileType == QLatin1String("other");
    const bool text = fileType == QLatin1String("markdown") || fileType == QLatin1String("other");
    std::vector<FileAction> actions;
    if (readable)
        actions.push_back(FileAction::read);
    if (text)
        actions.push_back(FileAction::saveToNote);
    actions.insert(actions.end(), {FileAction::saveToLocal, FileAction::openWithSystem, FileAction::openDirectory,
                                   FileAction::copyPath});
    return actions;
}

} // namespace tavrio
