// The floor for start-up: a minimal Qt window with a status bar, nothing of ours in it.
#include "firstpaint.h"

#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.statusBar();
    window.resize(523, 204);
    new TFirstPaint(&window);
    window.show();
    return application.exec();
}
