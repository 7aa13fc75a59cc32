/*
 * Tests the MPRIS bridge. Player adaptor calls become RemoteControl events whose subtypes reach a
 * receiver callback, and an unreachable bus makes registration fail without anything else failing.
 * Delivery ends once the receiver object is destroyed. Over a private dbus-daemon, the service
 * registers its name, answers player methods and property reads, and publishes metadata and
 * position. It clamps relative seeks and moves only on accepted seeks. Received records the
 * subtypes, and call() sends each bus request without blocking this thread.
 */
#include "platform/MprisService.h"
#include "platform/MprisPlayerAdaptor.h"

#include "support/PrivateBus.h"
#include "support/WaitFor.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The receiver object is a member, so the callback, which captures this, is tied to an object that
// lives exactly as long as the recording list. Every event is also checked to be of the
// RemoteControl type.
struct Received {
    QObject receiver;
    QList<int> subtypes;
    void attach(MprisService& service) {
        service.setReceiver(&receiver, [this](const RemoteControlEvent& event) {
            EXPECT_EQ(event.type, RemoteControlEvent::Type::RemoteControl);
            subtypes << event.subtype;
        });
    }
};

// A call to the service, answered on this same thread: never block on it.
QDBusMessage call(PrivateBus& bus, const QString& interface, const QString& method,
                  const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        MprisService::kServiceName, MprisService::kObjectPath, interface, method);
    message.setArguments(arguments);
    // qWaitFor spins the event loop, which lets the service on this same thread read and answer
    // the call. On timeout, a default QDBusMessage is returned, whose type is InvalidMessage, so a
    // type check fails instead of hanging.
    QDBusPendingCall pending = bus.client().asyncCall(message);
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, kPatientWaitMs))
        return QDBusMessage();
    return pending.reply();
}

} // namespace

TEST(MprisServiceTest, ControlsBecomeRemoteControlSubtypes) {
    MprisService service{QDBusConnection(QString())}; // no bus
    Received received;
    received.attach(service);
    // The player adaptor is a child of the service and is found by type.
    auto* player = service.findChild<MprisPlayerAdaptor*>();
    ASSERT_NE(player, nullptr);
    player->Play();
    player->Pause();
    player->Stop();
    player->PlayPause();
    player->Next();
    player->Previous();
    // Seek adds no entry to the list. The six expected subtypes come from the six calls before it:
    // Play 100, Pause 101, Stop 102, PlayPause 103, Next 104, Previous 105.
    player->Seek(-5'000'000);
    EXPECT_EQ(received.subtypes, (QList<int>{100, 101, 102, 103, 104, 105}));
}

