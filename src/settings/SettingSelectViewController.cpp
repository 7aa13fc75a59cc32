/*
 * Fills one row of the pick-one list: the text from the options and their titles, a preview face
 * for the font and size lists, the check mark, the alternating shade and a height that fits the
 * font.
 */
#include "settings/SettingSelectViewController.h"

#include "core/ArticleFont.h"
#include "core/GlobalVariables.h"
#include "platform/Localization.h"
#include "settings/SettingOptions.h"

#include <QListWidgetItem>

namespace {

constexpr int kRowHeight = 44;
constexpr int kLargestExample = 120;

} // namespace

void SettingSelectViewController::fillRow(QListWidgetItem* row, int number, bool checked) {
    QString text = SettingOptions::rowText(options(), optionsTitle(), number);
    QFont font = row->font();
    const QString key = settingItem().key;
    // The previews draw the face the article page gets.
    if (key == "font") {
        font = ArticleFont::font(ArticleFont::faceFor(options().at(number)), 18);
    } else if (key == "fontSize") {
        text += " Example";
        const QString family =
            gVars.getSettingItemValue("general", "font", QString(), SettingType::Text).toString();
        if (!family.isEmpty())
            font = ArticleFont::font(ArticleFont::faceFor(family));
        const int size = options().at(number).toInt();
        // Sizes outside 1 to 120, and options that are not numbers (toInt gives 0), keep the
        // default size.
        if (size > 0 && size <= kLargestExample)
            font.setPixelSize(size);
    }
    row->setText(text);
    row->setFont(font);
    row->setData(Qt::AccessibleTextRole, text);
    row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const float grey = number % 2 ? 0.9f : 1.0f;
    row->setBackground(QColor::fromRgbF(grey, grey, grey));
    row->setForeground(Qt::black);
    // At least 44 high, more for big previews: a font 60 high gives a row 76 high.
    row->setSizeHint(QSize(0, std::max(kRowHeight, QFontMetrics(font).height() + 16)));
}
