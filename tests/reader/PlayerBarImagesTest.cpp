/*
 * Checks the player bar's images in two ways. The first test records every image name the
 * controller's state lists while the buttons are pressed through their states. It then requires a
 * fixed set of state images among those names, and checks that every recorded name, each button's
 * first image and two extra names exist. The second test builds a bar widget and checks that each
 * button has an icon as tall as the button and no text.
 */
#include "PlayerBarFixture.h"

#include "platform/ImageButton.h"
#include "platform/Images.h"
#include "reader/PlayerBar.h"
#include "reader/PlayerBarLayout.h"

#include <QSet>

namespace {

class PlayerBarImagesTest : public PlayerBarFixture {
protected:
    // Adds each image name of the controller's current state to seen; as a set, it keeps a name
    // met many times only once.
    void remember() {
        for (const QString& image : controller->state().images)
            seen.insert(image);
    }
    QSet<QString> seen;
};

} // namespace

// Drives every button through its states and checks that each image the
// bar shows on the way is one the application has.
TEST_F(PlayerBarImagesTest, EveryImageTheBarShowsExists) {
    // Connected before any press so every state change is recorded; the remember() call just after
    // catches the images shown before any change.
    QObject::connect(controller.get(), &PlayerBarController::stateChanged, [this] { remember(); });
    remember();
    pageTime = 10;
    // Two presses take play through both its play and pause images.
    controller->playButtonPressed();
    controller->playButtonPressed();
    // Each round sets and clears the loop points, favorite and translate, so each toggle's on and
    // off images are reached.
    for (int i = 0; i < 2; ++i) {
        controller->startLoopButtonPressed();
        controller->endLoopButtonPressed();
        controller->endLoopButtonPressed();
        controller->startLoopButtonPressed();
        controller->favoriteButtonPressed();
        controller->translateButtonPressed();
    }
    // Six presses step replay through its repeat counts and back, so replay and replayX are both
    // seen.
    for (int i = 0; i < 6; ++i)
        controller->replayButtonPressed();

    const QSet<QString> states{"play",
                               "pause",
                               "startLoop",
                               "startLoopEnable",
                               "endLoop",
                               "endLoopEnable",
                               "replay",
                               "replayX",
                               "playerFavorite",
                               "playerFavoriteEnable",
                               "translateChinese",
                               "btnTranslate",
                               "btnNoTranslation"};
    for (const QString& image : states)
        EXPECT_TRUE(seen.contains(image)) << "not reached: " << image.toStdString();
    // Adds the first image of every layout button and two names the presses above do not bring
    // into the state.
    for (const QString& id : PlayerBarLayout::buttonIds())
        seen.insert(PlayerBarLayout::firstImage(id));
    seen << "playerSetting"
         << "skipPause";
    for (const QString& image : seen)
        EXPECT_TRUE(Images::exists(image)) << image.toStdString();
}

TEST_F(PlayerBarImagesTest, EveryButtonShowsItsImageFillingTheButton) {
    PlayerBar bar;
    bar.resize(448, 80);
    bar.connectTo(*controller);
    // setting is not among buttonIds, so it is appended to be checked with them.
    for (const QString& id : PlayerBarLayout::buttonIds() + QStringList{"setting"}) {
        ImageButton* button = bar.button(id);
        ASSERT_NE(button, nullptr) << id.toStdString();
        EXPECT_FALSE(button->icon().isNull()) << id.toStdString();
        EXPECT_TRUE(button->text().isEmpty()) << id.toStdString();
        // The icon's height equals the button's height, so the image fills the button from top to
        // bottom.
        EXPECT_EQ(button->iconSize().height(), button->height()) << id.toStdString();
    }
}
