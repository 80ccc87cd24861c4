// Pictures of the main window as it starts on a screen, at the screen's
// scale: scripts/screenshot runs this under virtual X displays of several
// sizes with QT_SCALE_FACTOR set and QUORVANE_SCREENSHOT_DIR naming the
// folder. Without that variable the test is skipped.
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>

#include "analysis/robustness.h"
#include "app/analysis/analysis_window.h"
#include "app/report/decision_report.h"
#include "app/report/decision_report_window.h"
#include "app/help_window.h"
#include "editors/function_plot.h"
#include "gui_fixture.h"
#include "model/layout.h"
#include "model/valuenode.h"

namespace qvtest {
namespace {

using ScreenFit = MainWindowTest;

// Starts from the first-start geometry and checks the window's size, then walks the pages twice:
// three pages with no project loaded, then the first two with an example decision opened.
TEST_F(ScreenFit, MainWindowPagesOnThisScreen) {
    // The folder has to exist already: nothing in this test creates it, and QPixmap::save returns
    // false for a missing directory, which ends the test at the first picture.
    const QString folder = qEnvironmentVariable("QUORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "pictures only under scripts/screenshot";
    const QRect screen = form->screen()->availableGeometry();
    // The geometry of a first start (the suite keeps no settings).
    form->RestoreGeometry();
    // qWait runs the event loop, so the resize and layout events are handled before the size is
    // read.
    QTest::qWait(200);
    // The larger of 853x530 and the size for whole pages, taken separately for width and height,
    // then cut to the screen less the window frame. With whole pages of 900x500 and a frame adding
    // 2x30, a 1024x768 area gives 900x530, and an 800x600 area gives 798x530.
    EXPECT_EQ(form->size(), QSize(853, 530).expandedTo(form->SizeForWholePages()).boundedTo(screen.size() - (form->frameGeometry().size() - form->size())));
    // Qt reports the screen in logical pixels, so the size is multiplied by the pixel ratio to
    // name the physical one: 1280x720 at a ratio of 1.5 becomes fit-1920x1080-scale1.5. qRound
    // takes care of fractional ratios.
    const QString tag = QStringLiteral("fit-%1x%2-scale%3")
                            .arg(qRound(form->screen()->size().width() * form->devicePixelRatio()))
                            .arg(qRound(form->screen()->size().height() * form->devicePixelRatio()))
                            .arg(form->devicePixelRatio());
    const char* pages[] = {"TabSheet1", "TabSheet2", "TabSheet3"};
    for (int k = 0; k < 3; ++k) {
        // The page is looked up by its object name, so these strings must match the names set on
        // the form.
        form->PageControl1->SetActivePage(form->findChild<QWidget*>(QString::fromLatin1(pages[k])));
        QTest::qWait(100);
        // Measured on each page, because a page may need more room than the one before it and
        // stretch the window.
        EXPECT_LE(form->frameGeometry().width(), screen.width());
        EXPECT_LE(form->frameGeometry().height(), screen.height());
        // grab() renders the widget itself, so the picture has no title bar and does not depend on
        // what else covers the screen.
        ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("%1-page%2.png").arg(tag).arg(k + 1))));
    }
    // An example decision, as a new user first opens one.
    ASSERT_TRUE(form->OpenExample(QStringLiteral("laptop"), QString::fromUtf8("Покупка ноутбука")));
    for (int k = 0; k < 2; ++k) {
        form->PageControl1->SetActivePage(form->findChild<QWidget*>(QString::fromLatin1(pages[k])));
        QTest::qWait(100);
        ASSERT_TRUE(
            form->grab().save(QDir(folder).filePath(QStringLiteral("%1-example-page%2.png").arg(tag).arg(k + 1))));
    }
}

// Gives the same file name prefix as the test above, for any widget. Runs with different screen
// sizes or scales can share a folder, while a run with the same size and scale overwrites its
// pictures.
QString screenTag(QWidget* w) {
    return QStringLiteral("fit-%1x%2-scale%3")
        .arg(qRound(w->screen()->size().width() * w->devicePixelRatio()))
        .arg(qRound(w->screen()->size().height() * w->devicePixelRatio()))
        .arg(w->devicePixelRatio());
}

