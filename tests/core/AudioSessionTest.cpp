/*
 * Tests how AudioSession relays interruption begin and end events to a registered target. Each
 * call to setInterruptionCallBack replaces the previous target, so only the most recent one is
 * told. A missing handler, or a target object that has been destroyed, receives nothing. The first
 * test checks that starting the globals through TestEnvironment leaves the session active.
 */
#include "core/AudioSession.h"
#include "core/GlobalVariables.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(AudioSession, StartUpActivatesTheSession) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    EXPECT_TRUE(g.audioSession().isActive());
    g.audioSession().setActiveAudioSession(false);
    EXPECT_FALSE(g.audioSession().isActive());
}

TEST(AudioSession, RelaysToTheLastTargetOnly) {
    AudioSession session;
    std::vector<QString> log;
    // Plain QObjects serve only as targets, whose identity and lifetime the session follows.
    QObject article;
    QObject radio;
    auto registerTarget = [&](QObject& target, const QString& name) {
        session.setInterruptionCallBack(
            &target, [&log, name] { log.push_back(name + " begin"); },
            [&log, name](unsigned flags) {
                log.push_back(name + " end " + QString::number(flags));
            });
    };
    session.beginInterruption();
    session.endInterruptionWithFlags(1);
    EXPECT_TRUE(log.empty()) << "no target, no effect";

    registerTarget(radio, "radio");
    registerTarget(article, "article");
    session.beginInterruption();
    session.endInterruptionWithFlags(7);
    // Registering radio again makes it the last target, taking over from article.
    registerTarget(radio, "radio");
    session.beginInterruption();
    session.endInterruptionWithFlags(0);
    const std::vector<QString> expected{"article begin", "article end 7", "radio begin",
                                        "radio end 0"};
    EXPECT_EQ(log, expected);
}

TEST(AudioSession, ATargetWithoutAnEndHandlerOrGoneHearsNothing) {
    AudioSession session;
    int begins = 0;
    int ends = 0;
    {
        QObject target;
        session.setInterruptionCallBack(
            &target, [&] { ++begins; }, nullptr);
        session.beginInterruption();
        session.endInterruptionWithFlags(1);
        EXPECT_EQ(begins, 1);
        // Registering the same target again with no begin handler replaces both handlers, so the
        // next begin is not counted.
        session.setInterruptionCallBack(&target, nullptr, [&](unsigned) { ++ends; });
        session.beginInterruption();
        EXPECT_EQ(begins, 1);
    }
    // The target was destroyed at the end of the block, so its end handler is not called and the
    // session no longer names a target.
    session.endInterruptionWithFlags(1);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(session.interruptionTarget(), nullptr);
}
