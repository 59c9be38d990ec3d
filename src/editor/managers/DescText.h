// DescText: the Image Manager (TTextureForm), in which the user browses the images of one PIG
// document (the main PIG or a patch document) by category, watches animations, saves images as
// BMP files, replaces an image from a BMP file and copies, pastes or deletes images through the
// workspace's resource clipboard. Every change goes into the document's image list.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QVector>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Records.h"
#include "ResourceExport.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class TListBoxTabs;

namespace yaxui {
class ClipboardCommands;
class ExternalImageEdit;
class ResourceListPanel;
class ImageView;
class PigDoc;
class Workspace;
}  // namespace yaxui

class TTextureForm : public QDialog {
    Q_OBJECT
public:
    TTextureForm(QWidget* owner, yaxui::PigDoc& doc, yaxui::Workspace& workspace);
    ~TTextureForm() override;

    // Shows the category item (0 to 7).
    void setCategory(int item);

    // Handlers.
    void GrpShowClick();
    void TextureListTClick();
    void TextureListTDblClick();
    void btnExpandClick();
    void btnContractClick();
    void chkAnimateClick();
    void FrameTimerTimer();
    void BtnSaveClick();
    void BtnReplaceClick();
    // Replace of the current line with `dropped`, or with the file the open dialog gives when empty.
    void replaceWith(const QString& dropped);
    void BtnAddClick() {}
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void EditExternal1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape and the close box end the dialog as Done does.
    void reject() override;
    // Closing ends the watches of images edited in another program and removes their files.
    void done(int result) override;

private:
    static constexpr int kMaxFrames = 26;  // frames an animation's preview loads at most

    // The controls, found from outside by their objectNames.
    QGroupBox* grpShow;
    QButtonGroup* grpShowItems;
    QLineEdit* filterEdit;
    TListBoxTabs* TextureListT;
    QFrame* Panel1;
    QScrollArea* Panel2;  // scrolls the preview when it is zoomed
    yaxui::ImageView* paintBox1;
    QPushButton* BtnSave;
    QPushButton* BtnReplace;
    QPushButton* BtnAdd;
    QPushButton* BtnOk;
    QCheckBox* chkAnimate;
    QPushButton* btnExpand;
    QPushButton* btnContract;
    QTimer* FrameTimer;
    QMenu* PopupMenu1;
    QAction* EditExternal1;  // the selected still image in another program
    QAction* ZoomIn1;
    QAction* ZoomOut1;
    QLabel* statusLine;

    struct Entry {  // one line of the display index: a still image or a whole animation
        yax::TTexture* texture;
        char category;
        QString description;
        QString name;
    };
    struct Selection {  // lines by what they show, so they survive a rebuild of the rows
        std::vector<std::pair<const yax::TTexture*, bool>> selected;
        std::pair<const yax::TTexture*, bool> caret{nullptr, false};
    };

    // A line that stands for one frame of an expanded animation.
    bool isFrameLine(int row) const;
    void buildIndexes();
    void fillList();
    void documentChanged();
    void selectOnly(int row);
    Selection selection() const;
    void restore(const Selection& selection);
    int rowOf(const yax::TTexture* texture, bool frameLine) const;
    yax::TTexture* textureAt(int row) const;
    QImage decode(const yax::TTexture& texture);
    int CurrentIndex();
    bool isAnimationMain(int row) const;
    bool isExpanded(const yax::TTexture* first) const;
    void toggleExpansion();
    void showFrame(int frame);
    void clearPreview();
    void centrePreview();
    std::vector<yax::TTexture*> framesOf(const yax::TTexture* first) const;
    yax::ImageLine lineAt(int row) const;
    // The file name proposed in the save dialog for a line ("abcdh_03.bmp" for frames).
    QString lineFileName(int row) const;
    // SaveBMPDlg and OpenBMPDlg.
    yaxui::FileDialogSpec bitmapDialog(const char* name, const char* title) const;
    void SaveImageOrFrames(int row, const QString& fileName, bool message);
    std::vector<const yax::TTexture*> selectedMainTextures() const;
    void updateStatus();

    yaxui::PigDoc& doc_;
    yaxui::Workspace& workspace_;
    const bool Editable;
    yaxui::ResourceListPanel* listPanel_;
    yaxui::ClipboardCommands* clipboardCommands_;
    std::vector<yax::TTexture*> NameIndex;
    std::vector<Entry> DisplayIndex;
    std::set<const yax::TTexture*> expanded_;
    QVector<QImage> frames_;
    int currentFrame_ = 0;
    int lastShown_ = -1;
    int selCount_ = 0;
    int selMainCount_ = 0;
    int quiet_ = 0;  // programmatic selection changes run no click
    QString hovered_;
    QString damage_;  // why the image shown could not be read ("" when it could)
    std::vector<std::unique_ptr<yaxui::ExternalImageEdit>> edits_;
};
