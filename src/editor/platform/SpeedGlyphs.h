// The small pictures on the main window's speed buttons, drawn at run time.
#pragma once

#include <QIcon>

enum class SpeedGlyph {
    NewHog,
    OpenHog,
    SaveHog,
    NewPig,
    OpenPig,
    SavePig,
    HogManager,
    Music,
    Images,
    Sounds
};

QIcon speedGlyph(SpeedGlyph glyph);
