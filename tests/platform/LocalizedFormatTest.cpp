/*
 * Checks the printf-style formatting behind localized text: each specifier takes the next argument
 * in turn, and the wrapper uses an untranslated key as its own format.
 */
#include "platform/Localization.h"

#include <gtest/gtest.h>

TEST(LocalizedFormat, FillsEachSpecifierFromItsArgument) {
    // Per the cases, a missing argument becomes empty text, "%%" becomes one percent sign, and a
    // lone trailing percent sign stays. Of "%n%s%x", only %s takes an argument; the other two stay
    // as written.
    struct Case {
        QString format;
        QVariantList args;
        QString expected;
    } cases[] = {
        {"Current version for %@ only", {"PBS News"}, "Current version for PBS News only"},
        {"%d items", {42}, "42 items"},
        {"%02d:%02d", {7, 5}, "07:05"},
        {"%.1f MB", {3.14159}, "3.1 MB"},
        {"%f", {1.5}, "1.500000"},
        {"100%% sure", {}, "100% sure"},
        {"%@ and %@", {"one"}, "one and "},
        {"%n%s%x", {"a"}, "%na%x"},
        {"trailing %", {}, "trailing %"},
        {"%ld of %lu", {3, 4}, "3 of 4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatWithArgs(c.format, c.args), c.expected) << c.format.toStdString();
}

TEST(LocalizedFormat, UntranslatedKeyIsItsOwnFormat) {
    // A key with no specifiers comes back unchanged.
    EXPECT_EQ(LocalizedFormat("Download %@ of %d", "Radio", 2), "Download Radio of 2");
    EXPECT_EQ(LocalizedFormat("Refresh completed!"), "Refresh completed!");
}
