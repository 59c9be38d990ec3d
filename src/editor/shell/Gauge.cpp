#include "Gauge.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

namespace {
// The meter: a red bar on the button colour, edge to edge. Drawn by hand: a style sheet would
// make the program build a style of its own at start-up for a meter that shows only while a
// file is written.
class Meter : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The application's button colour, whatever the parents' palettes say.
        painter.fillRect(rect(), QGuiApplication::palette().brush(QPalette::Button));
        const qint64 steps = qint64(maximum()) - minimum();
        const qint64 done = qint64(value()) - minimum();
        if (steps <= 0 || done <= 0) return;
        const int width = int(rect().width() * (double(qMin(done, steps)) / double(steps)));
        painter.fillRect(QRect(0, 0, width, height()), Qt::red);
    }
};
}  // namespace

TSaveGauge::TSaveGauge(QLabel* statusBar, int border)
    : QObject(statusBar), statusBar_(statusBar), border_(border) {
    meterBar_ = new QFrame(statusBar);
    meterBar_->setObjectName("mainMeterBar");
    meterBar_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    meterBar_->setLineWidth(1);
    meterBar_->setFixedSize(250, 15);
    meter_ = new Meter(meterBar_);
    meter_->setObjectName("mainMeter");
    meter_->setGeometry(1, 1, 248, 13);
    meter_->setTextVisible(false);
    meterBar_->hide();
}

void TSaveGauge::StartProgress(const QString& caption, int maximum) {
    busy_ = true;
    meter_->setMaximum(maximum > 0 ? maximum : 1);
    meter_->setValue(0);
    // A screen reader names the gauge by what it measures.
    meter_->setAccessibleName(caption);
    caption_ = caption;
    statusBar_->setText(caption);
    statusBar_->repaint();
    const int x = border_ + 8 + statusBar_->fontMetrics().horizontalAdvance(caption);
    meterBar_->move(x, (statusBar_->height() - meterBar_->height()) / 2);
    meterBar_->show();
    meterBar_->repaint();
}

void TSaveGauge::StepProgress(int position) {
    meter_->setValue(position);
    // Repaint while the write goes on, without taking the user's input.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSaveGauge::EndProgress() {
    meterBar_->hide();
    // The caption goes with the work it named; a hint shown since then stays.
    if (!caption_.isEmpty() && statusBar_->text() == caption_) statusBar_->clear();
    caption_.clear();
    if (!busy_) return;
    busy_ = false;
    emit finished();
}

void TSaveGauge::start(const std::string& caption, int maximum) {
    StartProgress(QString::fromStdString(caption), maximum);
}
void TSaveGauge::step(int position) { StepProgress(position); }
void TSaveGauge::end() { EndProgress(); }
