// The start-up benchmark's peer: the least a Qt program with a main window pays to show its
// first frame, in a binary of its own that links Qt Widgets only.
//   qt_window [--empty]   a main window with one menu and one label, or an empty one
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    // A real display when there is one (xvfb-run), else offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool empty = argc > 1 && std::strcmp(argv[1], "--empty") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    if (!empty) {
        window.menuBar()->addMenu("&File");
        window.setCentralWidget(new QLabel("Main HOG file: (not loaded)"));
    }
    window.show();
    QApplication::processEvents();
    window.grab();  // the first frame is painted
    std::_Exit(0);
}
