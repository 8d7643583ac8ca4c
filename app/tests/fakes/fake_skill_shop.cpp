/*
 * Answers skill listings and file downloads over loopback HTTP from public containers that a test
 * fills. Each request is recorded first, then matched against the fixed answers, the listing paths
 * and the files, in that order. What matches none of them falls through to missingHandler() and
 * gets a 404. Responses go straight to the socket, which allows stalls and missing lengths.
 */
#include "app/tests/fakes/fake_skill_shop.h"

#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

#include <QTcpSocket>

namespace tavrio::test {

FakeSkillShop::FakeSkillShop()
{
    // Port 0 asks the system for a free port; the URL helpers need the number returned here.
    _port = listen(QHostAddress::LocalHost, 0);
}

QString FakeSkillShop::apiBase() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(_port);
}

QString FakeSkillShop::fileUrl(const QString &name) const
{
    return QStringLiteral("http://127.0.0.1:%1/files/%2").arg(_port).arg(name);
}

base::Json FakeSkillShop::skill(qint64 id, const QString &name, const QString &fileName, const QString &downloadUrl)
{
    // The attachment's id is derived from the skill's, so skill 7 carries attachment 70. The
    // download URL is used as given and need not come from fileUrl().
    return {{"id", id},
            {"name", base::toStd(name)},
            {"description", base::toStd(name + QStringLiteral(" 的说明"))},
            {"status", "published"},
            {"author", "shop"},
            {"created_at", "2025-03-04T05:06:07Z"},
            {"attachments", base::Json::array({{{"id", id * 10},
                                                {"file_name", base::toStd(fileName)},
                                                {"file_size", 2048},
                                                {"download_url", base::toStd(downloadUrl)},
                                                {"download_count", 1500}}})}};
}

QList<FakeSkillShop::Request> FakeSkillShop::requestsTo(const QString &path) const
{
    QList<Request> out;
    for (const Request &r : requests)
        if (r.path == path)
            out << r;
    return out;
}

FakeSkillShop::Answer FakeSkillShop::pageOf(const QUrlQuery &query) const
{
    // A missing or malformed number reads as 0 and is raised to 1, so without page_size a page
    // holds one skill.
    const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
    const int size = std::max(1, query.queryItemValue(QStringLiteral("page_size")).toInt());
    const QString keyword = query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded).trimmed();
    base::Json list = base::Json::array();
    int total = 0;
    for (const base::Json &s : skills) {
        // The match is case-sensitive, and an empty keyword keeps every skill.
        if (!keyword.isEmpty() && !base::fromStd(s.value("name", std::string())).contains(keyword))
            continue;
        // Until it is incremented, total is the zero-based index of this match. Page 2 of size 10
        // takes matches 10 to 19, while counting goes on to the end so that the reported total
        // covers all pages.
        if (total >= (page - 1) * size && total < page * size)
            list.push_back(s);
        ++total;
    }
    const base::Json body = {{"code", 0},
                             {"message", "ok"},
                             {"data", {{"list", list}, {"total", total}, {"page", page}, {"page_size", size}}}};
    return Answer{200, "application/json", QByteArray::fromStdString(body.dump()), true, false};
}

bool FakeSkillShop::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    const QUrlQuery query(request.url());
    Request seen{path, query, std::nullopt};
    const QByteArray authorization = request.value("Authorization");
    // An absent or empty header leaves the field without a value, so a test can tell that no
    // credentials were sent.
    if (!authorization.isEmpty())
        seen.authorization = authorization;
    requests << seen;

    Answer answer;
    // Checked first, so a fixed answer also overrides the listing and file paths.
    if (answers.contains(path)) {
        answer = answers.value(path);
    } else if (path == u"/api/skills" || path == u"/api/skills/search") {
        answer = pageOf(query);
    } else if (path.startsWith(u"/files/") && files.contains(path.mid(7))) {
        // mid(7) drops "/files/", so "/files/a.zip" looks up "a.zip".
        answer = Answer{200, "application/zip", files.value(path.mid(7)), true, false};
    } else {
        return false;
    }
    // Returning true claims the request with nothing written, so the client keeps waiting; it is
    // already in the record.
    if (answer.stall)
        return true;
    // Written by hand so an answer can leave its length out.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nConnection: close\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    // Without this header the client can only tell the end of the body by the connection closing.
    if (answer.sendLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "\r\n";
    socket->write(head);
    socket->write(answer.body);
    // The socket closes only after the buffered bytes have been written.
    socket->disconnectFromHost();
    return true;
}

void FakeSkillShop::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace tavrio::test
