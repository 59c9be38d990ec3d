// SoundWave: the Sound Manager's picture of one sound, its peak envelope drawn from the samples
// (one column per pixel from the lowest to the highest sample it covers), so silence, clipping
// and a changed volume show before the sound is played.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace yaxui {

class SoundWave : public QWidget {
    Q_OBJECT
public:
    explicit SoundWave(QWidget* parent = nullptr);

    // The game's samples (8-bit unsigned, 128 silence) of the sound called `name`.
    void setSamples(std::vector<std::uint8_t> samples, const QString& name);
    // No sound: `note` says why (several selected, none, unreadable).
    void clear(const QString& note);

    const std::vector<std::uint8_t>& samples() const { return samples_; }
    const QString& note() const { return note_; }
    // Samples at 0 or 255: where a louder volume was cut off.
    int clippedCount() const { return clipped_; }
    // The largest distance from silence, in percent of full scale.
    int peakPercent() const { return peak_; }

    struct Column {
        std::uint8_t low, high;
        bool clipped;
    };
    // The envelope over `columns` columns: each covers an equal share of the samples (at least one).
    std::vector<Column> envelope(int columns) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::uint8_t> samples_;
    QString note_;
    int clipped_ = 0;
    int peak_ = 0;
};

}  // namespace yaxui
