/*
 * Builds a page whose only content is the title, centred vertically between two equal stretches.
 */
#include "core/PlaceholderViewController.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderViewController::PlaceholderViewController(const QString& title, QObject* parent)
    : ViewController(parent) {
    setTitle(title);
}

QWidget* PlaceholderViewController::loadView() {
    auto* view = new QWidget;
    view->setAutoFillBackground(true);
    view->setAccessibleName(title());
    // Kept so contentLayout() can reach the column; widgets added after loadView land below the
    // lower stretch.
    m_layout = new QVBoxLayout(view);
    m_layout->addStretch(1);
    auto* label = new QLabel(title(), view);
    // Plain text, so a title containing markup shows as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(title());
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    label->setFont(font);
    m_layout->addWidget(label);
    m_layout->addStretch(1);
    return view;
}
