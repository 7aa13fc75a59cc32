/*
 * Checks how ArticleAudioAddress::forAudio rewrites an audio address. An address with exactly one
 * underscore keeps everything up to that underscore, and the rest is replaced by two numbers from
 * the given random source, written back to back, followed by ".mp3". Any other address comes back
 * unchanged and draws nothing.
 */
#include "reader/ArticleAudioAddress.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Hands out the given numbers in turn and counts the draws.
struct ScriptedRandom {
    std::vector<quint32> numbers;
    size_t draws = 0;
    ArticleAudioAddress::RandomSource source() {
        // The index wraps around the list, so a caller may draw more numbers than are scripted.
        // The lambda holds this object's pointer, so the ScriptedRandom must outlive every call to
        // the source.
        return [this] { return numbers.at(draws++ % numbers.size()); };
    }
};

} // namespace

TEST(ArticleAudioAddress, OneUnderscoreGetsTwoFreshNumbersAndTheRestIsDropped) {
    struct Case {
        const char* audio;
        const char* expected;
        size_t draws;
    };
    // With draws 123 then 45 the suffix is "12345", so "a_64k.mp3" becomes "a_12345.mp3". No
    // underscore or two underscores leave the text as it is, with zero draws.
    const Case cases[] = {
        {"http://s/media/2024/a_64k.mp3", "http://s/media/2024/a_12345.mp3", 2},
        {"http://s/media/a_", "http://s/media/a_12345.mp3", 2},
        {"_x", "_12345.mp3", 2},
        {"http://s/media/2024/a.mp3", "http://s/media/2024/a.mp3", 0},
        {"http://s/media/a_b_c.mp3", "http://s/media/a_b_c.mp3", 0},
        {"__", "__", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        ScriptedRandom random{{123, 45}};
        EXPECT_EQ(ArticleAudioAddress::forAudio(c.audio, random.source()), c.expected) << c.audio;
        EXPECT_EQ(random.draws, c.draws) << c.audio;
    }
}

TEST(ArticleAudioAddress, NumbersAreWrittenUnsignedAndDrawnAnewForEachPlayer) {
    // 4294967295 and 0 give "42949672950". 2147483648 would print negative if taken as signed, so
    // "21474836481" shows that the numbers stay unsigned and that the second call draws its own
    // pair.
    ScriptedRandom random{{std::numeric_limits<quint32>::max(), 0, 2147483648u, 1}};
    const QString audio = "http://s/r_1.mp3";
    EXPECT_EQ(ArticleAudioAddress::forAudio(audio, random.source()), "http://s/r_42949672950.mp3");
    EXPECT_EQ(ArticleAudioAddress::forAudio(audio, random.source()), "http://s/r_21474836481.mp3");
}

TEST(ArticleAudioAddress, TheSystemSourceVaries) {
    const ArticleAudioAddress::RandomSource random = ArticleAudioAddress::systemRandom();
    const QString first = ArticleAudioAddress::forAudio("a_b", random);
    bool differs = false;
    // Up to five more tries, so that one chance repeat from the system source does not fail the
    // test.
    for (int i = 0; i < 5 && !differs; ++i)
        differs = ArticleAudioAddress::forAudio("a_b", random) != first;
    EXPECT_TRUE(differs);
    EXPECT_TRUE(first.startsWith("a_") && first.endsWith(".mp3"));
}
