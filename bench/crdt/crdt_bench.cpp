// Replays real keystroke traces into a YText (one local transaction per
// patch) and into a plain QString in the same run, and prints both times,
// their ratio, the memory growth of the YText replay and the encoded size.
// A synthetic case of single-character appends, each in its own
// transaction, shows the fixed cost of a transaction.
//
// On the shared build machine (Release, load 13-22), each figure from the
// same binary run: a single-character append transaction went from 0.39-0.67
// us (30-33x QString) to 0.10-0.19 us (7.6-8.4x); callgrind counts about
// 1,170 instructions per transaction, down from 3,500. Typing at the end of a
// text nobody observes grows the last item in place (no item, no merge, no
// events); automerge-paper 0.83-0.93x -> 0.58-0.71x, seph-blog1 1.6-2.9x ->
// 0.9-1.2x. Structs and encoded bytes are unchanged.
//
// The short cases replay a trace's first 200 or 2,000 patches into a new
// document each time, where the fixed costs weigh most; prepends put every
// key before the last (a new item and the full cleanup each time); the
// paragraphs case prints the heap a document of 100,000 editor-style
// paragraphs keeps. Old and new library alternated, three runs each,
// taskset -c 2-14, load 7-12: a transaction that only grew an item in place
// now skips the cleanup pass, so appends went from 0.107-0.109 us (8.8-9.3x
// QString) to 0.050-0.052 us (3.8-4.0x), about 640 callgrind instructions
// a transaction instead of 1,170; automerge-paper/200 10.0-11.6x -> 5.8-5.9x,
// /2000 7.8-9.3x -> 4.9-5.6x; seph-blog1/200 1.42-1.54x -> 1.01-1.02x; the
// whole traces 0.47-0.51x -> 0.44-0.47x and 0.83-0.85x -> 0.69-0.73x.
// Prepends stay at 0.21-0.26 us with 6% fewer instructions. Paragraphs keep
// 1,238 bytes each instead of 1,691 (items 112 -> 104 bytes, maps and texts
// 248 -> 144/152, one pointer per map key, single map values inline).
// Through the editor's paste bench (editor_bench --paste, old and new
// library, same run) the document a 10 MB HTML paste keeps went from 789 to
// 686 MB, and 84 to 73 MB at 1 MB. The bench keeps glibc from trimming the
// heap between rounds, which had moved single cases by up to 20% depending
// on where a round's last allocation landed. Structs and encoded bytes are
// unchanged.
//
// The formatted paragraphs case is the paste bench's paragraph (five runs,
// two formatted: 13 structs). Each document's encoded bytes print as a
// digest, so two libraries can be checked for the same bytes. Old and new
// library alternated, taskset -c 2-14, load 14-50: items went from 104 to
// 72 bytes with their content in the same allocation (narrow origins, wide
// ones kept aside, a 32-bit length), maps and texts from 144/152 to 120
// bytes, Any from 40 to 32, format keys shared, a type's key table two
// words, attachments one node per owner, short map string values shared and
// the struct list grown by a quarter once large: 1,238 -> 959 bytes a
// paragraph, 3,016 -> 2,171 a formatted one, every digest the same.
// Callgrind: an append 843 -> 846 instructions a transaction (with its
// QString), a prepend 3,071 -> 2,728, the short traces -0.5 %; times within
// noise (appends 0.051 us both, automerge-paper/200 5.4-5.7x -> 5.6-6.0x).
// Through editor_bench --paste the 10 MB paste keeps 508 MB instead of 651.

#include "crdt/crdt_test_access.h"
#include "crdt/encoding/encoding_utils.h"
#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/delete_set.h"
#include "crdt/utils/small_pool.h"
#include "crdt/utils/y_doc.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Patch
{
    qint64 pos;
    qint64 del;
    QString ins;
};

struct Trace
{
    QString name;
    QString endContent;
    std::vector<Patch> patches;
};

