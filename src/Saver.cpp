// The saver window: its creation in order, the input that ends a full-screen run, the
// refusal of the system's own screen-saver start, and the frame step of the notes.
#include "Saver.h"

#include <cstdlib>
#include <ctime>

#include "Random.h"
#include "framework/Application.h"
#include "framework/Registry.h"
#include "framework/WinApi.h"

TSaverForm* SaverForm = nullptr;
HWND PreviewParent = 0;
TPoint StartCursorPos;

namespace {

// How long one frame lasts at least, in microseconds: 20 frames a second.
constexpr std::uint64_t FramePeriod = 50000;

// The bobbing of a note in one move, by its phase before the move: up for phases 0 to 3,
// down for 4 to 7, the middle two steps larger.
std::int32_t BobStep(std::int32_t phase) {
    switch (phase) {
        case 0: return -(1 + RandomBelow(3));
        case 1: return -(3 + RandomBelow(3));
        case 2: return -(3 + RandomBelow(3));
        case 3: return -(1 + RandomBelow(3));
        case 4: return 1 + RandomBelow(3);
        case 5: return 3 + RandomBelow(3);
        case 6: return 3 + RandomBelow(3);
        default: return 1 + RandomBelow(3);
    }
}

// A length designed in pixels at 96 dpi, in this screen's pixels: the saver draws in device
// pixels, so on a screen at 200 % the band and the move threshold double with the notes.
int Scaled(int DesignedPixels) { return MulDiv(DesignedPixels, GetDpiForSystem(), 96); }

}  // namespace

TSaverForm::TSaverForm(TComponent* Owner) : TForm(Owner, "SaverForm") {
    PublishField("Image1", Image1);
    PublishField("Image2", Image2);
    PublishField("Image3", Image3);
    PublishField("ImageList1", ImageList1);
    PublishField("ImageList2", ImageList2);
    PublishField("ImageList3", ImageList3);
    Publish("FormCreate", &TSaverForm::FormCreate);
    Publish("FormClick", &TSaverForm::FormClick);
    Publish("FormKeyDown", &TSaverForm::FormKeyDown);
    Publish("FormMouseMove", &TSaverForm::FormMouseMove);
    Publish("FormClose", &TSaverForm::FormClose);
    Publish("FormDestroy", &TSaverForm::FormDestroy);
    Publish("FormResize", &TSaverForm::FormResize);
}

void TSaverForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    if (PreviewParent != 0) {
        Params.WndParent = PreviewParent;
        Params.Style = (Params.Style & 0x7FFFFFFF) | WS_CHILD;
    }
}

void TSaverForm::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_SYSCOMMAND) WMSysCommand(Message);
    else TForm::Dispatch(Message);
}

void TSaverForm::WMSysCommand(TMessage& Message) {
    // While this window exists no other screen saver may start.
    if ((Message.WParam & 0xFFF0) == SC_SCREENSAVE) {
        Message.Result = 0;
        return;
    }
    TForm::Dispatch(Message);
}

void TSaverForm::FormCreate(TObject*) {
    if (PreviewParent == 0) {
        SaverForm->SetWidth(GetSystemMetrics(SM_CXSCREEN));
        SaverForm->SetHeight(GetSystemMetrics(SM_CYSCREEN));
    }
    SetWindowPos(SaverForm->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE);
    StartCursorKnown = GetCursorPos(&StartCursorPos) != FALSE;
    if (PreviewParent == 0) {
        ShowCursor(FALSE);
        // Apply the default input-method settings now; the switched-off mode takes effect
        // from the window's first focus on.
        UpdateImeMode();
        ImeMode = 0;
    }

    BuildSprites();

    SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    FreeAllSlots();

    {
        TRegIniFile Reg("Software\\Brightloom");
        CycleColors = Reg.ReadInteger("PrismChorus", "Color", 0) != 0;
    }

    Application->OnIdle = [this](TObject* Sender, bool& Done) { AppIdle(Sender, Done); };
}

void TSaverForm::FreeAllSlots() {
    FirstFrame = true;
    for (SlotIndex = 0; SlotIndex <= 9; ++SlotIndex) NoteFree[SlotIndex] = true;
}

void TSaverForm::FormResize(TObject*) {
    // The system gave the full-screen window another size (a host's window resized, an output
    // rescaled): the band, the cells and the notes' paths all come from the size, so they are
    // built again for it and the notes fly in anew, as at the start.
    if (PreviewParent != 0 || !BandNotes) return;
    BuildSprites();
    FreeAllSlots();
}