TEST(MprisServiceTest, WithoutABusNothingFails) {
    // The socket path does not exist, so the named connection is not connected. Registration
    // reports failure, while the status update and unregistering are expected to return quietly.
    MprisService service(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nobus"));
    EXPECT_FALSE(service.registerService());
    EXPECT_FALSE(service.isRegistered());
    service.setPlaying(true);
    service.unregisterService();
    QDBusConnection::disconnectFromBus("nobus");
}

TEST(MprisServiceTest, EventsStopWhenTheReceiverIsGone) {
    MprisService service{QDBusConnection(QString())};
    QList<int> subtypes;
    {
        QObject receiver;
        service.setReceiver(&receiver,
                            [&subtypes](const RemoteControlEvent& e) { subtypes << e.subtype; });
        // This delivery reaches the callback while the receiver object exists, giving 103.
        service.deliver(RemoteControlEvent::TogglePlayPause);
    }
    // The receiver was destroyed when the block ended, so this delivery adds nothing.
    service.deliver(RemoteControlEvent::TogglePlayPause);
    EXPECT_EQ(subtypes, QList<int>{103});
}

TEST(MprisServiceTest, MediaKeysArriveOverTheBus) {
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    MprisService service(bus.service());
    Received received;
    received.attach(service);
    ASSERT_TRUE(service.registerService());
    // Being marked as playing shows on the bus as a PlaybackStatus of "Playing".
    service.setPlaying(true);

    auto send = [&bus](const QString& interface, const QString& method,
                       const QVariantList& arguments = {}) {
        return call(bus, interface, method, arguments);
    };
    // Each method must come back as a reply, not as an error message.
    for (const char* method : {"PlayPause", "Next", "Previous"})
        EXPECT_EQ(send(MprisService::kPlayerInterface, method).type(), QDBusMessage::ReplyMessage)
            << method;
    EXPECT_EQ(received.subtypes, (QList<int>{103, 104, 105}));

    // A Properties.Get reply carries one argument, a QDBusVariant that wraps the property's value.
    const QDBusMessage status =
        send("org.freedesktop.DBus.Properties", "Get",
             {QString(MprisService::kPlayerInterface), QString("PlaybackStatus")});
    ASSERT_EQ(status.arguments().size(), 1);
    EXPECT_EQ(status.arguments()[0].value<QDBusVariant>().variant().toString(), "Playing");

    // A screen that stands stopped with its button off says so.
    service.setPlaybackStatus(MprisService::PlaybackStatus::Stopped);
    // Both flags false makes CanPlay and CanPause read false.
    service.setCanPlayAndPause(false, false);
    auto property = [&send](const QString& name) {
        const QDBusMessage reply = send("org.freedesktop.DBus.Properties", "Get",
                                        {QString(MprisService::kPlayerInterface), name});
        return reply.arguments().size() == 1 ? reply.arguments()[0].value<QDBusVariant>().variant()
                                             : QVariant();
    };
    EXPECT_EQ(property("PlaybackStatus").toString(), "Stopped");
    EXPECT_EQ(property("CanPlay"), QVariant(false));
    EXPECT_EQ(property("CanPause"), QVariant(false));
    // A receiver that takes no seeks and no track keys is offered none.
    for (const char* name : {"CanSeek", "CanGoNext", "CanGoPrevious"})
        EXPECT_EQ(property(name), QVariant(false)) << name;
    // Next and previous are set independently, so the two properties can differ.
    service.setCanGoNextAndPrevious(true, false);
    EXPECT_EQ(property("CanGoNext"), QVariant(true));
    EXPECT_EQ(property("CanGoPrevious"), QVariant(false));

    service.unregisterService();
    // After unregistering, the service's well-known name is no longer held on the bus.
    EXPECT_FALSE(bus.client().interface()->isServiceRegistered(MprisService::kServiceName));
}

// The desktop's media controls show the article and move in it: metadata,
// position and seeks read over the bus as a desktop shell reads them.
TEST(MprisServiceTest, TheTrackItsPositionAndSeeksOverTheBus) {
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    QTemporaryDir dir;
    const QString picture = dir.filePath("cover.jpg");
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
    }
    MprisService service(bus.service());
    Received received;
    received.attach(service);
    // Positions are in microseconds, so this is 30 s. The getter reads this variable, and the
    // setter records each target and stores it as the new position.
    qint64 position = 30'000'000;
    QList<qint64> seeks;
    service.setPositionHandlers([&position] { return position; },
                                [&seeks, &position](qint64 us) { seeks << (position = us); });
    service.setTrack({"guid/1 é", "Sleep and health", "VOA Special English", 185'000'000, picture});
    ASSERT_TRUE(service.registerService());

    auto send = [&bus](const QString& interface, const QString& method,
                       const QVariantList& arguments = {}) {
        return call(bus, interface, method, arguments);
    };
    auto property = [&send](const QString& name) {
        const QDBusMessage reply = send("org.freedesktop.DBus.Properties", "Get",
                                        {QString(MprisService::kPlayerInterface), name});
        return reply.arguments().size() == 1 ? reply.arguments()[0].value<QDBusVariant>().variant()
                                             : QVariant();
    };

    // Metadata arrives as a D-Bus dictionary inside the variant, so qdbus_cast turns it back into
    // a map.
    const QVariantMap metadata = qdbus_cast<QVariantMap>(property("Metadata"));
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Sleep and health");
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList{"VOA Special English"});
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 185'000'000);
    EXPECT_EQ(metadata.value("mpris:artUrl").toString(), QUrl::fromLocalFile(picture).toString());
    const QString trackId = qdbus_cast<QDBusObjectPath>(metadata.value("mpris:trackid")).path();
    EXPECT_EQ(trackId, service.trackPath());
    // QDBusObjectPath empties a string that is not a valid object path, so equality here means
    // trackId is one.
    EXPECT_TRUE(QDBusObjectPath(trackId).path() == trackId) << "a valid object path";
    EXPECT_EQ(property("Position").toLongLong(), 30'000'000);
    EXPECT_TRUE(property("CanSeek").toBool());

    QSignalSpy seeked(&service, &MprisService::seeked);
    // Seeking −5 s from 30 s goes to 25 s.
    EXPECT_EQ(send(MprisService::kPlayerInterface, "Seek", {qlonglong(-5'000'000)}).type(),
              QDBusMessage::ReplyMessage);
    // −60 s from 25 s would be −35 s, so the position is clamped to 0.
    send(MprisService::kPlayerInterface, "Seek", {qlonglong(-60'000'000)}); // before the start
    // +900 s from 0 is clamped to the 185 s length.
    send(MprisService::kPlayerInterface, "Seek", {qlonglong(900'000'000)}); // past the end
    send(MprisService::kPlayerInterface, "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(trackId)), qlonglong(42'000'000)});
    // A path other than the current track's is ignored.
    send(MprisService::kPlayerInterface, "SetPosition",
         {QVariant::fromValue(QDBusObjectPath("/org/quillory/track/other")), qlonglong(1)});
    // Unlike Seek, a SetPosition past the length is dropped, not clamped, so no fifth seek is
    // recorded.
    send(MprisService::kPlayerInterface, "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(trackId)), qlonglong(999'000'000)});
    EXPECT_EQ(seeks, (QList<qint64>{25'000'000, 0, 185'000'000, 42'000'000}));
    // seeked is emitted once for each of the four accepted moves.
    EXPECT_EQ(seeked.size(), 4);
    EXPECT_EQ(property("Position").toLongLong(), 42'000'000);

    // Without a receiver nothing moves.
    service.setReceiver(nullptr, nullptr);
    // Without a receiver, the seek handler is not called, and Position reads 0 although the local
    // variable still holds 42 s.
    send(MprisService::kPlayerInterface, "Seek", {qlonglong(1'000'000)});
    EXPECT_EQ(seeks.size(), 4);
    EXPECT_EQ(property("Position").toLongLong(), 0);
}
