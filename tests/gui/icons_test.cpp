// The program's pictures: its icon on every window and in the about and
// help windows, and the pictures of "Выход" and "О программе".
#include <QAction>
#include <QImage>
#include <QLabel>

#include "app/icons.h"
#include "gui_fixture.h"

using namespace qvtest;

namespace {

// An icon that draws something (not an empty or fully transparent image).
bool drawsSomething(const QIcon& icon) {
    const QImage image = icon.pixmap(16, 16).toImage();
    if (image.isNull()) return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

class Icons : public MainWindowTest {};

}  // namespace

TEST_F(Icons, EveryWindowCarriesTheProgramIcon) {
    EXPECT_TRUE(drawsSomething(QApplication::windowIcon()));
    for (QWidget* w : std::initializer_list<QWidget*>{form, application().Form3(), application().Form4(),
                                                      application().Form6(), application().CalcBox()})
        EXPECT_TRUE(drawsSomething(w->windowIcon())) << w->objectName().toStdString();
}

TEST_F(Icons, MenuItemsExitAndAboutHavePictures) {
    EXPECT_TRUE(drawsSomething(form->N8->icon()));
    EXPECT_TRUE(drawsSomething(form->N12->icon()));
    EXPECT_TRUE(form->N2->icon().isNull());
}

TEST_F(Icons, AboutAndHelpWindowsShowTheProgramIcon) {
    for (QAction* item : {form->N12, form->N10}) {
        bool shown = false;
        answerOne([&] { item->trigger(); },
                  [&](QWidget* modal) {
                      auto* picture = modal->findChild<QLabel*>(QStringLiteral("Image1"));
                      shown = picture && !picture->pixmap().isNull() &&
                              picture->pixmap().toImage() == qv::programIcon().pixmap(32, 32).toImage();
                      modal->close();
                  });
        EXPECT_TRUE(shown) << item->objectName().toStdString();
    }
}
