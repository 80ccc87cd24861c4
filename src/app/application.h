#pragma once

#include <memory>

namespace qv {

class TForm1;
class TForm3;
class TForm4;
class TForm6;
class TCalcBox;

// The windows of one run. Construct after the QApplication: sets the
// application's title, the regional decimal separator and the math report
// box, then creates the main window and, hidden, Form3, Form4, CalcBox and
// Form6 in that order. Nothing is shown yet.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    TForm1* Form1() const { return form1_.get(); }
    TForm3* Form3() const { return form3_.get(); }
    TForm4* Form4() const { return form4_.get(); }
    TCalcBox* CalcBox() const { return calcBox_.get(); }
    TForm6* Form6() const { return form6_.get(); }

private:
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TCalcBox> calcBox_;
    std::unique_ptr<TForm6> form6_;
};

// Sets the application-wide settings that the windows rely on (title,
// decimal separator, dialog font, math report box).
void initialiseApplication();

// The user's regional decimal separator (QLocale::system()); one the
// program's text cannot hold falls back to the point.
char regionalDecimalSeparator();

// Starts Quorvane: the application, its windows, the event loop until the
// main window has closed.
int runApplication(int argc, char** argv);

}  // namespace qv
