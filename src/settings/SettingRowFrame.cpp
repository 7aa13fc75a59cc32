/*
 * Builds the shared frame of a settings row: a horizontal layout whose stretching column holds the
 * title over the detail. The layout is returned so callers can add widgets at the right.
 * setShade() gives the rows alternating backgrounds.
 */
#include "settings/SettingRowFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Both labels are handed back through title and detail, which must point to valid pointer
// variables; the labels are children of row.
QHBoxLayout* SettingRowFrame::build(QWidget* row, DeviceIdiom idiom, int height, QLabel** title,
                                    QLabel** detail) {
    row->setMinimumHeight(height);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(leftEdge(idiom), 3, 16, 3);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);

    *title = new QLabel(row);
    (*title)->setTextFormat(Qt::PlainText);
    QFont titleFont = (*title)->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    (*title)->setFont(titleFont);

    *detail = new QLabel(row);
    (*detail)->setTextFormat(Qt::PlainText);
    QFont detailFont = (*detail)->font();
    detailFont.setPixelSize(14);
    (*detail)->setFont(detailFont);
    QPalette palette = (*detail)->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    (*detail)->setPalette(palette);

    texts->addWidget(*title);
    texts->addWidget(*detail);
    layout->addLayout(texts, 1);
    return layout;
}

void SettingRowFrame::setShade(QWidget* row, int rowNumber, double shade) {
    QPalette palette = row->palette();
    // Even rows stay white and odd rows take the given grey; row 3 with shade 0.9 gets grey 0.9.
    const float grey = rowNumber % 2 ? float(shade) : 1.0f;
    palette.setColor(QPalette::Window, QColor::fromRgbF(grey, grey, grey));
    palette.setColor(QPalette::WindowText, Qt::black);
    row->setPalette(palette);
    row->setBackgroundRole(QPalette::Window);
    // Without autofill the Window colour would not be painted behind the row.
    row->setAutoFillBackground(true);
}
