// Gauge: the save gauge of the main window's bottom status bar. A writer reports its progress
// through yax::Progress; the gauge sits right of the caption and hides when the write ends.
#pragma once

#include <QObject>

#include "Progress.h"

class QFrame;
class QLabel;
class QProgressBar;

class TSaveGauge : public QObject, public yax::Progress {
    Q_OBJECT
public:
    // Builds mainMeterBar and mainMeter inside the status bar; `border` is its text indent.
    TSaveGauge(QLabel* statusBar, int border);

    void StartProgress(const QString& caption, int maximum);
    void StepProgress(int position);
    void EndProgress();

    QFrame* meterBar() const { return meterBar_; }
    QProgressBar* meter() const { return meter_; }

    void start(const std::string& caption, int maximum) override;
    void step(int position) override;
    void end() override;
    // A write is showing its progress (events are handled meanwhile).
    bool busy() const { return busy_; }

signals:
    void finished();

private:
    bool busy_ = false;
    QLabel* statusBar_;
    int border_;
    QFrame* meterBar_;
    QProgressBar* meter_;
    QString caption_;  // what the status bar says while the work goes on
};

// Hides the gauge however a save ends.
class ProgressGuard {
public:
    explicit ProgressGuard(TSaveGauge& gauge) : gauge_(gauge) {}
    ~ProgressGuard() { gauge_.EndProgress(); }
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;

private:
    TSaveGauge& gauge_;
};
