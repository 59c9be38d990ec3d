/*
 * Draws one sound as a peak envelope, or a note when there are no samples. Both setSamples and
 * clear replace the samples, figures and note together, give the tool tip and the accessible
 * description the same text and ask for a repaint. Painting only reads that state: it gets one
 * column per inner pixel from envelope and maps sample values to rows.
 */
#include "SoundWave.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace yaxui {

namespace {
constexpr int kSilence = 128;
}

SoundWave::SoundWave(QWidget* parent) : QWidget(parent) {
    setObjectName("soundWave");
    setAccessibleName("Waveform");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    clear(QString());
}

QSize SoundWave::sizeHint() const { return {300, 56}; }
QSize SoundWave::minimumSizeHint() const { return {100, 56}; }

void SoundWave::setSamples(std::vector<std::uint8_t> samples, const QString& name) {
    samples_ = std::move(samples);
    clipped_ = static_cast<int>(
        std::count_if(samples_.begin(), samples_.end(), [](std::uint8_t s) { return s == 0 || s == 255; }));
    int peak = 0;
    for (std::uint8_t s : samples_) peak = std::max(peak, std::abs(int{s} - kSilence));
    // Rounded to the nearest percent of 128: sample 0 gives (12800 + 64) / 128 = 100, but 255 is
    // only 127 away from silence and gives 99.
    peak_ = (peak * 100 + 64) / 128;
    note_ = samples_.empty() ? QString("%1 has no samples").arg(name) : QString();
    QString text = samples_.empty() ? note_ : QString("%1: peak %2%").arg(name).arg(peak_);
    if (clipped_ > 0) text += QString(", %1 samples clipped").arg(clipped_);
    setToolTip(text);
    setAccessibleDescription(text);
    update();
}

void SoundWave::clear(const QString& note) {
    samples_.clear();
    clipped_ = peak_ = 0;
    note_ = note;
    setToolTip(note);
    setAccessibleDescription(note);
    update();
}

std::vector<SoundWave::Column> SoundWave::envelope(int columns) const {
    std::vector<Column> out;
    const std::size_t n = samples_.size();
    if (n == 0 || columns <= 0) return out;
    out.reserve(static_cast<std::size_t>(columns));
    for (int x = 0; x < columns; ++x) {
        const std::size_t from = n * static_cast<std::size_t>(x) / static_cast<std::size_t>(columns);
        // Neighbouring columns share a bound, so no sample is skipped: 10 samples over 4 columns
        // split at 0, 2, 5, 7 and 10. With more columns than samples the range could be empty, so
        // it takes at least one sample, and samples repeat.
        const std::size_t to =
            std::max(from + 1, n * static_cast<std::size_t>(x + 1) / static_cast<std::size_t>(columns));
        const auto [low, high] = std::minmax_element(samples_.begin() + static_cast<std::ptrdiff_t>(from),
                                                     samples_.begin() + static_cast<std::ptrdiff_t>(to));
        out.push_back({*low, *high, *low == 0 || *high == 255});
    }
    return out;
}

void SoundWave::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().mid().color());
    p.drawRect(box);
    const QRect inside = box.adjusted(2, 2, -1, -1);
    const auto yOf = [&](int sample) {
        // Higher samples lie higher up, and the 127 rounds to the nearest row. In a widget 56 high
        // the inside has 52 rows: 0 falls on the bottom one, 128 lies 26 above it and 255 lies 51
        // above it, on the top one.
        return inside.bottom() - (sample * (inside.height() - 1) + 127) / 255;
    };
    // Drawn first, so the wave covers it and an empty sound still shows its silence line.
    p.drawLine(inside.left(), yOf(kSilence), inside.right(), yOf(kSilence));
    if (samples_.empty()) {
        p.setPen(palette().placeholderText().color());
        p.drawText(inside, Qt::AlignCenter, note_);
        return;
    }
    const std::vector<Column> columns = envelope(inside.width());
    const QColor wave = palette().highlight().color();
    for (int x = 0; x < static_cast<int>(columns.size()); ++x) {
        const Column& c = columns[static_cast<std::size_t>(x)];
        p.setPen(c.clipped ? QColor(Qt::red) : wave);
        p.drawLine(inside.left() + x, yOf(c.high), inside.left() + x, yOf(c.low));
    }
}

}  // namespace yaxui
