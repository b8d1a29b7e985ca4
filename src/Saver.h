// TSaverForm: the borderless black window of the full-screen and preview modes, and the ten
// notes that drift through its middle band.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Forms.h"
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

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    // Where each slot's cell was drawn in the last frame. Clearing just those rectangles
    // leaves the band exactly as a fill of all of it would, since nothing else draws there,
    // and keeps a frame close to the cost of the one copy to the screen.
    TRect DrawnCells[10] = {};
    // The parts of the band that differ from what the window shows: the cells cleared and the
    // cells drawn in this frame. Only they go to the window; the rest of it is black already.
    std::vector<TRect> ChangedCells;
    void ClearBand();
    TRect CellOf(int Slot) const;  // where a slot's cell goes at its present place
    void NoteChanged(const TRect& Cleared, const TRect& Drawn);
    void BuildSprites();
    void FillImageList(TImageList* List, TImage* Sheet, int Pitch, int RegionWidth);
    TImageList* ShapeList(int Shape) const;
};

extern TSaverForm* SaverForm;
extern HWND PreviewParent;     // the preview host; 0 unless previewing
extern TPoint StartCursorPos;  // the cursor at creation, screen pixels
