// The start-up benchmark's floor: a bare Qt Widgets window that shows a list
// of 40 text rows, as the home screen does, and links nothing but Qt Widgets.
// It marks its first painted rows with the application's own StartupMark, so
// both are timed the same way.

#include "app/StartupMark.h"

#include <QApplication>
#include <QListView>
#include <QStringListModel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows << QString("A news story about the world, number %1").arg(i);
    QStringListModel model(rows);
    StartupMark::installFromEnvironment();
    QListView list;
    list.setModel(&model);
    list.resize(1024, 768);
    list.show();
    return QApplication::exec();
}
