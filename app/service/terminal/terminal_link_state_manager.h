#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace tavrio {

enum class TerminalLinkStatus { connected, disconnected };

// Which terminal ids of one space are live; item trees mark their items by it.
class TerminalLinkStateManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminalLinkStateManager)

public:
    using States = QHash<QString, TerminalLinkStatus>;

    // The manager of the current space, made on first use and kept for the run.
    static TerminalLinkStateManager &instance();
    static TerminalLinkStateManager &forSpace(const QString &spaceId);
    static void resetForTesting();

    const QString &spaceId() const { return _spaceId; }
    void updateState(const QString &terminalId, TerminalLinkStatus status);
    bool isConnected(const QString &terminalId) const;
    std::optional<TerminalLinkStatus> getStatus(const QString &terminalId) const;
    States states() const { return _states; }

Q_SIGNALS:
    // A copy of every state after each change.
    void stateChanged(const tavrio::TerminalLinkStateManager::States &states);

private:
    explicit TerminalLinkStateManager(QString spaceId) : _spaceId(std::move(spaceId)) {}

    QString _spaceId;
    States _states;
};

} // namespace tavrio