std::string gunzip(const QString &path)
{
    gzFile f = gzopen(path.toLocal8Bit().constData(), "rb");
    if (!f)
        return {};
    std::string out;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    gzclose(f);
    return out;
}

bool loadTrace(const QString &path, Trace &trace)
{
    const std::string raw = gunzip(path);
    if (raw.empty())
        return false;
    const auto json = nlohmann::json::parse(raw);
    trace.name = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    trace.endContent = QString::fromStdString(json.at("endContent").get<std::string>());
    for (const auto &txn : json.at("txns")) {
        for (const auto &p : txn.at("patches")) {
            Patch patch{p.at(0).get<qint64>(), p.at(1).get<qint64>(),
                        QString::fromStdString(p.at(2).get<std::string>())};
            // Positions count code points; these traces stay in the BMP, where
            // code points and UTF-16 units agree.
            for (QChar c : patch.ins) {
                if (c.isSurrogate()) {
                    std::fprintf(stderr, "%s: characters outside the BMP are not supported here\n",
                                 qPrintable(trace.name));
                    return false;
                }
            }
            trace.patches.push_back(std::move(patch));
        }
    }
    return true;
}

long maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The small-record pool's chunks in use count with the heap's.
size_t heapInUse()
{
    return mallinfo2().uordblks + crdt::SmallPool::usedBytes();
}

double replayQString(const Trace &trace, QString &out)
{
    QElapsedTimer timer;
    timer.start();
    QString s;
    for (const Patch &p : trace.patches) {
        if (p.del > 0)
            s.remove(p.pos, p.del);
        if (!p.ins.isEmpty())
            s.insert(p.pos, p.ins);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    out = s;
    return ms;
}

QByteArray encodeDocument(crdt::YDoc &doc)
{
    crdt::DeleteSet ds;
    for (const auto &entry : crdt::CrdtTestAccess::store(doc).structsByClient) {
        for (const auto &s : entry.second) {
            if (s->deleted())
                ds.add(entry.first, s->id().clock, s->length);
        }
    }
    ds.sortAndMergeDeleteSet();
    crdt::ByteArrayOutputStream rest;
    crdt::UpdateEncoderV2 encoder(rest);
    crdt::EncodingUtils::writeClientsStructs(encoder, crdt::CrdtTestAccess::store(doc), crdt::StateVector());
    ds.write(encoder);
    return encoder.toArray();
}

// Enough of the digest to tell two libraries' bytes apart in the output.
QByteArray sha1Prefix(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16);
}

