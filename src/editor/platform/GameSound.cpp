/*
 * Plays a sound while the window is held: the pointer turns into a drawn loudspeaker and an
 * application-wide event filter swallows input until the sound is over. PlayGameSound builds a WAV
 * image from a PIG sound and hands it to playWavImage, which makes both guards as locals and then
 * calls the player. Their destructors give back the input and then the cursor, whether play
 * returns or throws.
 */
#include "GameSound.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "SoundPlayer.h"
#include "Wav.h"

namespace yaxui {

namespace {

QPixmap drawAudioOn() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The arrow's tip is the hot spot at the top left, so clicks still land where they point.
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 14);
    arrow.lineTo(4.5, 10.5);
    arrow.lineTo(10, 10);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    // The loudspeaker.
    QPainterPath speaker;
    speaker.moveTo(9, 16);
    speaker.lineTo(13, 16);
    speaker.lineTo(19, 11);
    speaker.lineTo(19, 29);
    speaker.lineTo(13, 24);
    speaker.lineTo(9, 24);
    speaker.closeSubpath();
    p.setPen(QPen(Qt::white, 1.5));
    p.drawPath(speaker);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(speaker);
    // Two sound waves.
    p.setBrush(Qt::NoBrush);
    for (int wave = 0; wave < 2; ++wave) {
        // Both squares are centred on (20, 20): wave 0 starts at 14 and is 12 wide, wave 1 starts
        // at 10 and is 20 wide, so the radii are 6 and 10.
        const QRectF arc(14 - 4 * wave, 14 - 4 * wave, 12 + 8 * wave, 12 + 8 * wave);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree: this runs from -45 through 90 degrees,
        // bulging to the right.
        p.drawArc(arc, -45 * 16, 90 * 16);
        p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(arc, -45 * 16, 90 * 16);
    }
    return pixmap;
}

// While a sound plays the window waits: input is held back, Escape ends the sound.
class HoldInput : public QObject {
public:
    HoldInput() { qApp->installEventFilter(this); }
    ~HoldInput() override { qApp->removeEventFilter(this); }

protected:
    // Returning true drops the event before its receiver sees it; painting and timers take the
    // default branch and go on.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) soundPlayer().stop();
                return true;
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                return true;
            case QEvent::Close:
                // A close from the window system is swallowed, while one the program itself asks
                // for goes through.
                return event->spontaneous();
            default:
                return false;
        }
    }
};

class CursorShown {
public:
    explicit CursorShown(const QCursor& cursor) { QApplication::setOverrideCursor(cursor); }
    ~CursorShown() { QApplication::restoreOverrideCursor(); }
    CursorShown(const CursorShown&) = delete;
    CursorShown& operator=(const CursorShown&) = delete;
};

}  // namespace

const QCursor& audioOnCursor() {
    // Made on the first call, since a pixmap needs the application object; (1, 1) is the arrow's
    // tip.
    static const QCursor cursor(drawAudioOn(), 1, 1);
    return cursor;
}

void playWavImage(const std::vector<std::uint8_t>& wavImage, const QString& name) {
    SoundPlayer& player = soundPlayer();
    // Without a device the player only explains why, in a box that must take the user's input.
    if (!player.isAvailable()) return player.play(wavImage, name);
    CursorShown cursor(audioOnCursor());
    HoldInput hold;
    player.play(wavImage, name);
}

void PlayGameSound(const yax::PigFileLocation& pig, const yax::TSound& sound) {
    playWavImage(yax::BuildWavImage(pig, nullptr, sound), QString::fromStdString(sound.Name));
}

}  // namespace yaxui
