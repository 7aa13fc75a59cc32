/*
 * Builds and shows the application's main window, a titled placeholder of 1024 by 768 with one
 * label, and deletes it when the delegate goes away.
 */
#include "core/AppDelegate.h"

#include "core/GlobalVariables.h"

#include <QLabel>
#include <QVBoxLayout>

AppDelegate::AppDelegate(GlobalVariables& g, QObject* parent) : QObject(parent), gVars(g) {}

// m_window is a QPointer, so it is null if the window was already destroyed, and deleting null
// does nothing.
AppDelegate::~AppDelegate() { delete m_window; }

bool AppDelegate::didFinishLaunching() {
    m_window = new QWidget;
    m_window->setWindowTitle("Quillory");
    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(new QLabel("Quillory", m_window));
    m_window->resize(1024, 768);
    m_window->show();
    return true;
}
