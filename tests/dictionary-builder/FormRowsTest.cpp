// Rows for the word forms the lookup's rules would misread, on small fixtures.
#include "FormRows.h"

#include <gtest/gtest.h>

namespace {

// Builds a row with an empty phonetic, the given translation lines and an empty last field, so
// each fixture states only its lines.
HeadwordRow row(const QStringList& lines) {
    return HeadwordRow{"", lines, {}};
}

} // namespace

TEST(FormRows, FormsTheLookupWouldMisreadGetTheirLemmasRow) {
    // Beside each lemma sits a shorter word the lookup could strip a form to, such as "us" for
    // "using" and "tel" for "telling", and some forms already have rows of their own.
    HeadwordRows rows;
    rows.insert("use", row({"n. 使用", "v. 使用, 利用"}));
    rows.insert("us", row({"pron. 我们"}));
    rows.insert("tell", row({"v. 告诉"}));
    rows.insert("tel", row({"n. 电话"}));
    rows.insert("telling", row({"adj. 有效的"}));
    rows.insert("base", row({"n. 基础", "v. 以…为基础"}));
    rows.insert("white", row({"adj. 白色的", "n. 白人"}));
    rows.insert("stop", row({"v. 停止", "n. 车站"}));
    rows.insert("lead", row({"v. 领导"}));
    rows.insert("ledger", row({"n. 分类账"}));
    rows.insert("distinguish", row({"v. 区别"}));
    rows.insert("distinguished", row({"adj. 著名的"}));
    rows.insert("interest", row({"n. 兴趣", "v. 使感兴趣"}));
    rows.insert("interested", row({"adj. 感兴趣的"}));
    // Each Form names the form, its lemma and its parts of speech; only the three forms that
    // already hold rows of their own carry the two trailing numbers.
    const QList<FormRows::Form> forms{
        {"using", "use", {"v."}},
        {"telling", "tell", {"v."}, 10000, 100},
        {"based", "base", {"v."}},
        {"whites", "white", {"v.", "n."}},
        {"stopped", "stop", {"v."}},
        {"led", "lead", {"v."}},
        {"distinguished", "distinguish", {"v."}, 5500, 3200},
        {"interested", "interest", {"v."}, 1300, 400},
        {"ran", "run", {"v."}}, // no row of its lemma
    };
    QSet<QString> own;
    // The callback is true only for "interested"; apply still puts "distinguished", with 5500 and
    // 3200, into own without the callback's help.
    const int added = FormRows::apply(
        &rows, forms, [](const QString& form, const QString&) { return form == "interested"; },
        &own);
    // Each case gives the first translation line the form's row must open with after apply.
    const std::pair<const char*, const char*> cases[] = {
        {"using", "v. 使用, 利用"},       // not "us"
        {"telling", "v. 告诉"},           // not "tel" nor its own adjective first
        {"based", "v. 以…为基础"},        // the verb, not the noun "base"
        {"whites", "n. 白人"},            // the noun, not the adjective
        {"distinguished", "adj. 著名的"}, // as common as its lemma: its own
        {"interested", "adj. 感兴趣的"},  // WordNet's own word
    };
    for (const auto& [form, first] : cases) {
        SCOPED_TRACE(form);
        ASSERT_TRUE(rows.contains(form));
        EXPECT_EQ(rows.value(form).translations.first(), QString::fromUtf8(first));
    }
    // Telling's own adjective is kept, as the line after its lemma's verb.
    EXPECT_EQ(rows.value("telling").translations.value(1), QString::fromUtf8("adj. 有效的"));
    // The lookup reaches these already as they should read.
    EXPECT_FALSE(rows.contains("stopped"));
    // "ran" gets nothing because the fixture has no "run" row.
    EXPECT_FALSE(rows.contains("ran"));
    EXPECT_EQ(own, (QSet<QString>{"distinguished", "interested"}));
    // Of the nine forms apply counts five; "stopped" and "ran" are among those it leaves without a
    // row.
    EXPECT_EQ(added, 5);
}

TEST(FormRows, ReadsFormsFromEcdictAndFindsAdjectivesOfAdverbs) {
    QString error;
    const auto ecdict = Ecdict::parse(
        "word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange\n"
        "run,,,v. 跑,,5,1,,200,200,p:ran/i:running/3:runs/s:runs\n"
        "runs,,,n. 腹泻,,,,,0,0,0:run/1:s3\n"
        "close,,,a. 近的,,5,1,,300,300,r:closer/t:closest\n",
        &error);
    ASSERT_TRUE(ecdict) << error.toStdString();
    // The exchange column gives six entries, run's p:ran, i:running, 3:runs and s:runs and close's
    // r:closer and t:closest, but "runs" comes twice and becomes one form with both parts of
    // speech, so five forms come out.
    const QList<FormRows::Form> forms = FormRows::fromEcdict(*ecdict);
    QHash<QString, QStringList> byForm;
    for (const FormRows::Form& form : forms) {
        // No form comes back equal to its own lemma.
        EXPECT_NE(form.lemma, form.form);
        byForm.insert(form.form, form.partsOfSpeech);
    }
    EXPECT_EQ(byForm.value("ran"), QStringList{"v."});
    EXPECT_EQ(byForm.value("runs"), (QStringList{"v.", "n."}));
    EXPECT_EQ(byForm.value("closer"), QStringList{"adj."});
    EXPECT_EQ(forms.size(), 5);

    HeadwordRows rows;
    rows.insert("notable", row({"adj. 显著的"}));
    rows.insert("happy", row({"adj. 快乐的"}));
    rows.insert("basic", row({"adj. 基本的"}));
    rows.insert("possible", row({"adj. 可能的"}));
    rows.insert("full", row({"adj. 满的"}));
    rows.insert("true", row({"adj. 真的"}));
    rows.insert("on", row({"prep. 在…上"}));
    // Each adverb is paired with the adjective row it must reach: "-bly" to "-ble", "-ily" to
    // "-y", "-ally" to "-ic", "-lly" to "-ll", "-uly" to "-ue"; "only" and "fly" reach nothing,
    // since "on" has only a prep. row and "f" has none.
    const std::pair<const char*, const char*> adverbs[] = {
        {"notably", "notable"}, {"happily", "happy"},
        {"basically", "basic"}, {"possibly", "possible"},
        {"fully", "full"},      {"truly", "true"},
        {"only", ""},           {"fly", ""},
    };
    for (const auto& [adverb, adjective] : adverbs)
        EXPECT_EQ(FormRows::adjectiveOfAdverb(adverb, rows), adjective) << adverb;
}
