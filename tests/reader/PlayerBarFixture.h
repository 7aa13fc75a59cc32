/*
 * The shared base for the player bar control tests. SetUp makes the controller and wires every
 * hook to record into scripts or hooksCalled, or to answer from the fixture's fields, then shows
 * an article page. createPlayer builds a FakeArticlePlayer that shares the fixture's log and
 * copies duration, localRecording, buffering and pauseAnswer when it is made, so a test must
 * change those before the player is created. last and current() give the test direct access to
 * that player.
 */
#pragma once

#include "FakeArticlePlayer.h"
#include "reader/PlayerBarController.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// A started shared state on a manual clock, a controller with recording
// hooks and fake players, and an article page already shown.
class PlayerBarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        gVars = &env.startGlobals();
        controller = std::make_unique<PlayerBarController>(*gVars);
        auto& h = controller->hooks;
        h.createPlayer = [this]() -> std::unique_ptr<ArticlePlayer> {
            auto player = std::make_unique<FakeArticlePlayer>(log, duration, localRecording);
            player->buffering = buffering;
            player->pauseAnswer = pauseAnswer;
            last = player.get();
            return player;
        };
        h.runScript = [this](const QString& script) { scripts << script; };
        // The page time answered here is whatever the test put in pageTime.
        h.pageCurrentTime = [this] { return pageTime; };
        h.setForceGoto = [this] { hooksCalled << "setForceGoto"; };
        h.stopRadioPlayer = [this] { hooksCalled << "stopRadioPlayer"; };
        h.jumpToNextArticle = [this] {
            hooksCalled << "jumpToNextArticle";
            // The answer is true only while nextArticles is positive, and each true answer uses
            // one up. From 2 it answers true, true and then false.
            return nextArticles > 0 && nextArticles-- > 0;
        };
        h.playNextArticle = [this] {
            hooksCalled << "playNextArticle";
            // playNextArticle also needs autoPlayNext, and it records the call even when it
            // answers false.
            return autoPlayNext && nextArticles > 0 && nextArticles-- > 0;
        };
        h.storeFavorite = [this](bool on) { hooksCalled << QString("storeFavorite %1").arg(on); };
        h.openSettings = [this] { hooksCalled << "openSettings"; };
        h.playVideo = [this] { hooksCalled << "playVideo"; };
        h.beginEvent = [this](const QString& e) { hooksCalled << "begin " + e; };
        h.endEvent = [this](const QString& e) { hooksCalled << "end " + e; };
        h.showHudText = [this](const QString& text, int seconds) {
            hooksCalled << QString("hud %1 %2").arg(text).arg(seconds);
        };
        controller->setGuid("guid-1");
        controller->viewWillAppear();
        controller->resetForNewArticle(true);
    }

    // The player now current, when it is a fake of this fixture.
    FakeArticlePlayer* current() const {
        // The cast holds only while the controller's player came from this fixture's createPlayer
        // hook.
        return static_cast<FakeArticlePlayer*>(controller->player());
    }
    QString play() const { return controller->image("play"); }
    // Deletes dropped players, as the event loop does.
    void settle() { QCoreApplication::sendPostedEvents(); }

    TestEnvironment env;
    GlobalVariables* gVars = nullptr;
    std::unique_ptr<PlayerBarController> controller;
    std::shared_ptr<FakeArticlePlayer::Log> log = std::make_shared<FakeArticlePlayer::Log>();
    FakeArticlePlayer* last = nullptr;
    // The default length of 100 s is what the position and slider expectations are worked out
    // from.
    float duration = 100;
    bool localRecording = true;
    bool buffering = false;
    qint64 pauseAnswer = 0;
    float pageTime = 0;
    int nextArticles = 0;
    bool autoPlayNext = false;
    QStringList scripts;
    QStringList hooksCalled;
};
