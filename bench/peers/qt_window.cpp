// The start-up benchmark's peer: the least a Qt program with a main window pays to show its
// first frame, in a binary of its own that links Qt Widgets only.
//   qt_window [--empty] [--size WxH]   a main window with one menu and one label, or an empty
//                                      one, at its own size or the one given
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    // A real display when there is one (xvfb-run), else offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bool empty = false;
    int width = 0, height = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--empty") == 0) empty = true;
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    QApplication app(argc, argv);
    QMainWindow window;
    if (!empty) {
        window.menuBar()->addMenu("&File");
        window.setCentralWidget(new QLabel("Main HOG file: (not loaded)"));
    }
    if (width > 0 && height > 0) window.resize(width, height);
    window.show();
    QApplication::processEvents();
    window.grab();  // the first frame is painted
    std::_Exit(0);
}
