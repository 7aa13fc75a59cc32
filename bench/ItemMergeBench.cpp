// The channel refresh as the application runs it (a JSON items reply parsed
// and merged into the library database file), in its two parts, each against
// a floor doing the same work: parsing the reply (ours: JSON into the feed's
// items; floor: QJsonDocument into plain rows of the same fields), the
// database (ours: the merge of the parsed items; floor: the plain rows through
// one prepared statement in one transaction), and both together. Then the
// usual refresh: a reply of 200 items of which 190 are stored already,
// merged into a library of 10k and 100k items, against the same rows given
// to one prepared "insert or ignore"; both take the reply parsed before the
// timed part, and each is repeated and printed as min and median.

#include "BenchFigures.h"
#include "core/JsonValues.h"
#include "core/RSSClient.h"
#include "core/library/ItemUpsert.h"
#include "support/LibraryFixture.cpp"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

namespace {

QByteArray itemsReply(int count, int first = 0) {
    QJsonArray items;
    for (int i = first; i < first + count; ++i) {
        const QString guid = QString("20240101%1").arg(i, 8, 10, QChar('0'));
        items.append(QJsonObject{
            {"guid", guid},
            {"pubDate", QString("2024-01-01 %1:%2:%3")
                            .arg(i / 3600 % 24, 2, 10, QChar('0'))
                            .arg(i / 60 % 60, 2, 10, QChar('0'))
                            .arg(i % 60, 2, 10, QChar('0'))},
            {"title", "A news article about item number " + QString::number(i)},
            {"link", "http://www.example.com/articles/" + guid + ".html"},
            {"audio", "http://media.example.com/media/2024/" + guid + "_128.mp3"},
            {"video", i % 5 == 0 ? "http://media.example.com/media/2024/" + guid + ".mp4" : ""},
            {"image", "http://media.example.com/media/2024/" + guid + ".jpg"},
            {"imageSize", 34000 + i},
            {"audioSize", 5300000 + i},
            {"audioLength", 185 + i % 400},
            {"videoSize", i % 5 == 0 ? 12000000 : 0},
            {"publisher", 1},
            {"channel", "10"}});
    }
    return QJsonDocument(QJsonObject{{"title", "Channel"}, {"link", ""}, {"items", items}})
        .toJson(QJsonDocument::Compact);
}

// The reply as the client hands it to the refresh: parsed without nulls,
// then read into a feed.
std::optional<FeedItem> parsedFeed(const QByteArray& reply) {
    const std::optional<QVariant> parsed = JsonValues::parse(reply);
    return RSSClient::feedOf(parsed.value_or(QVariant()), "voaSE", "10", QVariant());
}

void emptyItems(SQLite::Database& db) {
    db.exec("delete from Items");
}

// Times `refresh` (the reply, the library) from an empty library each time.
template <typename Refresh> void timeWholeRefresh(benchmark::State& state, Refresh refresh) {
    const int count = int(state.range(0));
    const QByteArray reply = itemsReply(count);
    LibraryFixture library;
    for (auto _ : state) {
        state.PauseTiming();
        emptyItems(library.db());
        state.ResumeTiming();
        refresh(reply, library.db());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_RefreshMerge(benchmark::State& state) {
    const int count = int(state.range(0));
    timeWholeRefresh(state, [count](const QByteArray& reply, SQLite::Database& db) {
        const std::optional<FeedItem> feed = parsedFeed(reply);
        benchmark::DoNotOptimize(
            ItemUpsert::storeChannelItems(db, feed->items, QString("1"), "10", count));
    });
}

// The merge alone, on a reply parsed in advance: how much of the refresh is
// the database work.
void BM_MergeParsed(benchmark::State& state) {
    const int count = int(state.range(0));
    const QVariantList items = parsedFeed(itemsReply(count))->items;
    LibraryFixture library;
    for (auto _ : state) {
        state.PauseTiming();
        emptyItems(library.db());
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            ItemUpsert::storeChannelItems(library.db(), items, QString("1"), "10", count));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

struct PlainRow {
    std::string guid, pubDate, title, link, audio, video, image;
    int64_t imageSize, audioSize, audioLength, videoSize;
};

std::vector<PlainRow> plainRows(const QByteArray& reply) {
    std::vector<PlainRow> rows;
    for (const QVariant& v :
         QJsonDocument::fromJson(reply).object().toVariantMap().value("items").toList()) {
        const QVariantMap m = v.toMap();
        rows.push_back({m["guid"].toString().toStdString(), m["pubDate"].toString().toStdString(),
                        m["title"].toString().toStdString(), m["link"].toString().toStdString(),
                        m["audio"].toString().toStdString(), m["video"].toString().toStdString(),
                        m["image"].toString().toStdString(), m["imageSize"].toLongLong(),
                        m["audioSize"].toLongLong(), m["audioLength"].toLongLong(),
                        m["videoSize"].toLongLong()});
    }
    return rows;
}

// The floor of a merge: every row through one prepared statement in one
// transaction; rows already stored are ignored.
void insertPlain(SQLite::Database& db, const std::vector<PlainRow>& rows) {
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "insert or IGNORE into Items "
                                 "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0)");
    for (const PlainRow& r : rows) {
        insert.bind(1, "0");
        insert.bind(2, 1);
        insert.bind(3, "10");
        insert.bind(4, r.guid);
        insert.bind(5, r.pubDate);
        insert.bind(6, r.title);
        insert.bind(7, r.link);
        insert.bind(8, r.audio);
        insert.bind(9, r.video);
        insert.bind(10, r.image);
        insert.bind(11, r.imageSize);
        insert.bind(12, r.audioSize);
        insert.bind(13, r.audioLength);
        insert.bind(14, r.videoSize);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

// The parsing alone: ours, and the floor's JSON into plain rows.
void BM_ParseReply(benchmark::State& state) {
    const QByteArray reply = itemsReply(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parsedFeed(reply));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BaselineParse(benchmark::State& state) {
    const QByteArray reply = itemsReply(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(plainRows(reply));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor of the whole refresh: the reply parsed into plain rows, inserted.
void BM_BaselineRefresh(benchmark::State& state) {
    timeWholeRefresh(state, [](const QByteArray& reply, SQLite::Database& db) {
        insertPlain(db, plainRows(reply));
    });
}

void BM_BaselineInsert(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::vector<PlainRow> rows = plainRows(itemsReply(count));
    LibraryFixture library;
    for (auto _ : state) {
        state.PauseTiming();
        emptyItems(library.db());
        state.ResumeTiming();
        insertPlain(library.db(), rows);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The usual refresh: the library holds `size` items, among them 190 of the
// reply's 200 (stored by the refresh itself); the 10 new ones are removed
// again before each timed merge.
constexpr int kReplyItems = 200;
constexpr int kNewItems = 10;

struct StoredLibrary {
    LibraryFixture library;
    QVariantList reply;
    std::vector<PlainRow> plain;

    explicit StoredLibrary(int size) {
        const QByteArray json = itemsReply(kReplyItems, size);
        reply = parsedFeed(json)->items;
        plain = plainRows(json);
        SQLite::Transaction batch(library.db());
        SQLite::Statement insert(library.db(),
                                 "insert into Items (id, publisher, channel, guid, pubDate, title) "
                                 "values (0, 1 + ? % 4, 100 + ? % 60, ?, ?, ?)");
        for (int i = 0; i < size - (kReplyItems - kNewItems); ++i) {
            insert.bind(1, i);
            insert.bind(2, i);
            insert.bind(3, QString("L%1").arg(i, 8, 10, QChar('0')).toStdString());
            insert.bind(
                4, QString("2023-%1-01 00:00:00").arg(1 + i % 12, 2, 10, QChar('0')).toStdString());
            insert.bind(5, "Stored story " + std::to_string(i));
            insert.exec();
            insert.reset();
        }
        batch.commit();
        ItemUpsert::storeChannelItems(library.db(), reply, QString("1"), "10", kReplyItems);
    }
    void removeNewItems() {
        SQLite::Statement remove(library.db(), "delete from Items where guid in (select guid "
                                               "from Items where channel = 10 order by guid desc "
                                               "limit ?)");
        remove.bind(1, kNewItems);
        remove.exec();
    }
};

std::map<std::string, BenchFigures> g_refresh;

template <typename Merge> void timeRefresh(benchmark::State& state, const char* name, Merge merge) {
    StoredLibrary stored(int(state.range(0)));
    BenchFigures& figures = g_refresh[name + std::to_string(state.range(0))];
    for (auto _ : state) {
        stored.removeNewItems();
        QElapsedTimer clock;
        clock.start();
        merge(stored);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        figures.add(ms);
        state.SetIterationTime(ms / 1000);
    }
}

void BM_UsualRefresh(benchmark::State& state) {
    timeRefresh(state, "ours/", [](StoredLibrary& s) {
        benchmark::DoNotOptimize(ItemUpsert::storeChannelItems(s.library.db(), s.reply,
                                                               QString("1"), "10", kReplyItems));
    });
}

void BM_UsualRefreshFloor(benchmark::State& state) {
    timeRefresh(state, "floor/", [](StoredLibrary& s) { insertPlain(s.library.db(), s.plain); });
}

BENCHMARK(BM_UsualRefresh)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsualRefreshFloor)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshMerge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeParsed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseReply)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Prints the usual table, then each merge against its baseline: the median
// when repetitions were asked for, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0, cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((median || single) && run.iterations > 0)
                times[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }
    std::map<std::string, Times> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each part against the floor that does the same work.
    const auto ratio = [&](const char* size, const char* part, const char* oursName,
                           const char* floorName) {
        const auto ours = reporter.times.find(std::string(oursName) + "/" + size);
        const auto floor = reporter.times.find(std::string(floorName) + "/" + size);
        if (ours == reporter.times.end() || floor == reporter.times.end() ||
            floor->second.real <= 0 || floor->second.cpu <= 0)
            return;
        const auto& o = ours->second;
        const auto& f = floor->second;
        std::printf("%s items, %s: ours %.2f ms (cpu %.2f), floor %.2f ms (cpu %.2f), "
                    "ratio %.2f (cpu %.2f; aim: at most 3)\n",
                    size, part, o.real, o.cpu, f.real, f.cpu, o.real / f.real, o.cpu / f.cpu);
    };
    for (const char* size : {"1000", "10000"}) {
        ratio(size, "parsing the reply", "BM_ParseReply", "BM_BaselineParse");
        ratio(size, "the database", "BM_MergeParsed", "BM_BaselineInsert");
        ratio(size, "both", "BM_RefreshMerge", "BM_BaselineRefresh");
    }
    for (const char* size : {"10000", "100000"})
        BenchFigures::printRatio(std::string("usual refresh (200 items, 190 stored) into ") + size +
                                     " items",
                                 g_refresh[std::string("ours/") + size],
                                 g_refresh[std::string("floor/") + size], "ms", "at most 3");
    benchmark::Shutdown();
    return 0;
}