// The analysis window and the decision report window on a large project
// (2,000 alternatives, 40 criteria) open within the screen's available
// area, every page of the analysis window too.
TEST_F(ScreenFit, AnalysisAndReportWindowsOfALargeProjectOnThisScreen) {
    const QString folder = qEnvironmentVariable("QUORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "pictures only under scripts/screenshot";
    // A reference to the form's own project, so the nodes added below are the ones its pages show.
    qv::Project& p = form->project;
    constexpr int kCriteria = 40, kAlternatives = 2000;
    // The criteria come first because each value node below takes its text from one of them.
    // Importance runs from 12 for the first to 90 for the fortieth.
    for (int c = 1; c <= kCriteria; ++c)
        p.criteria.addRoot(qv::withFunction(
            qv::withImportance(cp("Критерий номер ") + qv::intToStr(c), qv::intToStr(10 + c * 2)), "x"));
    for (int a = 1; a <= kAlternatives; ++a) {
        qv::Node* node = p.alternatives.addRoot(cp("Альтернатива ") + qv::intToStr(a));
        // Here c counts from 0 to match root(c). The remainder keeps each value within 0..100 and
        // the same on every run: a=1, c=0 gives 37, and a=3, c=0 gives 111 % 101 = 10.
        for (int c = 0; c < kCriteria; ++c)
            p.alternatives.addChild(node, qv::withValue(qv::newValueNode(p.criteria.root(static_cast<std::size_t>(c))->text()),
                                                        qv::intToStr((a * 37 + c * 11) % 101)));
    }
    {
        // The alternatives page as a table of the large project: within the screen.
        form->RestoreGeometry();
        // Switched back at the end of this block, so the table is not left on for the windows that
        // follow.
        form->ShowAlternativesAsTable(true);
        form->PageControl1->SetActivePage(form->TabSheet2);
        QTest::qWait(200);
        const QRect screen = form->screen()->availableGeometry();
        EXPECT_LE(form->frameGeometry().width(), screen.width());
        EXPECT_LE(form->frameGeometry().height(), screen.height());
        ASSERT_TRUE(form->grab().save(QDir(folder).filePath(screenTag(form) + QStringLiteral("-table-2000x40.png"))));
        form->ShowAlternativesAsTable(false);
    }
    qv::AnalysisSettings settings;
    settings.coefficient = 0.5;
    settings.useImportance = true;
    qv::SilentHost host;
    const qv::DecisionAnalysis analysis = qv::analyseDecision(p, settings, {}, host);
    const QString tag = screenTag(form);
    {
        // Lives only inside this block, so it is gone before the report window opens.
        qv::TAnalysisWindow window(analysis, false, form);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200);
        const QRect screen = window.screen()->availableGeometry();
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("AnalysisPages"));
        ASSERT_NE(pages, nullptr);
        for (int k = 0; k < pages->count(); ++k) {
            pages->setCurrentIndex(k);
            QTest::qWait(100);
            // Stricter than the size checks on the main window: contains() also fails when the
            // frame, title bar included, sticks out because of its position.
            EXPECT_TRUE(screen.contains(window.frameGeometry())) << "page " << k;
            ASSERT_TRUE(window.grab().save(QDir(folder).filePath(QStringLiteral("%1-analysis%2.png").arg(tag).arg(k + 1))));
        }
    }
    qv::DecisionReportContent content;
    // The content holds a pointer to the project, which has to outlive it; the form owns the
    // project and outlasts this test body.
    content.project = &p;
    content.run = {true, true, true};
    content.analysis = analysis;
    content.when = QDateTime::currentDateTime();
    qv::TDecisionReportWindow window(qv::buildDecisionReport(content, qv::ChartForm::Drawing), content, false, form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()));
    ASSERT_TRUE(window.grab().save(QDir(folder).filePath(QStringLiteral("%1-report.png").arg(tag))));
}