bool runTrace(const Trace &trace, int rounds)
{
    // Round 0 samples the heap and is left out of the best time.
    double bestText = 1e18;
    double bestString = 1e18;
    long rssGrowthKb = 0;
    size_t heapGrowth = 0;
    qsizetype structs = 0;
    qsizetype encoded = 0;
    QByteArray encodedSha1;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        const long rssBefore = maxRssKb();
        const size_t heapBefore = heapInUse();
        QElapsedTimer timer;
        timer.start();
        {
            crdt::YDoc doc;
            doc.clientId = 1;
            auto text = doc.get<crdt::YText>(QStringLiteral("text"), [] { return std::make_shared<crdt::YText>(); });
            size_t peakHeap = heapBefore;
            size_t n = 0;
            for (const Patch &p : trace.patches) {
                // Sampled only in the first round, which is not the timed best.
                if (round == 0 && (++n & 1023) == 0)
                    peakHeap = std::max(peakHeap, heapInUse());
                doc.transact([&](crdt::Transaction &) {
                    if (p.del > 0)
                        text->remove(p.pos, p.del);
                    if (!p.ins.isEmpty())
                        text->insert(p.pos, p.ins);
                });
            }
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (round > 0 || rounds == 1)
                bestText = std::min(bestText, ms);
            if (round == 0) {
                rssGrowthKb = maxRssKb() - rssBefore;
                peakHeap = std::max(peakHeap, heapInUse());
                heapGrowth = peakHeap - heapBefore;
                structs = qsizetype(crdt::CrdtTestAccess::store(doc).structs(1)->size());
                const QByteArray bytes = encodeDocument(doc);
                encoded = bytes.size();
                encodedSha1 = sha1Prefix(bytes);
                if (text->toString() != trace.endContent) {
                    std::fprintf(stderr, "%s: YText result differs from endContent\n", qPrintable(trace.name));
                    ok = false;
                }
            }
        }
        QString plain;
        bestString = std::min(bestString, replayQString(trace, plain));
        if (plain != trace.endContent) {
            std::fprintf(stderr, "%s: QString result differs from endContent\n", qPrintable(trace.name));
            ok = false;
        }
    }
    std::printf("%-16s patches %7zu  YText %9.1f ms  QString %9.1f ms  ratio %6.2f  "
                "per patch %6.3f us (QString %6.3f us)  peak heap growth %6.1f MB  peak RSS growth %6.1f MB  structs "
                "%6lld  encoded %8lld bytes (sha1 %s)  %s\n",
                qPrintable(trace.name), trace.patches.size(), bestText, bestString, bestText / bestString,
                bestText * 1000.0 / double(trace.patches.size()), bestString * 1000.0 / double(trace.patches.size()),
                double(heapGrowth) / (1024.0 * 1024.0), double(rssGrowthKb) / 1024.0, (long long)structs,
                (long long)encoded, encodedSha1.constData(), ok ? "ok" : "MISMATCH");
    return ok;
}

// Appends one character at a time, each in its own transaction: the cost
// left is the fixed cost of a transaction, not the search for a position.
bool runAppends(int count, int rounds, bool atStart = false)
{
    // Built once, so neither side pays for making the inserted strings.
    std::vector<QString> alphabet;
    for (QChar c : QStringLiteral("abcdefghijklmnopqrstuvwxyz "))
        alphabet.emplace_back(c);
    double bestText = 1e18;
    double bestString = 1e18;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        QString expected;
        {
            crdt::YDoc doc;
            doc.clientId = 1;
            auto text = doc.get<crdt::YText>(QStringLiteral("text"), [] { return std::make_shared<crdt::YText>(); });
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < count; ++i) {
                const QString &c = alphabet[size_t(i) % alphabet.size()];
                doc.transact([&](crdt::Transaction &) { text->insert(atStart ? 0 : i, c); });
            }
            bestText = std::min(bestText, double(timer.nsecsElapsed()) / 1e6);
            expected = text->toString();
        }
        QElapsedTimer timer;
        timer.start();
        QString s;
        for (int i = 0; i < count; ++i) {
            const QString &c = alphabet[size_t(i) % alphabet.size()];
            s.insert(atStart ? 0 : i, c);
        }
        bestString = std::min(bestString, double(timer.nsecsElapsed()) / 1e6);
        if (s != expected) {
            std::fprintf(stderr, "appends: YText result differs from QString\n");
            ok = false;
        }
    }
    std::printf("%-16s patches %7d  YText %9.2f ms  QString %9.2f ms  ratio %6.2f  "
                "per transaction %6.3f us (QString %6.3f us)  %s\n",
                atStart ? "prepends" : "appends", count, bestText, bestString, bestText / bestString,
                bestText * 1000.0 / count, bestString * 1000.0 / count, ok ? "ok" : "MISMATCH");
    return ok;
}

