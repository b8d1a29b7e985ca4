// TSaverForm: the borderless black window of the full-screen and preview modes, and the ten
// notes that drift through its middle band.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/Forms.h"
#include "framework/ImageStamps.h"
#include "framework/ImgList.h"
#include "framework/StdCtrls.h"

class TSaverForm : public TForm {
public:
    explicit TSaverForm(TComponent* Owner);

    // components of the layout
    TImage* Image1 = nullptr;
    TImage* Image2 = nullptr;
    TImage* Image3 = nullptr;
    TImageList* ImageList1 = nullptr;
    TImageList* ImageList2 = nullptr;
    TImageList* ImageList3 = nullptr;

    void Dispatch(TMessage& Message) override;

    void FormCreate(TObject* Sender);
    void FormClick(TObject* Sender);
    void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void FormResize(TObject* Sender);
    void WMSysCommand(TMessage& Message);
    void AppIdle(TObject* Sender, bool& Done);
    // One frame: the notes move (or spawn), are drawn into the band, and the band is copied
    // to the middle of the window. Returns at once; the pacing is AppIdle's.
    void DrawFrame();

    // the band being composed and the scratch cell
    std::unique_ptr<TBitmap> BandBitmap;
    std::unique_ptr<TBitmap> CellBitmap;
    // the ten note slots
    std::int32_t NoteX[10] = {};
    std::int32_t NoteY[10] = {};
    bool NoteFree[10] = {};
    std::int32_t NotePhase[10] = {};
    std::int32_t NoteColor[10] = {};
    std::int32_t SpawnX = 0;
    std::int32_t BaseY = 0;
    std::int32_t SlotIndex = 0;
    bool FirstFrame = false;
    bool CycleColors = false;
    std::int32_t NoteShape[10] = {};
    // False where the system cannot tell the pointer's place before it first moves over the
    // window (Wayland): the first move then gives the start of the 10-pixel rule.
    bool StartCursorKnown = false;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    // The notes on the band: each frame takes the last frame's notes away and stamps the new
    // ones, writing only the pixels that change, and names the parts the window must be sent.
    std::unique_ptr<TImageStamps> BandNotes;
    void BuildSprites();
    void FreeAllSlots();
    void FillImageList(TImageList* List, TImage* Sheet, int Pitch, int RegionWidth);
    TImageList* ShapeList(int Shape) const;
};

extern TSaverForm* SaverForm;
extern HWND PreviewParent;     // the preview host; 0 unless previewing
extern TPoint StartCursorPos;  // the cursor at creation, screen pixels
