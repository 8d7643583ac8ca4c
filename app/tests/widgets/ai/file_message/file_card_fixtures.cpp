/*
 * Stands in for a device transfer: it records each request, waits while the gate is closed,
 * replays the progress fractions, then returns a path.
 */
#include "app/tests/widgets/ai/file_message/file_card_fixtures.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>

namespace tavrio::test {

QCoro::Task<QString> ScriptedTransferClient::downloadFileByMeta(agent::FileMetaMessage file,
                                                                std::function<void(double)> progress, QString folder)
{
    requests.push_back(file);
    folders.push_back(folder);
    // The copy keeps the flag alive for this download even if the client's gate is replaced
    // meanwhile.
    const auto held = gate;
    while (held && *held) {
        QTimer timer;
        timer.start(5);
        co_await timer;
    }
    for (double f : fractions)
        if (progress)
            progress(f);
    if (onDownload)
        co_return onDownload(file, folder);
    const QString path = QDir(folder).filePath(file.fileName);
    writeBytes(path, "content");
    co_return path;
}

std::shared_ptr<ScriptedTransferClient> ScriptedTransferClient::install()
{
    auto client = std::make_shared<ScriptedTransferClient>();
    // The factory hands out this one client each time, so a test can read its records afterwards.
    FileTransferClient::setFactoryForTesting([client] { return client; });
    return client;
}

} // namespace tavrio::test
