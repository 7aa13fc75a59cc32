/*
 * Checks that ListClient takes its content address, site list, request counter and queues from the
 * ContentServices it is handed, not from the shared GlobalVariables. RecordingServices lends only
 * the shared network and records site switches and counter moves. fetchChannels starts one channel
 * download and waits on the event loop until the callback fires, then returns whatever list
 * arrived.
 */
#include "core/ListClient.h"
#include "ContentServerFixture.h"
#include "core/ContentServices.h"
#include "core/OperationQueue.h"

namespace {

// Services of the test's own: the shared state lends only its network; the
// sites, the cache folder and the counter are the test's.
class RecordingServices : public ContentServices {
public:
    explicit RecordingServices(GlobalVariables& g) : gVars(g) {}

    ContentNetwork& network() override { return *ContentNetwork::of(&gVars); }
    QString contentAddress() const override { return address; }
    QStringList sites() const override { return siteList; }
    void switchToSite(const QString& site) override { switched << site; }
    QString cacheFolder() const override { return QString(); }
    void raiseRequestCounter() override { ++counter; }
    // Lowers by an amount, so the tests' final check of 0 holds only if the client's lowers add up
    // to exactly its raises.
    void lowerRequestCounter(qint64 by) override { counter -= by; }
    // Both queue getters return a reference to the same pointer, so list and media work of this
    // client share one queue.
    QPointer<OperationQueue>& listQueue() override { return queue; }
    QPointer<OperationQueue>& mediaQueue() override { return queue; }

    GlobalVariables& gVars;
    QString address;
    QStringList siteList;
    QStringList switched;
    qint64 counter = 0;
    QPointer<OperationQueue> queue;
};

class ListClientTest : public ContentServerTest {
protected:
    std::optional<QVariantList> fetchChannels(ListClient& client) {
        bool done = false;
        std::optional<QVariantList> list;
        client.jsonDownloadChannels("t", "channels.php?publisher=VOASE", nullptr,
                                    [&](const std::optional<QVariantList>& l, const QVariant&) {
                                        list = l;
                                        done = true;
                                    });
        // If waitFor times out, list is still empty and nullopt comes back, the same as a failed
        // download; this EXPECT is what tells the two apart.
        EXPECT_TRUE(waitFor([&] { return done; }));
        return list;
    }
};

} // namespace

TEST_F(ListClientTest, AsksTheSiteItIsHandedAndKeepsItsCounter) {
    RecordingServices services(*g);
    services.address = secondSite + "/quillory";
    ListClient client(services);
    const std::optional<QVariantList> list = fetchChannels(client);
    ASSERT_TRUE(list.has_value());
    EXPECT_FALSE(list->isEmpty());
    // The request goes to the server named in services.address, and the main server, which the
    // shared state points at, gets none.
    EXPECT_EQ(secondServer->requestCount("/quillory/channels.php"), 1);
    EXPECT_EQ(mainServer->requestCount("/quillory/channels.php"), 0);
    EXPECT_EQ(services.counter, 0);
    EXPECT_EQ(g->counters().downloadCounter, 0) << "the shared state's counter is not the client's";
    EXPECT_TRUE(services.switched.isEmpty());
}

TEST_F(ListClientTest, ATransportFailureSwitchesTheHandedSites) {
    RecordingServices services(*g);
    // With the second server stopped the request fails in transport, which is what makes the
    // client switch sites.
    secondServer->stop();
    services.address = secondSite + "/quillory";
    services.siteList = {mainSite, secondSite};
    ListClient client(services);
    EXPECT_FALSE(fetchChannels(client).has_value());
    // Exactly one switch happens, and it goes to mainSite, passing over the failing secondSite.
    EXPECT_EQ(services.switched, QStringList{mainSite});
    EXPECT_EQ(services.counter, 0);
    EXPECT_EQ(g->sites().alternativeSites.first(), mainSite) << "the shared state's sites stay";
}
