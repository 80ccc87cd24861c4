// The choices of the calculation page that make earlier results stale: the
// conversion to the common scale, the alternatives considered, and the two
// settings of the Hurwicz method. Each clears the completion marks of the
// results it changes.
#include "app/form1.h"

#include "platform/boxes.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;

void TForm1::wireConversionChoice() {
    RadioButton1->OnClick = [this] { RadioButton1Click(); };
    RadioButton2->OnClick = [this] { RadioButton2Click(); };
    RadioButton3->OnClick = [this] { RadioButton3Click(); };
    RadioButton4->OnClick = [this] { RadioButton4Click(); };
    RadioButton5->OnClick = [this] { RadioButton5Click(); };
    RadioButton6->OnClick = [this] { RadioButton6Click(); };
    Edit6->OnChange = [this] { Edit6Change(); };
    CheckBox1->OnClick = [this] { CheckBox1Click(); };
}

// The considered alternatives change what the Hurwicz and linguistic
// methods rate, and so the report that copies them.
void TForm1::RadioButton1Click() {
    StaticText1->SetText("");
    StaticText3->SetText("");
    StaticText4->SetText("");
}

namespace {

// The sets are read from the primary analysis, so they can be chosen only
// while its result is current; otherwise the choice goes back to all
// alternatives, whose handler then clears the marks.
void chooseParetoBasedSet(TForm1& form) {
    if (form.StaticText2->Text().empty()) {
        showMessage("Множество Парето не выделено"_cp);
        form.RadioButton1->setChecked(true);
        return;
    }
    form.StaticText1->SetText("");
    form.StaticText3->SetText("");
    form.StaticText4->SetText("");
}

}  // namespace

void TForm1::RadioButton2Click() { chooseParetoBasedSet(*this); }
void TForm1::RadioButton3Click() { chooseParetoBasedSet(*this); }

// Another conversion changes every method's result.
void TForm1::RadioButton4Click() { ClearCompletionMarks(); }
void TForm1::RadioButton5Click() { ClearCompletionMarks(); }
void TForm1::RadioButton6Click() { ClearCompletionMarks(); }

// The coefficient and the importance setting concern the Hurwicz method only.
void TForm1::Edit6Change() { StaticText3->SetText(""); }
void TForm1::CheckBox1Click() { StaticText3->SetText(""); }

}  // namespace qv
