#pragma once

#include "agent/src/entity/lan_client.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace tavrio {

// The right side of the online-clients panel: one line per connected client,
// or the faint "暂无客户端连接".
class LanClientList final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kEmpty = QStringLiteral("暂无客户端连接");

    explicit LanClientList(QWidget *parent = nullptr);

    void setClients(const std::vector<agent::LanClient> &clients);
    // "name · ip", the name falling back to the id's first eight characters.
    static QString lineOf(const agent::LanClient &client);
    // The topic, else the device id, else nothing; with whether it is the topic.
    static std::pair<QString, bool> tagOf(const agent::LanClient &client);
    const QStringList &lines() const { return _lines; }

private:
    QVBoxLayout *_column;
    QStringList _lines;
};

} // namespace tavrio