void TSaverForm::BuildSprites() {
    BandBitmap = std::make_unique<TBitmap>();
    BandBitmap->SetWidth(GetClientWidth());
    BandBitmap->SetHeight(PreviewParent != 0 ? GetClientHeight() : Scaled(160));
    BandBitmap->Canvas()->Brush.Color = clBlack;
    BandBitmap->Canvas()->FillRect(Rect(0, 0, BandBitmap->GetWidth(), BandBitmap->GetHeight()));
    BandNotes = std::make_unique<TImageStamps>(BandBitmap.get());

    // Cell sizes come from the client height alone, for the width too.
    CellBitmap = std::make_unique<TBitmap>();
    CellBitmap->SetWidth(GetClientHeight() / 26);
    CellBitmap->SetHeight(GetClientHeight() / 13);
    CellBitmap->Canvas()->Brush.Color = clBlack;
    FillImageList(ImageList1, Image1, 30, 29);
    FillImageList(ImageList2, Image2, 30, 29);

    CellBitmap->SetWidth(GetClientHeight() / 17);
    CellBitmap->SetHeight(GetClientHeight() / 13);
    FillImageList(ImageList3, Image3, 45, 44);
}

void TSaverForm::FillImageList(TImageList* List, TImage* Sheet, int Pitch, int RegionWidth) {
    const int Width = CellBitmap->GetWidth(), Height = CellBitmap->GetHeight();
    List->SetWidth(Width);
    List->SetHeight(Height);
    // The copied region leaves out every cell's last column and row.
    for (SlotIndex = 0; SlotIndex <= 6; ++SlotIndex) {
        CellBitmap->Canvas()->FillRect(Rect(0, 0, Width, Height));
        CellBitmap->Canvas()->CopyRect(Rect(0, 0, Width, Height), Sheet->Picture()->Bitmap()->Canvas(),
                                       Rect(Pitch * SlotIndex, 0, Pitch * SlotIndex + RegionWidth, 59));
        List->Add(CellBitmap.get(), nullptr);
    }
}

TImageList* TSaverForm::ShapeList(int Shape) const {
    if (Shape == 0) return ImageList1;
    if (Shape == 1) return ImageList2;
    return ImageList3;
}

void TSaverForm::FormClick(TObject*) {
    if (PreviewParent != 0) return;
    Close();
}

void TSaverForm::FormKeyDown(TObject*, std::uint16_t&, TShiftState) {
    if (PreviewParent != 0) return;
    Close();
}

void TSaverForm::FormMouseMove(TObject*, TShiftState, int X, int Y) {
    if (PreviewParent != 0) return;
    // Per axis, not a distance: a jitter of up to 10 pixels (at 96 dpi) either way keeps the saver.
    if (!StartCursorKnown) {
        StartCursorPos = {X, Y};
        StartCursorKnown = true;
        return;
    }
    const int Threshold = Scaled(10);
    if (std::abs(StartCursorPos.x - X) > Threshold || std::abs(StartCursorPos.y - Y) > Threshold) Close();
}

void TSaverForm::FormClose(TObject*, TCloseAction&) {
    SaverForm->SetWidth(0);
    SaverForm->SetHeight(0);
}

void TSaverForm::FormDestroy(TObject*) {
    if (PreviewParent == 0) ShowCursor(TRUE);
}

void TSaverForm::AppIdle(TObject*, bool& Done) {
    const std::uint64_t FrameEnd = MonotonicMicroseconds() + FramePeriod;
    DrawFrame();
    // Handle messages as they come until the frame's time is up, sleeping in between rather
    // than spinning: a saver runs for hours while nobody watches.
    Application->ProcessMessagesUntil(FrameEnd);
    Done = false;
}

void TSaverForm::DrawFrame() {
    // The quarter-note cell governs speed, spread and retirement of every shape.
    const std::int32_t W = ImageList1->GetWidth(), H = ImageList1->GetHeight();
    // The band is black but for the notes drawn on it: taking the last frame's away blacks it.
    BandNotes->Clear();
    for (SlotIndex = 0; SlotIndex <= 9; ++SlotIndex) {
        const int i = SlotIndex;
        if (NoteFree[i]) {
            if (i == 0) {
                SpawnX = GetClientWidth();
                BaseY = ((BandBitmap->GetHeight() - H) / 4) * 2;
            }
            NoteX[i] = FirstFrame ? ((GetClientWidth() + W) / 10) * i + SpawnX : SpawnX;
            NoteY[i] = RandomBelow(H / 3) - H / 6 + BaseY;
            NoteFree[i] = false;
            NotePhase[i] = RandomBelow(8);
            NoteShape[i] = RandomBelow(3);
            NoteColor[i] = RandomBelow(7);
        } else {
            NoteX[i] -= W / 3;
            NoteY[i] += BobStep(NotePhase[i]);
            NotePhase[i] = NotePhase[i] >= 7 ? 0 : NotePhase[i] + 1;
        }
        // Opaque, in slot order: where cells overlap, the later slot's hides the earlier one.
        BandNotes->Draw(ShapeList(NoteShape[i]), NoteX[i], NoteY[i], NoteColor[i]);
        if (NoteX[i] < -W) NoteFree[i] = true;
        if (CycleColors) NoteColor[i] = NoteColor[i] >= 6 ? 0 : NoteColor[i] + 1;
    }
    FirstFrame = false;
    // Only what changed goes to the window; the rest of it shows the band already.
    Canvas()->Draw(0, (GetClientHeight() - BandBitmap->GetHeight()) / 2, BandBitmap.get(), BandNotes->Changed());
}
