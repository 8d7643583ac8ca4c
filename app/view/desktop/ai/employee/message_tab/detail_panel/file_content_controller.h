#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tavrio {

// The reserved file and Markdown content tabs: nothing opens them yet, and
// their load only reports that there is no content.
class FileContentController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileContentController)

public:
    static inline const QString kNoContent = QStringLiteral("无内容");

    explicit FileContentController(std::optional<QString> source, QObject *parent = nullptr);

    std::optional<QString> source;
    std::optional<QString> content;
    std::optional<QString> errorMessage;
    bool isLoading = false;

    void onInit();

Q_SIGNALS:
    void changed();
};

} // namespace tavrio
