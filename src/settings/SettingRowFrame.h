#pragma once

#include "platform/DeviceInfo.h"

#include <QColor>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

// The common frame of the settings rows: a bold title over a grey detail
// line (one line when there is no detail), indented 60 on a tablet and 20
// on a phone, with room on the right for the row's switch or button.
class SettingRowFrame {
public:
    static int leftEdge(DeviceIdiom idiom) { return idiom == DeviceIdiom::Tablet ? 60 : 20; }

    // Makes the two labels (plain text) and the row layout in `row`; the
    // caller adds its control to the returned layout.
    static QHBoxLayout* build(QWidget* row, DeviceIdiom idiom, int height, QLabel** title,
                              QLabel** detail);

    // Odd rows grey `shade`, even rows white.
    static void setShade(QWidget* row, int rowNumber, double shade);
};
