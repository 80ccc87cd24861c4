// Pictures of every page and window, for a look at the program in a real
// window: scripts/screenshot runs this under a virtual X display with
// QUORVANE_SCREENSHOT_DIR set. Without it the test is skipped.
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTabWidget>

#include "analysis/robustness.h"
#include "app/about_help.h"
#include "app/analysis/analysis_window.h"
#include "app/report/decision_report.h"
#include "app/report/decision_report_window.h"
#include "model/valuenode.h"
#include "app/help_window.h"
#include "gui_fixture.h"
#include "model/layout.h"

namespace qvtest {
namespace {

// Importance is written first and the function is added to that text. An empty function, the
// default, leaves the text with importance alone, as for a criterion whose values are named child
// nodes.
std::string criterion(const char* name, const char* importance, const char* function = "") {
    std::string text = qv::withImportance(cp(name), importance);
    return *function ? qv::withFunction(text, cp(function)) : text;
}

std::string nominal(const char* name, const char* preference) { return qv::withPreference(cp(name), preference); }

// Joins the text of a value node by hand from the criterion's first 45 chars and the value. A
// shorter criterion text is taken whole, since substr stops at the end.
std::string valueNode(const qv::Node* criterionNode, const std::string& value) {
    return cp("Критерий: ") + criterionNode->text().substr(0, 45) + cp("; Значение: ") + value;
}

// A small project whose lists show every kind of node text.
void buildSample(qv::Project& p) {
    // The only criterion with a function and without child nodes, so its values are numbers.
    // 100-x/50 turns the prices 2500 and 1800 into 50 and 64.
    qv::Node* price = p.criteria.addRoot(criterion("Цена, тыс. руб.", "80", "100-x/50"));
    qv::Node* district = p.criteria.addRoot(criterion("Район", "60"));
    qv::Node* centre = p.criteria.addChild(district, nominal("Центр", "100"));
    qv::Node* outskirts = p.criteria.addChild(district, nominal("Окраина", "40"));
    qv::Node* floor = p.criteria.addRoot(criterion("Этаж", "30"));
    qv::Node* first = p.criteria.addChild(floor, nominal("Первый", "5"));
    qv::Node* middle = p.criteria.addChild(floor, nominal("Средний", "100"));
    p.criteria.addChild(floor, nominal("Последний", "50"));
    struct Flat {
        const char* name;
        const char* price;
        qv::Node* district;
        qv::Node* floor;
    };
    // The flats point at the criteria's child nodes, so those must be in the project before this
    // table is filled.
    const Flat flats[] = {{"Квартира на Садовой", "2500", centre, middle},
                          {"Квартира на Лесной", "1800", outskirts, first},
                          {"Квартира на Речной", "2100,5", outskirts, middle}};
    // Each flat gets its values in the order of the criteria. The table picture below relies on
    // this when it pairs child k of an alternative with root k of the criteria.
    for (const Flat& f : flats) {
        qv::Node* flat = p.alternatives.addRoot(cp(f.name));
        p.alternatives.addChild(flat, valueNode(price, cp(f.price)));
        p.alternatives.addChild(flat, valueNode(district, f.district->text().substr(0, 45)));
        p.alternatives.addChild(flat, valueNode(floor, f.floor->text().substr(0, 45)));
    }
}

using Screenshots = MainWindowTest;

// One long walk over shared windows: each step hides or resets what it showed, so that the next
// picture is not covered or changed by it.
TEST_F(Screenshots, EveryPageAndWindow) {
    const QString out = qEnvironmentVariable("QUORVANE_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "QUORVANE_SCREENSHOT_DIR is not set";
    // Creates missing parent folders too, and succeeds when the folder is already there.
    QDir().mkpath(out);
    // An ASSERT in here returns from the lambda only: the test is marked as failed, but goes on to
    // the next picture.
    auto save = [&](QWidget* w, const QString& name) {
        w->show();
        w->raise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        // Being exposed does not mean that everything is painted; the wait lets the remaining
        // paint events run.
        QTest::qWait(300);
        // Takes the pixels from the screen instead of rendering the widget, so the window must be
        // raised and lie within the screen.
        const QPixmap picture = w->screen()->grabWindow(w->winId());
        ASSERT_TRUE(picture.save(QDir(out).filePath(name + ".png"))) << name.toStdString();
    };

    buildSample(form->project);
    // Expanded after the sample is built, so that the nodes just added are opened.
    form->TreeView1->expandAll();
    form->TreeView2->expandAll();
    // Selects "Центр", the first value of "Район".
    form->project.criteria.select(form->project.criteria.root(1)->child(0));
    form->SetContextLine(form->StatusBar1, cp("Список критериев и их значений"));
    form->MarkUnsaved(form->StatusBar1);
    form->move(0, 0);
    form->PageControl1->SetActivePage(form->TabSheet1);
    save(form, "1-criteria");
    form->PageControl1->SetActivePage(form->TabSheet2);
    save(form, "2-alternatives");
    // The same list as a table, a cell that is no number marked.
    form->ShowAlternativesAsTable(true);
    {
        qv::Node* first = form->project.alternatives.root(0);
        for (std::size_t k = 0; k < first->childCount(); ++k) {
            // A criterion with child nodes takes a named value, so the search goes on to one with
            // numbers. In the sample that is the price, at k = 0.
            if (form->project.criteria.root(k)->childCount() > 0) continue;
            qv::Node* value = first->child(k);
            // A copy, because the node's text is replaced on the next line and has to be put back
            // after the picture.
            const std::string was = value->text();
            form->project.alternatives.setText(value, qv::withValue(was, cp("около 5")));
            save(form, "2b-alternatives-table");
            form->project.alternatives.setText(value, was);  // the windows below compute on the list
            break;
        }
    }
    form->ShowAlternativesAsTable(false);
    form->PageControl1->SetActivePage(form->TabSheet3);
    // Set by hand: the page shows a finished calculation although none has been run.
    form->StaticText2->SetText(cp(" Выполнено"));
    save(form, "3-calculation");

    std::vector<std::string> lines;
    for (int i = 1; i <= 40; ++i) lines.push_back(cp("Строка результата ") + std::to_string(i));
    const std::pair<qv::TResultWindow*, const char*> results[] = {
        {application().Form3(), "4-Form3"}, {application().Form4(), "5-Form4"}, {application().Form6(), "6-Form6"}};
    for (const auto& [window, name] : results) {
        // A change of modality takes effect when a window is next shown, so it is cleared before
        // the picture and set again only after hide(). These windows belong to the application
        // object and must be left as they were found.
        window->setModal(false);
        window->Memo1->SetLines(lines);
        save(window, QString::fromLatin1(name));
        window->hide();
        window->setModal(true);
    }
    // A fixed value stands for a calculation in progress, so the picture is the same on every run.
    application().CalcBox()->ProgressBar1->setValue(40);
    save(application().CalcBox(), "7-CalcBox");
    application().CalcBox()->close();

    // This dialog and the next live until the end of the test body, so hide() is what keeps them
    // out of later pictures.
    qv::TAboutBox about(form);
    save(&about, "8-AboutBox");
    about.hide();
    qv::THelpBox help(form);
    save(&help, "9-HelpBox");
    help.hide();

    // The decision analysis window, each of its pages.
    qv::AnalysisSettings settings;
    settings.coefficient = 0.5;
    settings.useImportance = true;
    qv::SilentHost host;
    // Computed from the list as built, the cell changed for the table picture having been
    // restored.
    qv::TAnalysisWindow analysis(qv::analyseDecision(form->project, settings, {}, host), false, form);
    auto* pages = analysis.findChild<QTabWidget*>(QStringLiteral("AnalysisPages"));
    ASSERT_NE(pages, nullptr);
    for (int k = 0; k < pages->count(); ++k) {
        pages->setCurrentIndex(k);
        save(&analysis, QStringLiteral("10-Analysis-%1").arg(k + 1));
    }
    analysis.hide();
}

// The function field with a function typed, its plot and the count of the
// values outside 0..100; a mistake marked; the manual at its function section.
TEST_F(Screenshots, FunctionPlotAndManual) {
    const QString out = qEnvironmentVariable("QUORVANE_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "QUORVANE_SCREENSHOT_DIR is not set";
    QDir().mkpath(out);
    // Unlike the helper of the test above, this one neither shows nor raises the window, so the
    // caller must have it on screen; the keyboard focus stays where it was.
    auto save = [&](QWidget* w, const QString& name) {
        QTest::qWait(300);
        const QPixmap picture = w->screen()->grabWindow(w->winId());
        ASSERT_TRUE(picture.save(QDir(out).filePath(name + ".png"))) << name.toStdString();
    };
    buildSample(form->project);
    form->TreeView1->expandAll();
    form->move(0, 0);
    form->PageControl1->SetActivePage(form->TabSheet1);
    form->project.criteria.select(form->project.criteria.root(0));
    QLineEdit* field = form->ComboBox1->lineEdit();
    field->setFocus();
    // The price criterion already has a function, and selecting the field's text makes the typed
    // one replace it.
    field->selectAll();
    // Chosen so that some values leave 0..100: 1800 gives 115 and 2100,5 gives about 107.5, while
    // 2500 gives 97.5.
    typeText(field, QStringLiteral("160-x/40"));
    save(form, "13-function-plot");
    // Added at the end of the field, it makes 160-x/40*, a product without its second operand.
    typeText(field, QStringLiteral("*"));
    save(form, "14-function-mistake");
    QTest::keyClick(field, Qt::Key_F1);
    auto* manual = form->findChild<qv::HelpWindow*>();
    ASSERT_NE(manual, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manual));
    save(manual, "15-manual-functions");
    // The search starts from the manual already open, so this picture must follow the one of the
    // function section.
    auto* search = manual->findChild<QLineEdit*>(QStringLiteral("HelpSearch"));
    search->setFocus();
    typeText(search, QString::fromUtf8("Гурвиц"));
    save(manual, "16-manual-search");
}

// The decision report of the sample with every method's result: its window,
// and the PDF and OpenDocument files whose first pages scripts/screenshot
// turns into pictures.
TEST_F(Screenshots, DecisionReport) {
    const QString out = qEnvironmentVariable("QUORVANE_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "QUORVANE_SCREENSHOT_DIR is not set";
    QDir().mkpath(out);
    buildSample(form->project);
    qv::DecisionReportContent content;
    content.project = &form->project;
    content.run = {true, true, true};
    content.criteriaFile = QStringLiteral("Квартиры.dmf");
    content.alternativesFile = QStringLiteral("Квартиры.dma");
    content.when = QDateTime::currentDateTime();
    qv::AnalysisSettings settings;
    settings.coefficient = 0.5;
    settings.useImportance = true;
    qv::SilentHost host;
    // The analysis has to be in the content before any report is built, since both builds below
    // read it from there.
    content.analysis = qv::analyseDecision(form->project, settings, {}, host);
    // Charts as drawings serve both the PDF and the window; the OpenDocument file gets a build of
    // its own with charts as pictures.
    auto document = qv::buildDecisionReport(content, qv::ChartForm::Drawing);
    ASSERT_TRUE(qv::writeDecisionPdf(*document, QDir(out).filePath(QStringLiteral("decision-report.pdf"))));
    // And the OpenDocument file, whose pages scripts/screenshot shows as
    // LibreOffice sets them (where it is installed).
    ASSERT_TRUE(qv::writeDecisionOdt(*qv::buildDecisionReport(content, qv::ChartForm::Picture),
                                     QDir(out).filePath(QStringLiteral("decision-report.odt"))));
    // The document is moved into the window and must not be used afterwards, so the PDF is written
    // before this line.
    qv::TDecisionReportWindow window(std::move(document), content, false, form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(500);
    ASSERT_TRUE(window.screen()->grabWindow(window.winId()).save(QDir(out).filePath(QStringLiteral("11-DecisionReport.png"))));
}

}  // namespace
}  // namespace qvtest
