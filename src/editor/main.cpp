// The program entry of the editor: the application title, the --ini option, the main window.
#include <QApplication>
#include <QCommandLineParser>

#include "DescMain.h"
#include "DialogReporter.h"
#include "LiveTempFiles.h"

int main(int argc, char* argv[]) {
    // A save cut short by SIGINT, SIGTERM or SIGHUP leaves no temporary file behind.
    yax::installTempFileCleanup();
    QApplication app(argc, argv);
    QApplication::setApplicationName("yax");
    QApplication::setApplicationDisplayName("YAX");
    QApplication::setApplicationVersion("1.0");
    QApplication::setWindowIcon(QIcon(":/yax/icon.png"));

    QCommandLineParser parser;
    parser.setApplicationDescription("Editor for the data files of the game Descent.");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption iniOption(
        "ini", "Read and write the settings file PATH instead of the user's yax.ini.", "PATH");
    parser.addOption(iniOption);
    parser.process(app);

    yaxui::DialogReporter reporter;
    StartOptions options;
    options.iniPath = parser.value(iniOption);
    TMainForm form(options);
    form.show();
    return app.exec();
}
