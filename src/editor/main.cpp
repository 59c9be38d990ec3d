// The program entry of the editor: the command line (read before any window, so that --help
// and --version work without a display), the application's name and icon, the main window.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "DescMain.h"
#include "DialogReporter.h"
#include "FontConfiguration.h"
#include "Help.h"
#include "Resources.h"

int main(int argc, char* argv[]) {
    // Only the name: a display name would be added to every window's caption.
    QCoreApplication::setApplicationName("yax");
    QCoreApplication::setApplicationVersion("1.0");

    QCommandLineParser parser;
    parser.setApplicationDescription("Editor for the data files of the game Descent.");
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    QCommandLineOption iniOption(
        "ini", "Read and write the settings file PATH instead of the user's yax.ini.", "PATH");
    parser.addOption(iniOption);
    parser.addPositionalArgument(
        "files", "HOG files and PIG patch files (.yax) to open, or a main PIG file (.pig) to load.",
        "[files...]");
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // Qt's own options (-platform, -display and so on) are for QApplication below.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(helpOption) || arguments.contains("--help-all")) {
        std::fputs(qPrintable(parser.helpText().replace("<executable_name>", "yax")), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("yax %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }

    // Read while the application and the main window are made; the splash's text waits for it.
    const yaxui::FontConfigurationAhead fonts;
    QApplication app(argc, argv);
    QApplication::setWindowIcon(yaxui::programIcon());
    // Qt has taken its own options out of the arguments by now.
    if (!parser.parse(QApplication::arguments()) && !parsed) {
        std::fprintf(stderr, "yax: %s\n", qPrintable(parser.errorText()));
        return 2;
    }

    yaxui::DialogReporter reporter;
    StartOptions options;
    options.iniPath = parser.value(iniOption);
    for (const QString& file : parser.positionalArguments())
        options.files << QFileInfo(file).absoluteFilePath();
    TMainForm form(options);
    form.show();
    return app.exec();
}
