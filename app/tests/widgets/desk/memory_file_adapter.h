#pragma once

#include "app/widgets/file_picker/file_system_adapter.h"

#include <map>
#include <vector>

namespace tavrio::test {

// A Windows-style source held in memory: the drives a test lists and the
// folders it puts in; any other folder does not exist.
class MemoryFileAdapter : public FileSystemAdapter
{
public:
    std::vector<FileItem> roots{{"C:", "C:\\", true}, {"D:", "D:\\", true}};
    std::map<QString, std::vector<FileItem>> folders;

    QString id() const override;
    QString name() const override;
    bool isSupported() const override;
    QCoro::Task<std::vector<FileItem>> getRootPaths() override;
    QCoro::Task<std::vector<FileItem>> listDirectory(QString path) override;
    QCoro::Task<bool> createDirectory(QString path) override;
    QString getParentPath(const QString &path) const override;
    QStringList getBreadcrumbs(const QString &path) const override;
};

} // namespace tavrio::test
