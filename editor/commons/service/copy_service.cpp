/*
 * Keeps the elements of the last copy in memory under a fresh id and mirrors both into a JSON
 * file. A copy writes that id into the body tag of its HTML, saves the cache, then fills the
 * clipboard; a paste compares the id it finds with copyId and takes clones. Reading the file back
 * sets the same two fields that a copy sets.
 */
#include "editor/commons/service/copy_service.h"

#include "base/app_paths.h"
#include "base/json_util.h"
#include "editor/commons/util/rich_clipboard.h"
#include "base/time_uuid.h"
#include "editor/utils/copy_utils.h"

#include <QDir>
#include <QFile>

namespace editor {

namespace {

// Returns the pointer itself, so that a reset can drop the service and the next instance() call
// builds an empty one. References taken earlier from instance() dangle after that.
std::unique_ptr<CopyService> &sharedInstance()
{
    static std::unique_ptr<CopyService> service;
    return service;
}

} // namespace

CopyService &CopyService::instance()
{
    auto &service = sharedInstance();
    if (!service)
        service = std::make_unique<CopyService>();
    return *service;
}

void CopyService::resetForTesting()
{
    sharedInstance().reset();
}

QString CopyService::clipboardHeader()
{
    return CopyUtils::htmlHead() + QStringLiteral("<body copyid='");
}

QString CopyService::cacheFilePath()
{
    return base::documentsDir() + u'/' + cacheFileName();
}

QCoro::Task<void> CopyService::copyPryxElements(PryxElements elements, EditorClipboard *clipboard)
{
    const QString id = base::newTimeUuid();
    QString html = clipboardHeader() + id + QStringLiteral("'>\n");
    QString text;
    copyId = id;
    // Saved before the clipboard is written, so HTML carrying this id never gets there ahead of
    // its elements; a save that throws leaves the clipboard as it was.
    co_await saveCopyCache(elements, id);
    for (const PryxElementPtr &element : elements) {
        text += element->getText() + u'\n';
        html += element->getHtml() + u'\n';
    }
    html += QStringLiteral("</body>\n");
    co_await writeClipboardItem(html, text, clipboard);
}

QCoro::Task<void> CopyService::saveCopyCache(PryxElements elements, std::optional<QString> id)
{
    // Switched before anything is awaited: a paste meanwhile sees this copy.
    const QString current = id ? *id : base::newTimeUuid();
    copyId = current;
    // The list is copied but its pointers are shared with the caller.
    copyElements = elements;
    base::Json list = base::Json::array();
    for (const PryxElementPtr &element : elements)
        list.push_back(element->toJson());
    base::Json cache = base::Json::object();
    cache["copyId"] = base::toStd(current);
    // The list goes in as a JSON string inside the object, so it is encoded twice; readCopyCache
    // undoes both layers and also takes a plain array.
    cache["copyContent"] = list.dump();
    const QString folder = base::documentsDir();
    if (!QDir().mkpath(folder))
        throw CopyCacheError("无法创建文档文件夹: " + folder.toStdString());
    writeCacheFile(folder + u'/' + cacheFileName(), QByteArray::fromStdString(cache.dump()));
    co_return;
}

void CopyService::writeCacheFile(const QString &path, const QByteArray &content)
{
    // Peers read the cache at this place, but it holds whatever the user
    // copied last, so only the user may read it.
    constexpr auto userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, userOnly))
        throw CopyCacheError("无法写入复制缓存: " + file.errorString().toStdString());
    // The permissions given to open apply only to a file it creates, so they are set again here,
    // before the content goes in. The flush brings out errors of a write that was still buffered.
    if (!file.setPermissions(userOnly) || file.write(content) != content.size() || !file.flush())
        throw CopyCacheError("无法写入复制缓存: " + file.errorString().toStdString());
}

QCoro::Task<void> CopyService::readCopyCache(QString folder)
{
    QFile file(folder + u'/' + cacheFileName());
    // Without a file the id and elements in memory stay as they are.
    if (!file.exists())
        co_return;
    if (!file.open(QIODevice::ReadOnly))
        throw CopyCacheError("无法读取复制缓存: " + file.errorString().toStdString());
    base::Json cache;
    try {
        cache = base::parseJson(file.readAll());
    } catch (const std::exception &error) {
        throw CopyCacheError(std::string("复制缓存无法解析: ") + error.what());
    }
    if (!cache.is_object())
        throw CopyCacheError("复制缓存不是对象");
    copyId = base::stringMember(cache, "copyId");
    const auto content = cache.find("copyContent");
    if (content == cache.end())
        co_return;
    base::Json list = content->is_string() ? base::parseJson(base::fromStd(content->get<std::string>())) : *content;
    if (list.is_null()) {
        copyElements.reset();
        co_return;
    }
    if (!list.is_array())
        throw CopyCacheError("复制缓存的内容不是列表");
    PryxElements elements;
    for (const base::Json &item : list)
        elements.push_back(PryxElement::parseJson(item));
    copyElements = std::move(elements);
}

std::optional<PryxElements> CopyService::cloneCopyElements() const
{
    if (!copyElements)
        return std::nullopt;
    PryxElements copies;
    copies.reserve(copyElements->size());
    // The round trip through JSON gives new objects, so a paste can change them without touching
    // the cached ones.
    for (const PryxElementPtr &element : *copyElements)
        copies.push_back(PryxElement::parseJson(element->toJson()));
    return copies;
}

} // namespace editor
