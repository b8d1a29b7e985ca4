// TSetteiForm: the settings dialog. One choice (random or cycling note colours), saved to
// the settings store; a link label opens the maker's home page.
#pragma once

#include <cstdint>

#include "framework/Forms.h"
#include "framework/StdCtrls.h"

class TSetteiForm : public TForm {
public:
    explicit TSetteiForm(TComponent* Owner);

    TRadioGroup* RadioGroup1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TImage* Image2 = nullptr;
    TLabel* Label2 = nullptr;

    void FormCreate(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void Label1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void Label1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

private:
    void OpenHomePage();
};

extern TSetteiForm* SetteiForm;

// The highlight of the link under the pointer; its high byte is not a colour.
constexpr TColor LinkHighlight = 0x7F7777FF;
