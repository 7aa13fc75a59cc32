#pragma once

#include <QString>

// A title shown as a button's text. Qt reads "&" in button texts as the mark
// of a keyboard shortcut ("Health & Lifestyle" would show "Health _Lifestyle"
// and take Alt+L), so every "&" of a title is doubled to show as itself.
// Accessible names take the title as it is.
namespace ButtonText {

QString escaped(const QString& title);

} // namespace ButtonText
