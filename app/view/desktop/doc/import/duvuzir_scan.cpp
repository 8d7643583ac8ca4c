#include "app/view/desktop/doc/import/duvuzir_scan.h"

#include "base/error.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace doc_import {

namespace {

const base::Json *valueOf(const base::Json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void typeError(const char *key, const char *expected)
{
    throw base::Error(QString::fromLatin1(key) + QStringLiteral(" 应为") + QString::fromUtf8(expected));
}

std::optional<QString> optionalText(const base::Json &object, const char *key)
{
    const base::Json *value = valueOf(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        typeError(key, "字符串");
    return base::fromStd(value->get<std::string>());
}

QString requiredText(const base::Json &object, const char *key)
{
    const base::Json *value = valueOf(object, key);
    if (!value || !value->is_string())
        typeError(key, "字符串");
    return base::fromStd(value->get<std::string>());
}

std::optional<qint64> optionalInteger(const base::Json &object, const char *key)
{
    const base::Json *value = valueOf(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number_integer())
        typeError(key, "整数");
    return value->get<qint64>();
}

const base::Json *optionalArray(const base::Json &object, const char *key)
{
    const base::Json *value = valueOf(object, key);
    if (value && !value->is_array())
        typeError(key, "数组");
    return value;
}

base::Json readJsonObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("无法读取 ") + QFileInfo(path).fileName() + QStringLiteral(": ")
                          + file.errorString());
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw base::Error(QFileInfo(path).fileName() + QStringLiteral(" 不是有效的 UTF-8 文本"));
    base::Json json;
    try {
        json = base::Json::parse(bytes.toStdString());
    } catch (const std::exception &) {
        throw base::Error(QFileInfo(path).fileName() + QStringLiteral(" 不是有效的 JSON"));
    }
    if (!json.is_object())
        throw base::Error(QFileInfo(path).fileName() + QStringLiteral(" 的顶层应为对象"));
    return json;
}

// Sorted by name, so "the first image file" is the same on every machine.
QFileInfoList listSorted(const QString &folder, QDir::Filters filters)
{
    const QDir dir(folder);
    if (!dir.isReadable())
        throw base::Error(QStringLiteral("无法读取目录: ") + folder);
    return dir.entryInfoList(filters | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QList<QPair<QString, QString>> scanImages(const QString &assetsPath)
{
    QList<QPair<QString, QString>> images;
    if (!QFileInfo(assetsPath).isDir())
        return images;
    for (const QFileInfo &entry : listSorted(assetsPath, QDir::Dirs)) {
        const QString id = entry.fileName();
        for (const QFileInfo &file : listSorted(entry.filePath(), QDir::Files)) {
            if (file.fileName().startsWith(id)) {
                images.append({id, file.absoluteFilePath()});
                break;
            }
        }
    }
    return images;
}

} // namespace

QList<DuvuzirNodeInfo> parseDuvuzirNodes(const base::Json &entries)
{
    QList<DuvuzirNodeInfo> nodes;
    for (const auto &entry : entries) {
        if (!entry.is_object())
            throw base::Error(QStringLiteral("节点条目应为对象"));
        const base::Json *page = valueOf(entry, "docPage");
        const base::Json *children = optionalArray(entry, "children");
        if (!page)
            continue;
        if (!page->is_object())
            typeError("docPage", "对象");
        DuvuzirNodeInfo node;
        node.uuid = requiredText(*page, "uuid");
        node.title = optionalText(*page, "title").value_or(QStringLiteral("未命名"));
        optionalText(*page, "puid");
        node.orderIndex = optionalInteger(*page, "orderIndex");
        if (children)
            node.children = parseDuvuzirNodes(*children);
        nodes.append(std::move(node));
    }
    return nodes;
}

DuvuzirGroupInfo parseDuvuzirGroup(const base::Json &group)
{
    if (!group.is_object())
        throw base::Error(QStringLiteral("分组应为对象"));
    DuvuzirGroupInfo info;
    info.uuid = requiredText(group, "uuid");
    info.title = optionalText(group, "title").value_or(QStringLiteral("未命名分组"));
    info.orderIndex = optionalInteger(group, "orderIndex").value_or(0);
    if (const base::Json *tree = valueOf(group, "docTree")) {
        if (!tree->is_object())
            typeError("docTree", "对象");
        if (const base::Json *children = optionalArray(*tree, "children"))
            info.nodes = parseDuvuzirNodes(*children);
    }
    return info;
}

int countNodes(const QList<DuvuzirNodeInfo> &nodes)
{
    int count = 0;
    for (const auto &node : nodes)
        count += 1 + countNodes(node.children);
    return count;
}

DuvuzirScanOutcome scanDuvuzirRepository(const QString &rootPath, const std::function<void(QString)> &log)
{
    const QString docs = rootPath + QStringLiteral("/docs");
    const QString infoPath = docs + QStringLiteral("/docInfo.json");
    const QString pagesPath = docs + QStringLiteral("/docPages.json");
    const QString assetsPath = docs + QStringLiteral("/assets");
    if (!QFileInfo::exists(infoPath)) {
        log(QStringLiteral("错误: 未找到 docInfo.json"));
        return {};
    }
    if (!QFileInfo::exists(pagesPath)) {
        log(QStringLiteral("错误: 未找到 docPages.json"));
        return {};
    }
    try {
        DuvuzirScanResult result;
        result.rootPath = rootPath;
        log(QStringLiteral("读取仓库信息..."));
        const base::Json info = readJsonObject(infoPath);
        std::optional<QString> name = optionalText(info, "projectName");
        if (!name)
            name = optionalText(info, "title");
        result.name = name.value_or(QStringLiteral("DuvuZir导入"));
        result.description = optionalText(info, "description");

        log(QStringLiteral("读取文档分组和树..."));
        const base::Json pages = readJsonObject(pagesPath);
        if (const base::Json *tabs = optionalArray(pages, "tabs")) {
            for (const auto &tab : *tabs) {
                if (!tab.is_object())
                    throw base::Error(QStringLiteral("tabs 的条目应为对象"));
                try {
                    DuvuzirGroupInfo group = parseDuvuzirGroup(tab);
                    result.totalNodes += countNodes(group.nodes);
                    result.groups.append(std::move(group));
                } catch (const std::exception &e) {
                    log(QStringLiteral("解析分组失败: ") + base::errorMessage(e));
                }
            }
        }

        log(QStringLiteral("扫描图片文件..."));
        result.imageFiles = scanImages(assetsPath);
        return {std::move(result), {}};
    } catch (const std::exception &e) {
        const QString error = base::errorMessage(e);
        log(QStringLiteral("扫描出错: ") + error);
        return {std::nullopt, error};
    }
}

std::optional<QString> duvuzirContentPath(const QString &docsPath, const QString &groupUuid, const QString &nodeUuid)
{
    if (!base::isSafeName(groupUuid) || !base::isSafeName(nodeUuid))
        return std::nullopt;
    return docsPath + QStringLiteral("/pages/") + groupUuid + QLatin1Char('/') + nodeUuid + QStringLiteral("/json/doc.json");
}

} // namespace doc_import
