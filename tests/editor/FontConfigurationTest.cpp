// The font configuration read ahead, as the program's main() starts: on its own thread while the
// application is made, waited for by the main window before its first text.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>

#include "FontConfiguration.h"

using namespace yaxui;

class FontConfigurationTest : public QObject {
    Q_OBJECT
private slots:
    void textIsMeasuredWithTheConfigurationReadOnTheOtherThread() {
        waitForFontConfiguration();
        waitForFontConfiguration();  // once waited for, at once
        QVERIFY(QFontDatabase::families().contains("DejaVu Sans"));
        QLabel label("Loading...");
        QFont bold = label.font();
        bold.setBold(true);
        label.setFont(bold);
        QVERIFY(label.sizeHint().width() > 20);
    }

    void oneNoOneWaitedForIsWaitedForWhenItGoes() {
        { const FontConfigurationAhead unwaited; }
        {
            const FontConfigurationAhead waited;
            waitForFontConfiguration();
        }
        waitForFontConfiguration();
    }
};

int main(int argc, char** argv) {
    const FontConfigurationAhead fonts;
    QApplication app(argc, argv);
    FontConfigurationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FontConfigurationTest.moc"