// The criteria page at the starting size with a function typed (its plot
// drawn): every control of the page inside the visible part of the page, and
// the manual opened by F1 inside the screen's available area.
TEST_F(ScreenFit, CriteriaPageWithThePlotAndTheManualOnThisScreen) {
    const QString folder = qEnvironmentVariable("QUORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "pictures only under scripts/screenshot";
    form->RestoreGeometry();
    qv::Project& p = form->project;
    // Added without a function, which is typed into the field further down.
    qv::Node* price = p.criteria.addRoot(qv::withImportance(cp("Цена, руб."), "80"));
    // Prices run from 500 to 6000. With 100-x/50 they give 90 down to -20, so the last two, 5500
    // and 6000, fall below 0.
    for (int a = 1; a <= 12; ++a) {
        qv::Node* node = p.alternatives.addRoot(cp("Вариант ") + qv::intToStr(a));
        p.alternatives.addChild(node, qv::withValue(qv::newValueNode(price->text()), qv::intToStr(a * 500)));
    }
    form->PageControl1->SetActivePage(form->TabSheet1);
    p.criteria.select(price);
    form->ComboBox1->lineEdit()->setFocus();
    typeText(form->ComboBox1->lineEdit(), QStringLiteral("100-x/50"));
    QTest::qWait(200);
    // Without points the layout checks below would pass on a plot that has no curve.
    ASSERT_FALSE(form->FunctionPlot1->Preview().points.empty());
    auto* scroll = form->findChild<QWidget*>(QStringLiteral("TabSheet1Scroll"));
    ASSERT_NE(scroll, nullptr);
    // This is the object name Qt itself gives to the viewport of a scroll area.
    QWidget* viewport = scroll->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_NE(viewport, nullptr);
    const QRect visible = viewport->rect();
    // Where the window is smaller than designed, the page scrolls as ever.
    const bool roomy = form->width() >= 853 && form->height() >= 530;
    // The element type is spelled out because the controls have different pointer types, from
    // which a plain braced list could not deduce one.
    for (QWidget* w : std::initializer_list<QWidget*>{form->TreeView1, form->GroupBox1, form->GroupBox2, form->GroupBox3,
                                                       form->ComboBox1, form->FunctionPlot1, form->Button4, form->Button5,
                                                       form->TrackBar1, form->TrackBar2, form->Button6}) {
        // mapTo needs the viewport to be an ancestor of the control; it gives the position in the
        // same coordinates as the visible rectangle.
        const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
        // A window narrower than 853 or lower than 530 passes whatever the positions are.
        EXPECT_TRUE(!roomy || visible.contains(r)) << w->objectName().toStdString() << " at " << r.x() << "," << r.y() << " "
                                         << r.width() << "x" << r.height() << " in " << visible.width() << "x"
                                         << visible.height();
    }
    // The status bar is measured against the form instead of the viewport, and at any window size.
    const QRect status(form->StatusBar1->mapTo(form, QPoint(0, 0)), form->StatusBar1->size());
    EXPECT_TRUE(form->rect().contains(status));
    const QString tag = screenTag(form);
    ASSERT_TRUE(form->grab().save(QDir(folder).filePath(tag + QStringLiteral("-function-plot.png"))));

    // The key goes to the function field, which is why the manual is expected at the section on
    // functions.
    QTest::keyClick(form->ComboBox1->lineEdit(), Qt::Key_F1);
    auto* manual = form->findChild<qv::HelpWindow*>();
    ASSERT_NE(manual, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manual));
    QTest::qWait(200);
    EXPECT_TRUE(manual->screen()->availableGeometry().contains(manual->frameGeometry()));
    EXPECT_EQ(manual->CurrentSection().toStdString(), qv::kManualFunctions);
    ASSERT_TRUE(manual->grab().save(QDir(folder).filePath(tag + QStringLiteral("-manual.png"))));
}

}  // namespace
}  // namespace qvtest