// The first patches of a trace, each time into a new document: a short
// edit of a note, where the document's and each transaction's fixed cost
// weigh most.
bool runShortTrace(const Trace &trace, size_t patches, int repeats, int rounds)
{
    const size_t n = std::min(patches, trace.patches.size());
    double bestText = 1e18;
    double bestString = 1e18;
    QString lastText;
    QString lastString;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < repeats; ++r) {
            crdt::YDoc doc;
            doc.clientId = 1;
            auto text = doc.get<crdt::YText>(QStringLiteral("text"), [] { return std::make_shared<crdt::YText>(); });
            for (size_t i = 0; i < n; ++i) {
                const Patch &p = trace.patches[i];
                doc.transact([&](crdt::Transaction &) {
                    if (p.del > 0)
                        text->remove(p.pos, p.del);
                    if (!p.ins.isEmpty())
                        text->insert(p.pos, p.ins);
                });
            }
            if (r == 0)
                lastText = text->toString();
        }
        bestText = std::min(bestText, double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        for (int r = 0; r < repeats; ++r) {
            QString s;
            for (size_t i = 0; i < n; ++i) {
                const Patch &p = trace.patches[i];
                if (p.del > 0)
                    s.remove(p.pos, p.del);
                if (!p.ins.isEmpty())
                    s.insert(p.pos, p.ins);
            }
            if (r == 0)
                lastString = s;
        }
        bestString = std::min(bestString, double(timer.nsecsElapsed()) / 1e6);
    }
    const bool ok = lastText == lastString;
    const double transactions = double(n) * repeats;
    std::printf("%-16s patches %7zu  YText %9.2f ms  QString %9.2f ms  ratio %6.2f  "
                "per patch %6.3f us (QString %6.3f us)  %d new documents  %s\n",
                qPrintable(QStringLiteral("%1/%2").arg(trace.name.left(11)).arg(n)), n, bestText, bestString,
                bestText / bestString, bestText * 1000.0 / transactions, bestString * 1000.0 / transactions, repeats,
                ok ? "ok" : "MISMATCH");
    return ok;
}

