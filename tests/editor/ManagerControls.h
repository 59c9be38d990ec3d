// The controls of the Image, Sound, Music and HOG Managers, found in a window by their
// objectNames (edtest::control), one function a name: TextureListT(form) is the control named
// "TextureListT" of the window `form`. A control that is not there fails the test.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>

#include "EditorTestSupport.h"
#include "ImageView.h"
#include "ListBoxT.h"
#include "MediaPlayer.h"
#include "SoundWave.h"

namespace edtest {

#define EDTEST_CONTROL(Type, Name) \
    inline Type* Name(const QObject& window) { return control<Type>(window, #Name); }

EDTEST_CONTROL(TListBoxTabs, TextureListT)
EDTEST_CONTROL(TListBoxTabs, soundList)
EDTEST_CONTROL(TListBoxTabs, musicList)
EDTEST_CONTROL(TListBoxTabs, hogResList)
EDTEST_CONTROL(QLineEdit, filterEdit)
EDTEST_CONTROL(QLineEdit, edtFilter)
EDTEST_CONTROL(QLineEdit, hogResFilter)
EDTEST_CONTROL(QGroupBox, grpShow)
EDTEST_CONTROL(QLabel, Label1)
EDTEST_CONTROL(QLabel, Label2)
EDTEST_CONTROL(QLabel, Label3)
EDTEST_CONTROL(QLabel, Label4)
EDTEST_CONTROL(QLabel, Label6)
EDTEST_CONTROL(QLabel, Label7)
EDTEST_CONTROL(QLabel, Label8)
EDTEST_CONTROL(QLabel, Label9)
EDTEST_CONTROL(QFrame, Panel1)
EDTEST_CONTROL(QScrollArea, Panel2)
EDTEST_CONTROL(yaxui::ImageView, paintBox1)
EDTEST_CONTROL(QLabel, statusLine)
EDTEST_CONTROL(QPushButton, BtnSave)
EDTEST_CONTROL(QPushButton, BtnReplace)
EDTEST_CONTROL(QPushButton, BtnAdd)
EDTEST_CONTROL(QPushButton, BtnOk)
EDTEST_CONTROL(QPushButton, BtnPlay)
EDTEST_CONTROL(QPushButton, BtnAdjustVolume)
EDTEST_CONTROL(QPushButton, BtnSaveHMP)
EDTEST_CONTROL(QPushButton, BtnSaveMID)
EDTEST_CONTROL(QPushButton, BtnMission)
EDTEST_CONTROL(QPushButton, btnExpand)
EDTEST_CONTROL(QPushButton, btnContract)
EDTEST_CONTROL(QCheckBox, chkAnimate)
EDTEST_CONTROL(QCheckBox, chkHighQuality)
EDTEST_CONTROL(QTimer, FrameTimer)
EDTEST_CONTROL(QTimer, Timer1)
EDTEST_CONTROL(QMenu, PopupMenu1)
EDTEST_CONTROL(QAction, Copy1)
EDTEST_CONTROL(QAction, Paste1)
EDTEST_CONTROL(QAction, Delete1)
EDTEST_CONTROL(QAction, EditExternal1)
EDTEST_CONTROL(QAction, Find1)
EDTEST_CONTROL(QAction, ZoomIn1)
EDTEST_CONTROL(QAction, ZoomOut1)
EDTEST_CONTROL(QAction, ExportPort1)
EDTEST_CONTROL(yaxui::SoundWave, soundWave)
EDTEST_CONTROL(TMediaPlayer, mediaPlay)
EDTEST_CONTROL(QLabel, mediaPlayText)
EDTEST_CONTROL(QLabel, mediaPlayPos)
EDTEST_CONTROL(QSlider, seekBar)
EDTEST_CONTROL(QLabel, soundFontLabel)

#undef EDTEST_CONTROL

// Item `i` of a manager's Show: group ("grpShow3", in the Music Manager "grpShowItem3").
inline QRadioButton* showItem(const QObject& manager, int i) {
    if (auto* item = manager.findChild<QRadioButton*>(QStringLiteral("grpShow%1").arg(i))) return item;
    return control<QRadioButton>(manager, qPrintable(QStringLiteral("grpShowItem%1").arg(i)));
}

}  // namespace edtest
