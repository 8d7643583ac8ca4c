#include "app/tests/widgets/desk/memory_file_adapter.h"

#include "app/widgets/file_picker/picker_paths.h"

namespace tavrio::test {

QString MemoryFileAdapter::id() const
{
    return "mem";
}

QString MemoryFileAdapter::name() const
{
    return "本地文件";
}

bool MemoryFileAdapter::isSupported() const
{
    return true;
}

// A copy: the coroutine's result moves from what it is given.
QCoro::Task<std::vector<FileItem>> MemoryFileAdapter::getRootPaths()
{
    co_return std::vector<FileItem>(roots);
}

QCoro::Task<std::vector<FileItem>> MemoryFileAdapter::listDirectory(QString path)
{
    auto it = folders.find(path);
    if (it == folders.end())
        throw FileSystemError("目录不存在", path);
    co_return it->second;
}

QCoro::Task<bool> MemoryFileAdapter::createDirectory(QString)
{
    co_return true;
}

QString MemoryFileAdapter::getParentPath(const QString &path) const
{
    return picker_paths::parentPath(path, '\\');
}

QStringList MemoryFileAdapter::getBreadcrumbs(const QString &path) const
{
    return picker_paths::breadcrumbs(path, '\\', name());
}

} // namespace tavrio::test