// A document of paragraphs made the way the editor makes them (a block map
// with its type, level and text under the root array), inserted in batches:
// the heap it keeps per paragraph and per struct, and the sizes behind it.
// The formatted kind is the paste bench's paragraph: five runs, one bold and
// one italic, each run's text a copy of its own as the paste makes it.
bool runParagraphs(int count, bool formatted)
{
    if (!formatted)
        std::printf("sizeof  Item %zu  GC %zu  YMap %zu  YText %zu  YArray %zu  ContentAny %zu  ContentString %zu  "
                    "ContentType %zu  ContentFormat %zu  Any %zu\n",
                    sizeof(crdt::Item), sizeof(crdt::GC), sizeof(crdt::YMap), sizeof(crdt::YText), sizeof(crdt::YArray),
                    sizeof(crdt::ContentAny), sizeof(crdt::ContentString), sizeof(crdt::ContentType),
                    sizeof(crdt::ContentFormat), sizeof(crdt::Any));
    const QString line = QStringLiteral("A paragraph of pasted text, some sixty characters in length.");
    struct Run
    {
        QString text;
        const QString *format;
    };
    const QString bold = QStringLiteral("bold");
    const QString italic = QStringLiteral("italic");
    const std::vector<Run> runs = {{QStringLiteral("这是一段粘贴来的文字，"), nullptr},
                                   {QStringLiteral("加粗"), &bold},
                                   {QStringLiteral("和"), nullptr},
                                   {QStringLiteral("斜体"), &italic},
                                   {QStringLiteral("都在。"), nullptr}};
    malloc_trim(0);
    const size_t heapBefore = heapInUse();
    qsizetype structs = 0;
    qint64 length = 0;
    size_t kept = 0;
    QByteArray encodedSha1;
    {
        crdt::YDoc doc;
        doc.clientId = 1;
        auto blocks = doc.getArray();
        constexpr int kBatch = 1000;
        for (int done = 0; done < count; done += kBatch) {
            doc.transact([&](crdt::Transaction &) {
                crdt::AnyList batch;
                std::vector<std::shared_ptr<crdt::YText>> texts;
                for (int i = done; i < std::min(count, done + kBatch); ++i) {
                    auto map = std::make_shared<crdt::YMap>();
                    map->set(QStringLiteral("type"), formatted ? QString::fromUtf8("text") : QStringLiteral("text"));
                    map->set(QStringLiteral("level"), qint64(0));
                    auto text = std::make_shared<crdt::YText>(formatted ? QString() : line);
                    map->set(QStringLiteral("text"), text);
                    if (formatted)
                        texts.push_back(text);
                    batch.emplace_back(map);
                }
                // Filled before they join the document, as the paste fills them.
                for (const auto &text : texts) {
                    qint64 at = 0;
                    for (const Run &run : runs) {
                        crdt::Attributes attributes;
                        if (run.format)
                            attributes.set(*run.format, true);
                        // A copy, not the literal's static data.
                        const QString piece(run.text.constData(), run.text.size());
                        text->insert(at, piece, std::move(attributes));
                        at += piece.size();
                    }
                }
                blocks->insert(blocks->length, batch);
            });
        }
        kept = heapInUse() - heapBefore;
        structs = qsizetype(crdt::CrdtTestAccess::store(doc).structs(1)->size());
        length = blocks->length;
        encodedSha1 = sha1Prefix(encodeDocument(doc));
    }
    const bool ok = length == count;
    std::printf("%-16s paragraphs %6d  structs %7lld  heap kept %7.1f MB  per paragraph %6.0f B  per struct %5.0f B  "
                "encoded sha1 %s  %s\n",
                formatted ? "formatted" : "paragraphs", count, (long long)structs, double(kept) / (1024.0 * 1024.0),
                double(kept) / count, double(kept) / double(std::max<qsizetype>(structs, 1)), encodedSha1.constData(),
                ok ? "ok" : "MISMATCH");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Rounds make and drop whole documents; without this glibc hands the
    // top of the heap back after each and the next round pays page faults
    // that depend on where its last allocation happened to land (up to 20%
    // of a round, unrelated to the library).
    // Fixing the trim threshold stops glibc from raising its mmap threshold,
    // so that is fixed too: a growing list would else be mapped afresh.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    QString dir = qEnvironmentVariable("TAVRIO_TRACE_DIR",
                                       qEnvironmentVariable("TAVRIO_SOURCE_DIR", QStringLiteral("."))
                                           + QStringLiteral("/../shared/bench/editing-traces"));
    const int rounds = qEnvironmentVariableIntValue("TAVRIO_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("TAVRIO_BENCH_ROUNDS")
                           : 4;
    // TAVRIO_BENCH_ONLY=appends (or prepends, paragraphs, traces, short) runs one case, for profiling.
    const QString only = qEnvironmentVariable("TAVRIO_BENCH_ONLY");
    const auto wanted = [&](const char *name) { return only.isEmpty() || only == QLatin1String(name); };
    bool ok = true;
    if (wanted("paragraphs")) {
        ok = runParagraphs(100000, false) && ok;
        ok = runParagraphs(100000, true) && ok;
    }
    if (wanted("appends"))
        ok = runAppends(20000, std::max(rounds, 10)) && ok;
    // Each key before the last: a new item and the general cleanup every time.
    if (wanted("prepends"))
        ok = runAppends(2000, std::max(rounds, 10), true) && ok;
    if (!wanted("traces") && !wanted("short"))
        return ok ? 0 : 1;
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.json.gz")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no traces in %s\n", qPrintable(dir));
        return 1;
    }
    for (const QString &file : files) {
        Trace trace;
        if (!loadTrace(QDir(dir).filePath(file), trace)) {
            ok = false;
            continue;
        }
        if (wanted("traces"))
            ok = runTrace(trace, rounds) && ok;
        if (wanted("short")) {
            ok = runShortTrace(trace, 200, 500, std::max(rounds, 5)) && ok;
            ok = runShortTrace(trace, 2000, 50, std::max(rounds, 5)) && ok;
        }
    }
    return ok ? 0 : 1;
}
