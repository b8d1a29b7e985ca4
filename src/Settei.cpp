// The settings dialog: reads the colour mode when it opens, writes it on save, and keeps the
// link label's highlight in step with the pointer.
#include "Settei.h"

#include "framework/Registry.h"
#include "framework/WinApi.h"

#ifndef PRISM_HOME_PAGE
#error "PRISM_HOME_PAGE names the maker's home page; the build defines it"
#endif

TSetteiForm* SetteiForm = nullptr;

TSetteiForm::TSetteiForm(TComponent* Owner) : TForm(Owner, "SetteiForm") {
    PublishField("RadioGroup1", RadioGroup1);
    PublishField("SpeedButton1", SpeedButton1);
    PublishField("SpeedButton2", SpeedButton2);
    PublishField("Image1", Image1);
    PublishField("Label1", Label1);
    PublishField("Image2", Image2);
    PublishField("Label2", Label2);
    Publish("FormCreate", &TSetteiForm::FormCreate);
    Publish("SpeedButton1Click", &TSetteiForm::SpeedButton1Click);
    Publish("Label1Click", &TSetteiForm::Label1Click);
    Publish("SpeedButton2Click", &TSetteiForm::SpeedButton2Click);
    Publish("Label1MouseMove", &TSetteiForm::Label1MouseMove);
    Publish("FormMouseMove", &TSetteiForm::FormMouseMove);
}

void TSetteiForm::FormCreate(TObject*) {
    {
        TRegIniFile Reg("Software\\Brightloom");
        RadioGroup1->SetItemIndex(Reg.ReadInteger("PrismChorus", "Color", 0));
    }
    // Top, then Left, of each control; only the buttons move, to 40 px from either edge.
    Image1->Top = 128;
    Image1->Left = 81;
    Image2->Top = 0;
    Image2->Left = 0;
    Label1->Top = 160;
    Label1->Left = 12;
    Label2->Top = 48;
    Label2->Left = 208;
    RadioGroup1->Top = 64;
    RadioGroup1->Left = 16;
    SpeedButton1->Top = 184;
    SpeedButton1->Left = 40;
    SpeedButton2->Top = 184;
    SpeedButton2->Left = 145;
}

void TSetteiForm::SpeedButton1Click(TObject*) {
    {
        TRegIniFile Reg("Software\\Brightloom");
        Reg.WriteInteger("PrismChorus", "Color", RadioGroup1->ItemIndex());
    }
    Close();
}

void TSetteiForm::Label1Click(TObject*) { OpenHomePage(); }

void TSetteiForm::SpeedButton2Click(TObject*) { Close(); }

void TSetteiForm::Label1MouseMove(TObject*, TShiftState, int, int) {
    Label1->Font.Color = LinkHighlight;
    Label1->Invalidate();
}

void TSetteiForm::FormMouseMove(TObject*, TShiftState, int, int) {
    Label1->Font.Color = clWhite;
    Label1->Invalidate();
}

void TSetteiForm::OpenHomePage() {
    // The shell's answer is not checked: a link that cannot open just does nothing.
    ShellExecute(Handle(), "open", std::string("URL:") + PRISM_HOME_PAGE + "/", SW_SHOWDEFAULT);
}
