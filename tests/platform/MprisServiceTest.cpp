#include "platform/MprisService.h"
#include "platform/MprisPlayerAdaptor.h"

#include "PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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

} // namespace

TEST(MprisServiceTest, ControlsBecomeRemoteControlSubtypes) {
    MprisService service{QDBusConnection(QString())}; // no bus
    Received received;
    received.attach(service);
    auto* player = service.findChild<MprisPlayerAdaptor*>();
    ASSERT_NE(player, nullptr);
    player->Play();
    player->Pause();
    player->Stop();
    player->PlayPause();
    player->Next();
    player->Previous();
    player->Seek(-5'000'000);
    EXPECT_EQ(received.subtypes, (QList<int>{100, 101, 102, 103, 104, 105}));
}

TEST(MprisServiceTest, WithoutABusNothingFails) {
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
        service.deliver(RemoteControlEvent::TogglePlayPause);
    }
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
    service.setPlaying(true);

    // The service answers on this same thread: never block on a call.
    auto send = [&bus](const QString& interface, const QString& method,
                       const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            MprisService::kServiceName, MprisService::kObjectPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus.client().asyncCall(message);
        if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 5000))
            return QDBusMessage();
        return pending.reply();
    };
    for (const char* method : {"PlayPause", "Next", "Previous"})
        EXPECT_EQ(send(MprisService::kPlayerInterface, method).type(), QDBusMessage::ReplyMessage)
            << method;
    EXPECT_EQ(received.subtypes, (QList<int>{103, 104, 105}));

    const QDBusMessage status =
        send("org.freedesktop.DBus.Properties", "Get",
             {QString(MprisService::kPlayerInterface), QString("PlaybackStatus")});
    ASSERT_EQ(status.arguments().size(), 1);
    EXPECT_EQ(status.arguments()[0].value<QDBusVariant>().variant().toString(), "Playing");

    service.unregisterService();
    EXPECT_FALSE(bus.client().interface()->isServiceRegistered(MprisService::kServiceName));
}
