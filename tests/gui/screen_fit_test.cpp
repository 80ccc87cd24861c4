// Pictures of the main window as it starts on a screen, at the screen's
// scale: scripts/screenshot runs this under virtual X displays of several
// sizes with QT_SCALE_FACTOR set and QUORVANE_SCREENSHOT_DIR naming the
// folder. Without that variable the test is skipped.
#include <QDir>
#include <QPixmap>
#include <QScreen>

#include "gui_fixture.h"

namespace qvtest {
namespace {

using ScreenFit = MainWindowTest;

TEST_F(ScreenFit, MainWindowPagesOnThisScreen) {
    const QString folder = qEnvironmentVariable("QUORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "pictures only under scripts/screenshot";
    const QRect screen = form->screen()->availableGeometry();
    // The geometry of a first start (the suite keeps no settings).
    form->RestoreGeometry();
    QTest::qWait(200);
    EXPECT_EQ(form->size(), QSize(853, 530).boundedTo(screen.size() - (form->frameGeometry().size() - form->size())));
    const QString tag = QStringLiteral("fit-%1x%2-scale%3")
                            .arg(qRound(form->screen()->size().width() * form->devicePixelRatio()))
                            .arg(qRound(form->screen()->size().height() * form->devicePixelRatio()))
                            .arg(form->devicePixelRatio());
    const char* pages[] = {"TabSheet1", "TabSheet2", "TabSheet3"};
    for (int k = 0; k < 3; ++k) {
        form->PageControl1->SetActivePage(form->findChild<QWidget*>(QString::fromLatin1(pages[k])));
        QTest::qWait(100);
        EXPECT_LE(form->frameGeometry().width(), screen.width());
        EXPECT_LE(form->frameGeometry().height(), screen.height());
        ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("%1-page%2.png").arg(tag).arg(k + 1))));
    }
}

}  // namespace
}  // namespace qvtest
