// The decision report as a user makes it: the methods run on the
// calculation page, the report window opened from its button or Ctrl+P, the
// document saved as PDF and OpenDocument and read back; the text report in
// UTF-8 from the second file type of its dialog.
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStringDecoder>
#include <QStyleOptionButton>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

#include <QTemporaryDir>
#include <QTimer>

#include "../../bench/generated_project.h"
#include "analysis/decision_outcome.h"
#include "app/analysis/analysis_charts.h"
#include "app/analysis/analysis_texts.h"
#include "app/report/decision_report.h"
#include "app/report/decision_report_window.h"
#include "colour_price_fixture.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/chart.h"
#include "platform/controls.h"

namespace qvtest {
namespace {

// Answers the report window with `inWindow`; any other window that opens
// first is closed.
Answer inReportWindow(std::function<void(qv::TDecisionReportWindow* window)> inWindow) {
    return [inWindow = std::move(inWindow)](QWidget* modal) {
        auto* window = dynamic_cast<qv::TDecisionReportWindow*>(modal);
        if (!window) {
            qobject_cast<QDialog*>(modal)->reject();
            return;
        }
        inWindow(window);
    };
}

// The text of a PDF as poppler reads it.
QString pdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of pages of a PDF, as poppler counts them.
int pdfPages(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The words of a PDF with their boxes, page by page, as poppler finds them.
struct PdfWord {
    QRectF box;
    QString text;
};
std::vector<std::vector<PdfWord>> pdfWords(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                                          QStringLiteral("-")});
    std::vector<std::vector<PdfWord>> pages;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return pages;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression token(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.emplace_back();
        } else if (!pages.empty()) {
            const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
            pages.back().push_back({QRectF(from, to), m.captured(5)});
        }
    }
    return pages;
}

// No two words of a page overlap (a row drawn over another, a header over
// a row would).
void expectNoOverlap(const std::vector<PdfWord>& words, std::size_t page) {
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size(); ++j)
            EXPECT_FALSE(words[i].box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(words[j].box.adjusted(0.5, 0.5, -0.5, -0.5)))
                << "page " << page + 1 << ": «" << words[i].text.toStdString() << "» over «" << words[j].text.toStdString() << "»";
}

// Every word of every page, each followed by a blank.
QString allWords(const std::vector<std::vector<PdfWord>>& pages) {
    QString all;
    for (const auto& words : pages)
        for (const PdfWord& w : words) all += w.text + QLatin1Char(' ');
    return all;
}

// The content.xml of an OpenDocument file.
QString odtContent(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("content.xml")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<unzip failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number texts after `prefix` in a result window's lines (UTF-8).
QStringList numbersAfter(const std::vector<std::string>& lines, const char* prefix) {
    QStringList numbers;
    const std::string p = qv::toCp1251(prefix);
    for (const std::string& line : lines)
        if (line.rfind(p, 0) == 0) numbers << qv::toQString(qv::trim(line.substr(p.size())));
    return numbers;
}

// The numbers of a text: digits, the regional separator and digits, an
// exponent; a number that the layout breaks over two lines would read as
// two.
QStringList numberTokens(const QString& text) {
    const QString sep = QRegularExpression::escape(QString(QLatin1Char(qv::decimalSeparator())));
    const QRegularExpression number(QStringLiteral("\\d+(?:%1\\d+)?(?:E-?\\d+)?").arg(sep));
    QStringList tokens;
    for (auto it = number.globalMatch(text); it.hasNext();) tokens << it.next().captured(0);
    return tokens;
}

// Significant digits of a number's text.
int significantDigits(const QString& token) {
    QString mantissa = token.section(QLatin1Char('E'), 0, 0);
    mantissa.remove(QLatin1Char(qv::decimalSeparator()));
    while (mantissa.startsWith(QLatin1Char('0'))) mantissa.remove(0, 1);
    return static_cast<int>(std::max<qsizetype>(mantissa.size(), 1));
}

// Whether some number of `tokens` is `exact` (a result window's number
// text) rounded to that number's digits: the report shows the windows'
// numbers, readable.
bool showsRounded(const QStringList& tokens, const QString& exact) {
    const std::optional<double> value = qv::tryStrToFloat(qv::fromQString(exact));
    if (!value) return false;
    for (const QString& t : tokens)
        if (qv::toQString(qv::floatToStrDigits(*value, significantDigits(t))) == t) return true;
    return false;
}

class DecisionReportTest : public ColourPriceTest {
protected:
    void runAllThree() {
        clickAndClose(form->Button10);
        typeCoefficient("0,3");
        clickAndClose(form->Button11);
        clickAndClose(form->Button12);
    }

    // Opens the report window with `open`, saves the PDF and the
    // OpenDocument file (either may be left out with an empty name) and
    // closes the window.
    struct Opened {
        bool printDefault = false;
        int previewPages = 0;
        bool withinScreen = false;
        bool complete = false;
    };
    Opened openAndSave(const std::function<void()>& open, const QString& pdf, const QString& odt) {
        Opened result;
        ModalScript script;
        script.then(inReportWindow([&](qv::TDecisionReportWindow* window) {
            result.printDefault = window->PrintButton->isDefault();
            result.previewPages = window->Preview->pageCount();
            result.withinScreen = window->screen()->availableGeometry().contains(window->frameGeometry());
            if (!pdf.isEmpty()) QTest::mouseClick(window->SavePdfButton, Qt::LeftButton);
            if (!odt.isEmpty()) QTest::mouseClick(window->SaveOdtButton, Qt::LeftButton);
            window->reject();
        }));
        if (!pdf.isEmpty()) script.then(typeFileName(pdf));
        if (!odt.isEmpty()) script.then(typeFileName(odt));
        script.run(open);
        result.complete = script.complete();
        return result;
    }

    Opened openFromButton(const QString& pdf = {}, const QString& odt = {}) {
        return openAndSave([&] { QTest::mouseClick(form->DecisionReportButton, Qt::LeftButton); }, pdf, odt);
    }
};

}  // namespace

// Every name, every value, the optimal alternative and every number the
// result windows show are in the PDF's text and in the OpenDocument file.
TEST_F(DecisionReportTest, PdfAndOpenDocumentHoldTheListsAndTheResultsAsTheWindowsShowThem) {
    runAllThree();
    const QString pdf = path(QStringLiteral("Decision.pdf"));
    const QString odt = path(QStringLiteral("Decision.odt"));
    const Opened opened = openFromButton(pdf, odt);
    ASSERT_TRUE(opened.complete);
    EXPECT_FALSE(opened.printDefault);
    // The preview shows the pages the PDF holds.
    EXPECT_EQ(opened.previewPages, pdfPages(pdf));

    QStringList expected{QStringLiteral("Отчёт о решении"), QStringLiteral("Noname.dmf"), QStringLiteral("Noname.dma"),
                         QStringLiteral("Цвет"), QStringLiteral("Цена"), QStringLiteral("функция: x"),
                         QStringLiteral("Первая"), QStringLiteral("Вторая"), QStringLiteral("Третья"),
                         QStringLiteral("Красный"), QStringLiteral("Синий"), QStringLiteral("Белый"),
                         QStringLiteral("95"), QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("40"),
                         // the outcome, hand-checked
                         QStringLiteral("оптимальна по всем критериям альтернатива № 2 «Вторая»"),
                         QStringLiteral("называет оптимальной альтернативу № 2 «Вторая»"),
                         QStringLiteral("Выполненные методы (первичный анализ, метод Гурвица и метод лингвистических "
                                        "векторных оценок) называют одно и то же: № 2 «Вторая»."),
                         // Divided by 100 the prices are 0,95: nothing is optimal on every criterion.
                         QStringLiteral("Выбор зависит от метода перевода шкал: при переводе П/100 хотя бы один "
                                        "из методов (первичный анализ, метод Гурвица и метод лингвистических векторных "
                                        "оценок) называет оптимальным не то же, что при текущем.")};
    const QString sep(QLatin1Char(qv::decimalSeparator()));
    for (const char* n : {"1,4", "0,82", "0,4"}) expected << QString::fromLatin1(n).replace(QStringLiteral(","), sep);
    // The numbers of the result windows, readable: each rounded to the
    // digits the report shows it with.
    const auto hurwicz = form->Form4->Memo1->Lines();
    const auto linguistic = form->Form6->Memo1->Lines();
    const auto primary = form->Form3->Memo1->Lines();
    QStringList numbers;
    numbers << numbersAfter(hurwicz, " Оценка: ") << numbersAfter(hurwicz, " Минимальное предпочтение: ")
            << numbersAfter(hurwicz, " Максимальное предпочтение: ")
            << numbersAfter(primary, " Сумма предпочтений по ктритериям: ")
            << numbersAfter(linguistic, "Максимальная степень предпочтительности: ");
    ASSERT_GE(expected.size() + numbers.size(), 30);

    // A line of the PDF may end after a "/" inside a word: its text is
    // compared without blanks.
    auto withoutBlanks = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString pdfWords = withoutBlanks(pdfText(pdf));
    const QString odtWords = odtContent(odt);
    for (const QString& e : expected) {
        EXPECT_TRUE(pdfWords.contains(withoutBlanks(e))) << "PDF lacks " << e.toStdString();
        EXPECT_TRUE(odtWords.contains(e)) << "OpenDocument lacks " << e.toStdString();
    }
    const QStringList pdfNumbers = numberTokens(pdfText(pdf)), odtNumbers = numberTokens(odtWords);
    for (const QString& n : numbers) {
        EXPECT_TRUE(showsRounded(pdfNumbers, n)) << "PDF lacks " << n.toStdString();
        EXPECT_TRUE(showsRounded(odtNumbers, n)) << "OpenDocument lacks " << n.toStdString();
    }
    EXPECT_FALSE(pdfWords.contains(QStringLiteral("невыполнен")));
    // The charts: drawn in the PDF, pictures in the OpenDocument file.
    EXPECT_TRUE(odtWords.contains(QStringLiteral("draw:image")));
    // The report window changed nothing on the page.
    EXPECT_EQ(utf8(form->StaticText3->Text()), " Выполнено");
}

// With no method run the document holds the lists and says so; Ctrl+P
// opens it with the print command as the default one.
TEST_F(DecisionReportTest, WithNoMethodRunTheDocumentHoldsTheListsAndSaysSo) {
    const QString pdf = path(QStringLiteral("Lists.pdf"));
    const Opened opened = openAndSave([&] { QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier); }, pdf, {});
    ASSERT_TRUE(opened.complete);
    EXPECT_TRUE(opened.printDefault);
    EXPECT_TRUE(opened.withinScreen) << "the window fits the screen it opens on";
    const QString words = pdfText(pdf).simplified();
    for (const char* e : {"Ни один метод расчёта не выполнен", "Первичный анализ не выполнен",
                          "Расчёт методом Гурвица не выполнен",
                          "Расчёт методом лингвистических векторных оценок не выполнен", "Первая", "Вторая", "Третья",
                          "Красный", "Синий", "Белый", "95"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(e))) << e;
    EXPECT_FALSE(words.contains(QStringLiteral("Замечания к данным")));
}

// A new coefficient makes the Hurwicz result stale: the document says it is
// not done and keeps the two others.
TEST_F(DecisionReportTest, StaleHurwiczResultIsNotDone) {
    runAllThree();
    typeCoefficient("0,5");
    ASSERT_TRUE(form->StaticText3->Text().empty());
    const QString pdf = path(QStringLiteral("Stale.pdf"));
    ASSERT_TRUE(openFromButton(pdf).complete);
    const QString words = pdfText(pdf).simplified();
    EXPECT_TRUE(words.contains(QStringLiteral("Расчёт методом Гурвица не выполнен")));
    EXPECT_FALSE(words.contains(QStringLiteral("Метод Гурвица (коэффициент")));
    EXPECT_FALSE(words.contains(QStringLiteral("Минимальное предпочтение")));
    EXPECT_TRUE(words.contains(QStringLiteral("Первичный анализ относит к множеству Парето")));
    EXPECT_TRUE(words.contains(QStringLiteral("Не выполнены (или их результаты сброшены изменением списков или выбора "
                                              "на странице расчёта): метод Гурвица.")))
        << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Метод лингвистических векторных оценок называет")));
    EXPECT_FALSE(words.contains(QStringLiteral("Первичный анализ не выполнен")));
}

// The alternatives' values go into bands of a few criteria, each a table
// with the alternatives' names and a header repeated on every page (here
// in the OpenDocument form, whose tables stay tables to edit).
TEST_F(DecisionReportTest, ManyCriteriaGoIntoBandsThatRepeatTheNames) {
    qv::Project project;
    for (int c = 1; c <= 14; ++c)
        project.criteria.addRoot(qv::withFunction(qv::withImportance(cp("Критерий ") + qv::intToStr(c), "100"), "x"));
    for (int a = 1; a <= 3; ++a) {
        qv::Node* node = project.alternatives.addRoot(cp("Вариант ") + qv::intToStr(a));
        for (int c = 0; c < 14; ++c)
            project.alternatives.addChild(
                node, qv::withValue(qv::newValueNode(project.criteria.root(static_cast<std::size_t>(c))->text()),
                                    qv::intToStr(a * 100 + c)));
    }
    qv::DecisionReportContent content;
    content.project = &project;
    const auto document = qv::buildDecisionReport(content, qv::ChartForm::Picture);
    std::vector<QTextTable*> bands;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            if (table->cellAt(0, 1).firstCursorPosition().block().text() == QStringLiteral("Альтернатива"))
                bands.push_back(table);
    ASSERT_EQ(bands.size(), 3u);
    const QString text = document->toPlainText();
    for (const char* caption : {"Значения по критериям 1–6 из 14", "Значения по критериям 7–12 из 14",
                                "Значения по критериям 13–14 из 14"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
    int shown = 0;
    for (QTextTable* band : bands) {
        EXPECT_EQ(band->format().headerRowCount(), 1);
        ASSERT_EQ(band->rows(), 4);
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(band->cellAt(r, 1).firstCursorPosition().block().text(), QStringLiteral("Вариант %1").arg(r));
        shown += band->columns() - 2;
        EXPECT_LE(band->columns(), 8);
    }
    EXPECT_EQ(shown, 14);
    EXPECT_TRUE(text.contains(QStringLiteral("313")));
}

// Printed, a table runs over pages row by row: every page it goes on to
// starts with its header, no row is hidden under it or cut, and a name too
// long for its cell (one word longer than the cell, too) wraps whole. Every
// page is numbered.
TEST_F(DecisionReportTest, PrintedTablesRepeatTheHeaderOnEveryPageAndHideNoRow) {
    qv::Project project;
    constexpr int kCriteria = 8, kAlternatives = 150;
    for (int c = 1; c <= kCriteria; ++c)
        project.criteria.addRoot(qv::withFunction(qv::withImportance(cp("Критерий ") + qv::intToStr(c), "100"), "x"));
    const QString longName = QStringLiteral("Вариант с названием длиннее ячейки: Сверхдлинноеназваниебезединогопробела");
    for (int a = 1; a <= kAlternatives; ++a) {
        const std::string name = a == 77 ? qv::toCp1251(longName.toStdString()) : cp("Вариант ") + qv::intToStr(a);
        qv::Node* node = project.alternatives.addRoot(name);
        for (int c = 0; c < kCriteria; ++c)
            project.alternatives.addChild(
                node, qv::withValue(qv::newValueNode(project.criteria.root(static_cast<std::size_t>(c))->text()),
                                    qv::intToStr(50000 + a * 10 + c)));
    }
    qv::DecisionReportContent content;
    content.project = &project;
    const auto document = qv::buildDecisionReport(content, qv::ChartForm::Drawing);
    const QString pdf = path(QStringLiteral("Rows.pdf"));
    ASSERT_TRUE(qv::writeDecisionPdf(*document, pdf));

    const auto pages = pdfWords(pdf);
    ASSERT_GE(pages.size(), 6u) << "two bands of 150 rows run over several pages";
    int pagesWithRows = 0;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const std::vector<PdfWord>& words = pages[k];
        expectNoOverlap(words, k);
        // Every page with rows shows the header above its first row.
        double firstRow = 1e9, header = 1e9;
        for (const PdfWord& w : words) {
            if (w.text == QStringLiteral("Вариант")) firstRow = std::min(firstRow, w.box.top());
            if (w.text == QStringLiteral("Альтернатива")) header = std::min(header, w.box.top());
        }
        if (firstRow == 1e9) continue;
        ++pagesWithRows;
        EXPECT_LT(header, firstRow) << "page " << k + 1 << " continues a table without its header";
    }
    EXPECT_GE(pagesWithRows, 4);
    // A printer of another resolution gets the same pages: every word of a
    // 600 dpi print where the 96 dpi PDF has it.
    {
        const QString fine = path(QStringLiteral("Rows-600dpi.pdf"));
        QFile file(fine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        ASSERT_TRUE(qv::printDecisionReport(*document, writer));
        file.close();
        const auto finePages = pdfWords(fine);
        ASSERT_EQ(finePages.size(), pages.size());
        for (std::size_t k = 0; k < pages.size(); k += pages.size() - 1) {
            ASSERT_EQ(finePages[k].size(), pages[k].size()) << "page " << k + 1;
            for (std::size_t i = 0; i < pages[k].size(); ++i) {
                EXPECT_EQ(finePages[k][i].text, pages[k][i].text);
                EXPECT_NEAR(finePages[k][i].box.left(), pages[k][i].box.left(), 1.0) << pages[k][i].text.toStdString();
                EXPECT_NEAR(finePages[k][i].box.right(), pages[k][i].box.right(), 1.0) << pages[k][i].text.toStdString();
                EXPECT_NEAR(finePages[k][i].box.top(), pages[k][i].box.top(), 1.0) << pages[k][i].text.toStdString();
            }
        }
    }
    // Every page says which it is.
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const QString text = allWords({pages[k]});
        EXPECT_TRUE(text.contains(QStringLiteral("Страница %1 из %2").arg(k + 1).arg(pages.size()))) << "page " << k + 1;
    }

    // Every alternative once in each of the two bands, the long name whole.
    const QString all = allWords(pages);
    for (int a = 1; a <= kAlternatives; ++a) {
        if (a == 77) continue;
        EXPECT_EQ(all.count(QStringLiteral("Вариант %1 ").arg(a)), 2) << a;
        for (int c = 0; c < kCriteria; ++c)
            EXPECT_EQ(all.count(QStringLiteral(" %1 ").arg(50000 + a * 10 + c)), 1) << "value " << c + 1 << " of " << a;
    }
    QString joined = all;
    joined.remove(QLatin1Char(' '));
    QString whole = longName;
    whole.remove(QLatin1Char(' '));
    EXPECT_EQ(joined.count(whole), 2) << "the long name, wrapped, is whole in both bands";
}

// A row taller than a page (a criterion of 150 nominal values) goes on over
// the next pages: every value printed once, all of it inside the page's
// text area, none under the page number or over another word.
TEST_F(DecisionReportTest, ARowTallerThanAPageGoesOnOverTheNextPages) {
    qv::Project project;
    qv::Node* many = project.criteria.addRoot(qv::withImportance(cp("Сорт"), "50"));
    constexpr int kValues = 150;
    for (int v = 1; v <= kValues; ++v)
        project.criteria.addChild(many, qv::withPreference(cp("Сорт номер ") + qv::intToStr(v), qv::intToStr(v % 101)));
    project.criteria.addRoot(qv::withFunction(qv::withImportance(cp("Цена"), "100"), "x"));
    qv::DecisionReportContent content;
    content.project = &project;
    const auto document = qv::buildDecisionReport(content, qv::ChartForm::Drawing);
    const QString pdf = path(QStringLiteral("TallRow.pdf"));
    ASSERT_TRUE(qv::writeDecisionPdf(*document, pdf));
    const auto pages = pdfWords(pdf);
    ASSERT_GE(pages.size(), 3u);
    // A4 in points; the text area lies 2 cm (56.7 pt) inside every edge.
    const QRectF textArea(QPointF(56.0, 56.0), QPointF(595.3 - 56.0, 841.9 - 56.0));
    for (std::size_t k = 0; k < pages.size(); ++k) {
        expectNoOverlap(pages[k], k);
        for (const PdfWord& w : pages[k]) {
            const bool pageNumber = w.box.top() > textArea.bottom();
            EXPECT_TRUE(pageNumber || textArea.adjusted(0, -20, 0, 0).contains(w.box))
                << "page " << k + 1 << ": «" << w.text.toStdString() << "» outside the text area";
        }
    }
    const QString all = allWords(pages);
    for (int v = 1; v <= kValues; ++v)
        EXPECT_EQ(all.count(QStringLiteral("Сорт номер %1 ").arg(v)), 1) << v;
}

// The second file type writes the same report in UTF-8; the first stays the default.
TEST_F(DecisionReportTest, TextReportInUtf8IsTheWindows1251ReportDecoded) {
    runAllThree();
    auto save = [&](const QString& file, int filter) {
        return answerOne([&] { QTest::mouseClick(form->Button9, Qt::LeftButton); },
                         [file, filter](QWidget* modal) {
                             auto* dialog = qobject_cast<QFileDialog*>(modal);
                             if (dialog && filter > 0) dialog->selectNameFilter(dialog->nameFilters().value(filter));
                             typeFileName(file)(modal);
                         });
    };
    const QString cp1251File = path(QStringLiteral("Results.txt"));
    const QString utf8File = path(QStringLiteral("Results-utf8.txt"));
    const SeenModal seen = save(cp1251File, 0);
    ASSERT_GE(seen.nameFilters.size(), 3);
    EXPECT_EQ(seen.nameFilters[0], QStringLiteral("Текстовый файл, (*.txt) (*.txt)"));
    EXPECT_EQ(seen.nameFilters[1], QStringLiteral("Текстовый файл в кодировке UTF-8 (*.txt) (*.txt)"));
    save(utf8File, 1);

    // The date line may differ by a second between the two saves.
    auto withoutDate = [](QString text) {
        const QString title = QStringLiteral("Текущии дата и время:\r\n");
        const auto at = text.indexOf(title);
        if (at < 0) return text;
        const auto end = text.indexOf(QStringLiteral("\r\n"), at + title.size());
        return text.left(at + title.size()) + text.mid(end);
    };
    const std::string cp1251 = readBytes(cp1251File);
    const std::string utf8Bytes = readBytes(utf8File);
    QStringDecoder windows1251("windows-1251");
    const QString decoded = windows1251(QByteArray::fromStdString(cp1251));
    ASSERT_FALSE(windows1251.hasError());
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const QString utf8Text = fromUtf8(QByteArray::fromStdString(utf8Bytes));
    ASSERT_FALSE(fromUtf8.hasError());
    EXPECT_TRUE(decoded.contains(QStringLiteral("Вторая")));
    EXPECT_EQ(withoutDate(utf8Text).toStdString(), withoutDate(decoded).toStdString());
    EXPECT_NE(cp1251, utf8Bytes);
}

}  // namespace qvtest

// ---- the outcome's sentences against the methods' own sets ----------------------------

namespace qvtest {
namespace {

// The report's content for `project` under `settings`, the methods of
// `run` marked as run, with the lists' usual names and a fixed date.
qv::DecisionReportContent analysedContent(const qv::Project& project, const qv::AnalysisSettings& settings,
                                          qv::MethodsRun run = {true, true, true}) {
    qv::SilentHost host;
    qv::DecisionReportContent content;
    content.project = &project;
    content.run = run;
    content.analysis = qv::analyseDecision(project, settings, {}, host);
    content.criteriaFile = QStringLiteral("Noname.dmf");
    content.alternativesFile = QStringLiteral("Noname.dma");
    content.when = QDateTime(QDate(2027, 1, 2), QTime(12, 0));
    return content;
}

struct ReportClaimCase {
    const char* name;
    std::vector<std::vector<int>> raw;  // raw preferences under "/100"; empty: generated
    int generated = 0;                  // alternatives of the generated 40-criteria project
    qv::MethodsRun run{true, true, true};
};

class ReportClaims : public ::testing::TestWithParam<ReportClaimCase> {};

// The texts of the report written as PDF (read back by pdftotext) and as
// OpenDocument (content.xml), without blanks, for one project.
struct ReportTexts {
    QString pdf, odt;
    bool has(const QString& text) const {
        QString bare = text;
        bare.remove(QRegularExpression(QStringLiteral("\\s")));
        return pdf.contains(bare) && odt.contains(bare);
    }
};

ReportTexts writeReport(const qv::DecisionReportContent& content, const QString& dir) {
    ReportTexts texts;
    const QString pdf = dir + QStringLiteral("/claim.pdf"), odt = dir + QStringLiteral("/claim.odt");
    EXPECT_TRUE(qv::writeDecisionPdf(*qv::buildDecisionReport(content, qv::ChartForm::Drawing), pdf));
    EXPECT_TRUE(qv::writeDecisionOdt(*qv::buildDecisionReport(content, qv::ChartForm::Picture), odt));
    const QRegularExpression blanks(QStringLiteral("\\s"));
    texts.pdf = pdfText(pdf).remove(blanks);
    // The OpenDocument text without its markup.
    texts.odt = odtContent(odt).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).remove(blanks);
    texts.odt.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return texts;
}

// The agreement of the methods, the methods not run, the Pareto set beside
// dominance and the saturation of the linguistic method, each as the
// report prints it, checked against the sets the methods name.
TEST_P(ReportClaims, TheOutcomeSaysWhatTheMethodsFound) {
    const ReportClaimCase& c = GetParam();
    qv::Project project;
    if (c.generated > 0) {
        bench::generate(project, c.generated);
    } else {
        for (std::size_t k = 0; k < c.raw[0].size(); ++k)
            project.criteria.addRoot(qv::withFunction(qv::withImportance(cp("К") + std::to_string(k + 1), "100"), "x"));
        for (std::size_t a = 0; a < c.raw.size(); ++a) {
            qv::Node* node = project.alternatives.addRoot(cp("А") + std::to_string(a + 1));
            for (std::size_t k = 0; k < c.raw[a].size(); ++k)
                project.alternatives.addChild(
                    node, qv::withValue(qv::newValueNode(project.criteria.root(k)->text()), qv::intToStr(c.raw[a][k])));
        }
    }
    qv::AnalysisSettings settings;
    settings.conversion = c.generated > 0 ? qv::Conversion::MinMax : qv::Conversion::ByHundred;
    settings.coefficient = 0.5;
    const qv::DecisionReportContent content = analysedContent(project, settings, c.run);
    const qv::DecisionAnalysis& d = *content.analysis;
    QTemporaryDir dir;
    const ReportTexts texts = writeReport(content, dir.path());
    auto text = [](const std::string& cp1251) { return qv::toQString(cp1251); };

    // Agreement, from the sets the methods name.
    const qv::DecisionOutcome outcome = qv::decisionOutcome(d, c.run);
    std::vector<int> shared = outcome.naming.empty() ? std::vector<int>{} : outcome.optimal[static_cast<std::size_t>(outcome.naming.front())];
    for (const qv::Method m : outcome.naming) {
        std::vector<int> both;
        const auto& named = outcome.optimal[static_cast<std::size_t>(m)];
        std::set_intersection(shared.begin(), shared.end(), named.begin(), named.end(), std::back_inserter(both));
        shared = both;
    }
    bool same = true;
    for (const qv::Method m : outcome.naming)
        same = same && outcome.optimal[static_cast<std::size_t>(m)] == outcome.optimal[static_cast<std::size_t>(outcome.naming.front())];
    if (outcome.naming.size() >= 2) {
        EXPECT_EQ(texts.has(QStringLiteral("называют одно и то же")), same);
        EXPECT_EQ(texts.has(QStringLiteral("общих нет")), !same && shared.empty());
        if (!same && !shared.empty()) EXPECT_TRUE(texts.has(QStringLiteral("оптимальные альтернативы: ") + text(qv::alternativesText(d, shared))));
        if (same) EXPECT_TRUE(texts.has(text(qv::alternativesText(d, shared))));
    } else {
        EXPECT_FALSE(texts.has(QStringLiteral("называют одно и то же")));
        EXPECT_FALSE(texts.has(QStringLiteral("называют разные")));
    }
    // Methods not run are named; no firmness for a choice nobody makes.
    EXPECT_EQ(texts.has(QStringLiteral("Не выполнены")), !(c.run.primary && c.run.hurwicz && c.run.linguistic));
    if (outcome.naming.empty()) {
        EXPECT_FALSE(texts.has(QStringLiteral("сохраняется при всех трёх методах перевода шкал.")));
        EXPECT_FALSE(texts.has(QStringLiteral("Выбор зависит от метода перевода шкал")));
    }

    // The Pareto set beside dominance, by brute force over the list.
    const qv::PreferenceTable& p = d.current().preferences;
    std::vector<int> outside, inside;
    for (int a = 0; a < p.rows; ++a) {
        bool dominated = false;
        for (int b = 0; b < p.rows && !dominated; ++b) {
            bool notWorse = true, better = false;
            for (int k = 0; k < p.columns; ++k) {
                notWorse = notWorse && p.at(b, k) >= p.at(a, k);
                better = better || p.at(b, k) > p.at(a, k);
            }
            dominated = b != a && notWorse && better;
        }
        const bool inPareto = std::binary_search(d.current().pareto.begin(), d.current().pareto.end(), a + 1);
        if (!dominated && !inPareto) outside.push_back(a + 1);
        if (dominated && inPareto) inside.push_back(a + 1);
    }
    if (c.run.primary) {
        EXPECT_EQ(texts.has(QStringLiteral("Не доминируются, но не входят в него: ") + text(qv::alternativesText(d, outside))),
                  !outside.empty());
        EXPECT_EQ(texts.has(QStringLiteral("Входят в него, но доминируются: ") + text(qv::alternativesText(d, inside))),
                  !inside.empty());
        EXPECT_EQ(texts.has(QStringLiteral("Для этих списков они совпадают.")), outside.empty() && inside.empty());
    }

    // Saturation: more than half of the considered share the largest degree
    // (a remark on the data, made whether the method was run or not).
    const auto& o = d.current();
    const std::size_t sharing = static_cast<std::size_t>(
        std::count(o.degrees.begin(), o.degrees.end(), o.largestDegree));
    EXPECT_EQ(texts.has(QStringLiteral("одна и та же наибольшая степень предпочтительности")),
              sharing * 2 > o.considered.size() && o.considered.size() >= 2)
        << sharing << " of " << o.considered.size();
    // A smaller set is offered as a way out only where it is not hundreds.
    EXPECT_EQ(texts.has(QStringLiteral("например, рассматривать только множество Парето")),
              sharing * 2 > o.considered.size() && o.largestDegree == 1.0 && o.pareto.size() < 200 &&
                  o.pareto.size() < o.considered.size());
}

INSTANTIATE_TEST_SUITE_P(
    Projects, ReportClaims,
    ::testing::Values(ReportClaimCase{"MethodsAgree", {{80, 70}, {30, 60}, {60, 0}}},
                      ReportClaimCase{"MethodsOverlap", {{10, 30}, {40, 90}, {50, 80}}},
                      ReportClaimCase{"MethodsDisjoint", {{90, 20}, {10, 90}, {10, 70}}},
                      // The linguistic method names the first although the fourth is best on both.
                      ReportClaimCase{"DisjointWithADominatedOptimum", {{70, 80}, {50, 80}, {60, 40}, {100, 100}}},
                      // One method run, naming none: no alternative is 1 on every criterion.
                      ReportClaimCase{"OnlyThePrimaryRunNamingNone", {{90, 20}, {10, 90}}, 0, {true, false, false}},
                      ReportClaimCase{"HurwiczStale", {{10, 30}, {40, 90}, {50, 80}}, 0, {true, false, true}},
                      // (100; 20) is in the Pareto set though (100; 30) dominates it;
                      // (90; 90) is dominated by none but outside it.
                      ReportClaimCase{"ParetoIsNotNonDominated", {{100, 20}, {100, 30}, {90, 90}, {0, 100}}},
                      ReportClaimCase{"LinguisticBelowTheEdge", {}, 200},
                      ReportClaimCase{"LinguisticSaturated", {}, 300}),
    [](const auto& info) { return std::string(info.param.name); });


class ReportNumbers : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override {
        separator_ = qv::decimalSeparator();
        qv::setDecimalSeparator(GetParam());
    }
    void TearDown() override { qv::setDecimalSeparator(separator_); }
    char separator_ = ',';
};

// Every word of the printed report as poppler reads it: no number broken
// over two lines (a word ending in the separator, an exponent on its own),
// no number with more than six significant digits but the lists' own
// values, no header word cut; the OpenDocument file's numbers as short.
TEST_P(ReportNumbers, EveryNumberIsWholeAndReadable) {
    qv::Project project;
    bench::generate(project, 60);
    qv::AnalysisSettings settings;
    settings.conversion = qv::Conversion::MinMax;
    settings.coefficient = 0.3;
    settings.useImportance = true;
    const qv::DecisionReportContent content = analysedContent(project, settings);
    QTemporaryDir dir;
    const QString pdf = dir.path() + QStringLiteral("/numbers.pdf"), odt = dir.path() + QStringLiteral("/numbers.odt");
    ASSERT_TRUE(qv::writeDecisionPdf(*qv::buildDecisionReport(content, qv::ChartForm::Drawing), pdf));
    ASSERT_TRUE(qv::writeDecisionOdt(*qv::buildDecisionReport(content, qv::ChartForm::Picture), odt));

    // The lists' own values: what a number may be beyond six digits.
    QSet<QString> own;
    for (int a = 1; a <= project.AlternativesCount(); ++a)
        for (int c = 1; c <= project.CriteriaCount(); ++c) {
            const qv::Node* value = qv::Project::valueAt(project.alternatives, qv::Project::rootAt(project.alternatives, a), c);
            own.insert(qv::toQString(qv::trim(qv::fromColumn(value->text(), qv::layout::kValueColumn))));
        }

    const QString sep = QRegularExpression::escape(QString(QLatin1Char(GetParam())));
    const QRegularExpression number(QStringLiteral("^\\(?(\\d+(?:%1\\d+)?(?:E-?\\d+)?)[;:.,)»]*$").arg(sep));
    const QRegularExpression brokenEnd(QStringLiteral("^\\d+%1$").arg(sep));
    const QRegularExpression brokenStart(QStringLiteral("^(?:%1\\d|E-?\\d)").arg(sep));
    int numbers = 0;
    bool wholeHeader = false;
    const QRegularExpression digitFirst(QStringLiteral("^\\d")), digitLast(QStringLiteral("\\d$"));
    for (const auto& page : pdfWords(pdf))
        for (std::size_t k = 0; k < page.size(); ++k) {
            const PdfWord& w = page[k];
            // A number's parts in two words, the second on a line below.
            if (k + 1 < page.size() && page[k + 1].box.top() > w.box.top() + 1.0) {
                const QString& next = page[k + 1].text;
                EXPECT_FALSE(brokenEnd.match(w.text).hasMatch() && digitFirst.match(next).hasMatch())
                    << "broken: «" << w.text.toStdString() << "» «" << next.toStdString() << "»";
                EXPECT_FALSE(digitLast.match(w.text).hasMatch() && brokenStart.match(next).hasMatch())
                    << "broken: «" << w.text.toStdString() << "» «" << next.toStdString() << "»";
            }
            if (w.text == QStringLiteral("предпочтительности")) wholeHeader = true;
            const QRegularExpressionMatch m = number.match(w.text);
            if (!m.hasMatch()) continue;
            ++numbers;
            if (!own.contains(m.captured(1)))
                EXPECT_LE(significantDigits(m.captured(1)), 6) << "«" << w.text.toStdString() << "»";
        }
    EXPECT_GT(numbers, 1000);
    EXPECT_TRUE(wholeHeader);
    const QString odtText = odtContent(odt).replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    for (const QString& token : numberTokens(odtText)) {
        if (!own.contains(token)) EXPECT_LE(significantDigits(token), 6) << token.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, ReportNumbers, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? std::string("Comma") : std::string("Point"); });


// Above 200 alternatives the report opens without the full list: its
// tables hold the optimal alternatives of each method run and the next 20
// by each and say how many are left out; «Полный список альтернатив» builds
// the whole document, which the files then hold.
TEST_F(DecisionReportTest, ALargeProjectOpensWithTheShortListAndTheBoxBringsTheWholeOne) {
    for (int k = 0; k < 250; ++k)
        addAlternative(("Вариант " + std::to_string(k + 1)).c_str(), k % 3 == 0 ? "Белый" : "Синий",
                       std::to_string(10 + k % 80).c_str());
    runAllThree();
    const QString pdf = path(QStringLiteral("Short.pdf")), odt = path(QStringLiteral("Full.odt"));
    bool startsShort = false, fullAfter = false;
    int pagesShort = 0, pagesFull = 0;
    ModalScript script;
    script.then(inReportWindow([&](qv::TDecisionReportWindow* window) {
        startsShort = window->FullListBox->isVisible() && !window->FullListBox->isChecked();
        pagesShort = window->document().pageCount();
        QTest::mouseClick(window->SavePdfButton, Qt::LeftButton);
        window->FullListBox->click();
        fullAfter = window->FullListBox->isChecked();
        pagesFull = window->document().pageCount();
        QTest::mouseClick(window->SaveOdtButton, Qt::LeftButton);
        window->reject();
    }));
    script.then(typeFileName(pdf));
    script.then(typeFileName(odt));
    script.run([&] { QTest::mouseClick(form->DecisionReportButton, Qt::LeftButton); });
    ASSERT_TRUE(script.complete());
    EXPECT_TRUE(startsShort);
    EXPECT_TRUE(fullAfter);
    EXPECT_GT(pagesFull, pagesShort);
    const QString shortText = pdfText(pdf).simplified();
    EXPECT_TRUE(shortText.contains(QStringLiteral("из 253 альтернатив"))) << shortText.left(3000).toStdString();
    EXPECT_TRUE(shortText.contains(QStringLiteral("Полный список альтернатив")));
    // The optimal alternative of every method is in the short tables.
    EXPECT_TRUE(shortText.contains(QStringLiteral("Вторая")));
    // Белый at the lowest price: last by every method, in no short table.
    EXPECT_FALSE(shortText.contains(QStringLiteral("Вариант 241 ")));
    const QString fullText = odtContent(odt);
    EXPECT_FALSE(fullText.contains(QStringLiteral("Показаны")));
    EXPECT_TRUE(fullText.contains(QStringLiteral("Вариант 241<")));
    EXPECT_FALSE(app_->CalcBox()->isVisible());
}


// «Отмена» while the preview draws the pages of the whole list keeps the
// short document, its pages in the preview and the box unticked.
TEST_F(DecisionReportTest, CancelWhileThePagesOfTheWholeListAreDrawnKeepsTheShortOne) {
    for (int k = 0; k < 250; ++k)
        addAlternative(("Вариант " + std::to_string(k + 1)).c_str(), k % 3 == 0 ? "Белый" : "Синий",
                       std::to_string(10 + k % 80).c_str());
    runAllThree();
    qv::TCalcBox* box = app_->CalcBox();
    int pagesBefore = -1, previewBefore = -1, pagesAfter = -1, previewAfter = -1;
    bool cancelledWhileDrawing = false, ticked = true, commandsBack = false;
    ModalScript script;
    script.then(inReportWindow([&](qv::TDecisionReportWindow* window) {
        pagesBefore = window->document().pageCount();
        previewBefore = window->Preview->pageCount();
        // Once the pages are being counted (the document is built), Отмена.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!cancelledWhileDrawing && box->isVisible() && box->ProgressBar1->format().contains(QStringLiteral("Страница"))) {
                cancelledWhileDrawing = true;
                EXPECT_FALSE(window->SavePdfButton->isEnabled());
                QTest::mouseClick(box->CancelButton, Qt::LeftButton);
            }
        });
        poll.start(0);
        window->FullListBox->click();
        poll.stop();
        ticked = window->FullListBox->isChecked();
        commandsBack = window->SavePdfButton->isEnabled() && window->FullListBox->isEnabled();
        pagesAfter = window->document().pageCount();
        previewAfter = window->Preview->pageCount();
        window->reject();
    }));
    script.run([&] { QTest::mouseClick(form->DecisionReportButton, Qt::LeftButton); });
    ASSERT_TRUE(script.complete());
    EXPECT_TRUE(cancelledWhileDrawing);
    EXPECT_FALSE(ticked);
    EXPECT_TRUE(commandsBack);
    EXPECT_EQ(pagesAfter, pagesBefore);
    EXPECT_EQ(previewAfter, previewBefore);
    EXPECT_EQ(previewBefore, pagesBefore);
    EXPECT_FALSE(box->isVisible());
}

// «Отмена» while the OpenDocument file's rows are written (counted out of
// all the tables' rows) writes no file and says nothing.
TEST_F(DecisionReportTest, CancelWhileTheOpenDocumentRowsAreWrittenLeavesNoFile) {
    for (int k = 0; k < 60; ++k)
        addAlternative(("Вариант " + std::to_string(k + 1)).c_str(), k % 3 == 0 ? "Белый" : "Синий",
                       std::to_string(10 + k % 80).c_str());
    runAllThree();
    qv::TCalcBox* box = app_->CalcBox();
    const QString odt = path(QStringLiteral("Stopped.odt"));
    bool cancelledWhileWriting = false;
    ModalScript script;
    script.then(inReportWindow([&](qv::TDecisionReportWindow* window) {
        int rows = 0;
        for (const qv::PagedDocument::Block& block : qv::decisionReportDocument(window->content()).blocks)
            if (const auto* t = std::get_if<qv::PagedDocument::Table>(&block)) rows += static_cast<int>(t->rows.size());
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!cancelledWhileWriting && box->isVisible() && box->ProgressBar1->maximum() == rows) {
                cancelledWhileWriting = true;
                QTest::mouseClick(box->CancelButton, Qt::LeftButton);
            }
        });
        poll.start(0);
        QTest::mouseClick(window->SaveOdtButton, Qt::LeftButton);
        poll.stop();
        window->reject();
    }));
    script.then(typeFileName(odt));
    script.run([&] { QTest::mouseClick(form->DecisionReportButton, Qt::LeftButton); });
    ASSERT_TRUE(script.complete());
    EXPECT_EQ(script.seen().size(), 2u) << "no box after the save dialog";
    EXPECT_TRUE(cancelledWhileWriting);
    EXPECT_FALSE(QFileInfo::exists(odt));
    EXPECT_FALSE(box->isVisible());
}

int firstLinePage(const QTextBlock& block, double pageHeight) {
    const QTextLayout* lines = block.layout();
    if (!lines || lines->lineCount() == 0) return -1;
    return static_cast<int>((lines->position().y() + lines->lineAt(0).position().y()) / pageHeight);
}

// Over projects whose sections fall anywhere on the pages, no heading is
// the last thing on its page: it stands on the page of what follows it.
TEST(DecisionReportPages, AHeadingNeverEndsAPage) {
    int headings = 0;
    for (int alternatives = 20; alternatives <= 56; alternatives += 4) {
        qv::Project project;
        bench::generate(project, alternatives);
        qv::AnalysisSettings settings;
        settings.coefficient = 0.3;
        settings.useImportance = true;
        const qv::DecisionReportContent content = analysedContent(project, settings);
        const auto document = qv::buildDecisionReport(content, qv::ChartForm::Drawing);
        document->documentLayout()->documentSize();
        const double pageHeight = document->pageSize().height();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() == 0 || !block.next().isValid()) continue;
            ++headings;
            EXPECT_EQ(firstLinePage(block, pageHeight), firstLinePage(block.next(), pageHeight))
                << alternatives << " alternatives: «" << block.text().toStdString() << "»";
        }
    }
    EXPECT_GT(headings, 100);
}


// "Отмена" while the pages are written: the writing stops at the next page
// and no file is left (an older one stays as it was).
TEST(DecisionReportPages, WritingStoppedAfterAPageLeavesNoFile) {
    qv::Project project;
    bench::generate(project, 120);
    qv::DecisionReportContent content;
    content.project = &project;
    const auto document = qv::buildDecisionReport(content, qv::ChartForm::Drawing);
    ASSERT_GT(document->pageCount(), 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Stopped.pdf"));
    int drawn = 0;
    EXPECT_FALSE(qv::writeDecisionPdf(*document, pdf, [&](int done, int) {
        drawn = done;
        return done < 2;
    }));
    EXPECT_EQ(drawn, 2);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(qv::writeDecisionPdf(*document, pdf, [](int, int) { return true; }));
    EXPECT_EQ(pdfPages(pdf), document->pageCount());
}


// The charts of a printed report: a long title whole on its lines, a row
// and a name for every one of 40 criteria in the importance chart, axes of
// degrees and estimates fitted to their values with room at both ends and
// marked where they do not start at zero.
TEST(DecisionReportCharts, TitlesWholeEveryCriterionNamedAxesFitted) {
    qv::Project project;
    bench::generate(project, 300);
    qv::AnalysisSettings settings;
    settings.coefficient = 0.3;
    settings.useImportance = true;
    const qv::DecisionReportContent content = analysedContent(project, settings);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("charts.pdf"));
    ASSERT_TRUE(qv::writeDecisionPdf(*qv::buildDecisionReport(content, qv::ChartForm::Drawing), pdf));
    const QString text = pdfText(pdf).simplified();

    const qv::DecisionAnalysis& d = *content.analysis;
    // Every alternative has the degree 1 here: the profile chart's title
    // says so at length, and every word of it is printed.
    const qv::Chart profile = qv::profileChart(d, {});
    ASSERT_GT(profile.title.size(), 90);
    for (const QString& word : profile.title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_TRUE(text.contains(word)) << word.toStdString();
    ASSERT_TRUE(d.importance);
    for (int k = 1; k <= 40; ++k)
        EXPECT_TRUE(text.contains(QStringLiteral("%1. Критерий %1").arg(k))) << k;

    const qv::Chart degrees = qv::degreeChart(d);
    const auto [lowest, highest] = std::minmax_element(d.current().degrees.begin(), d.current().degrees.end());
    EXPECT_LT(degrees.y.min, *lowest);
    EXPECT_GT(degrees.y.max, *highest);
    EXPECT_EQ(degrees.y.title.contains(QStringLiteral("не от 0")), degrees.y.min > 0.0);
    EXPECT_GT(degrees.y.min, 0.5 * *lowest) << "the axis of degrees does not run down to 0";

    const qv::Chart coefficient = qv::coefficientChart(d);
    double low = 1.0;
    for (const qv::HurwiczRange& r : d.coefficient.lines) low = std::min(low, r.minimum);
    EXPECT_LT(coefficient.y.min, low) << "a line at its lowest lies above the frame";
}


// The OpenDocument file's charts are pictures at print resolution whose
// texts have the size they have in the PDF (not half of it).
TEST(DecisionReportCharts, OpenDocumentChartsAreSharpWithTextsAtBodySize) {
    qv::Project project;
    bench::generate(project, 30);
    qv::AnalysisSettings settings;
    settings.coefficient = 0.3;
    const qv::DecisionReportContent content = analysedContent(project, settings);
    QTemporaryDir dir;
    const QString odt = dir.filePath(QStringLiteral("charts.odt"));
    ASSERT_TRUE(qv::writeDecisionOdt(*qv::buildDecisionReport(content, qv::ChartForm::Picture), odt));
    QProcess list;
    list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), odt});
    ASSERT_TRUE(list.waitForFinished(60000));
    QString picture;
    const QString entries = QString::fromUtf8(list.readAllStandardOutput());
    for (const QString& entry : entries.split(QLatin1Char('\n')))
        if (entry.startsWith(QStringLiteral("Pictures/")) && picture.isEmpty()) picture = entry.trimmed();
    ASSERT_FALSE(picture.isEmpty()) << entries.toStdString();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), odt, picture});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    const QImage image = QImage::fromData(unzip.readAllStandardOutput());
    ASSERT_FALSE(image.isNull());
    // 600 x 360 on the page (96 to the inch): twice the pixels.
    EXPECT_GE(image.width(), 1200);
    // The title's first line: the first band of rows with dark pixels.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height() / 4 && (top < 0 || bottom < 0); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 100;
        if (ink && top < 0) top = y;
        if (!ink && top >= 0) bottom = y;
    }
    ASSERT_GE(top, 0);
    // A 9-point line is 12 dots at 96 to the inch: about 18 pixels of ink at twice.
    EXPECT_GE(bottom - top, 13) << "the chart's texts are too small in the picture";
}


// A legend entry too long for its column goes on a second line in print,
// where no tool tip can show it: every word of it is on the page.
TEST(DecisionReportCharts, ALongLegendEntryIsWholeInPrint) {
    qv::Chart chart;
    chart.title = QStringLiteral("Профили");
    chart.x = {QStringLiteral("x"), 0.0, 1.0, {}};
    chart.y = {QStringLiteral("y"), 0.0, 1.0, {}};
    chart.lines.push_back({{{0.0, 0.2}, {1.0, 0.8}}, qv::ChartBlue, qv::Emphasis::Bold});
    const QString entry = QStringLiteral("№ 1234 Многоквартирный дом у реки (оптимальна по Гурвицу)");
    chart.legend.push_back({entry, qv::ChartBlue, qv::Emphasis::Bold});
    chart.wholeTexts = true;  // as the report prints its charts
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("legend.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(qv::kReportResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        QPainter painter(&writer);
        qv::paint(painter, QRectF(0, 0, 600, 360), chart);
    }
    const QString text = pdfText(pdf).simplified();
    for (const QString& word : entry.split(QLatin1Char(' ')))
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
}


// The importance chart's criterion names: in print (where there is no
// tool tip) every name is whole, beside its bar or, where too long for the
// room, in the note below the chart under its number; on screen a name is
// whole or ends in "…" and its tool tip gives it whole. Few and many
// criteria, short and long names.
struct TornadoNamesCase {
    const char* name;
    int criteria;
    int longEvery;  // every n-th criterion has a long name
};

class TornadoNames : public ::testing::TestWithParam<TornadoNamesCase> {};

TEST_P(TornadoNames, AreWholeInPrintAndWholeOrInTheToolTipOnScreen) {
    const TornadoNamesCase& tc = GetParam();
    qv::DecisionAnalysis d;
    qv::ImportanceStability st;
    for (int k = 0; k < tc.criteria; ++k) {
        std::string name = cp("Критерий ") + qv::intToStr(k + 1);
        if (k % tc.longEvery == 0)
            name += cp(" с очень длинным названием, № ") + qv::intToStr(k + 1);  // 45 characters at most
        d.criterionNames.push_back(name);
        qv::CriterionStability c;
        c.importance = 50;
        c.sameRuns = {{40 - k % 7, 60 + k % 5}};
        c.smallestChange = 10 - k % 7;
        st.criteria.push_back(c);
    }
    st.critical = 6;
    d.importance = st;

    std::vector<QString> names;
    for (int k = 0; k < tc.criteria; ++k)
        names.push_back(QStringLiteral("%1. ").arg(k + 1) + qv::toQString(d.criterionNames[static_cast<std::size_t>(k)]));

    // In print (a saved chart), at the report's width, as tall as the rows
    // and the note need.
    qv::Chart printed = qv::stabilityChart(d);
    printed.wholeTexts = true;
    const double rows = std::clamp(90.0 + 18.0 * tc.criteria, 360.0, 860.0);
    const QSizeF size(600.0, rows + qv::chartNoteHeight(printed, 600.0));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tornado.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(qv::kReportResolution);
        writer.setPageLayout(QPageLayout(QPageSize(size / qv::kReportResolution * 25.4, QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter(&writer);
        qv::paint(painter, QRectF(QPointF(0, 0), size), printed);
    }
    const QString text = pdfText(pdf).simplified();
    for (const QString& name : names) EXPECT_TRUE(text.contains(name)) << name.toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2026))) << "a name is cut in print";
    // Every row keeps the room of a label.
    const QRectF plot = qv::plotRect(printed, QRectF(QPointF(0, 0), size));
    EXPECT_GE(plot.height() / tc.criteria, QFontMetricsF(qv::chartFont()).height())
        << "the rows are too narrow for their labels";

    // On screen: the tool tip over every label gives the whole name.
    const qv::Chart shown = qv::stabilityChart(d);
    const QRectF screen(0, 0, 580, std::max(300.0, 80.0 + 22.0 * tc.criteria));
    const QRectF screenPlot = qv::plotRect(shown, screen);
    const qv::ValueMapping ym = qv::yMapping(shown, screenPlot);
    const std::vector<std::size_t> order = qv::stabilityOrder(d);
    for (std::size_t row = 0; row < order.size(); ++row) {
        const QPointF at(screenPlot.left() - 20, ym.toPixel(static_cast<double>(row)));
        EXPECT_EQ(qv::chartToolTip(shown, screen, at).toStdString(), names[order[row]].toStdString()) << row;
    }
    EXPECT_EQ(qv::chartNoteHeight(shown, 580.0), 0.0) << "the window has tool tips, no note";
}

INSTANTIATE_TEST_SUITE_P(DecisionReportCharts, TornadoNames,
                         ::testing::Values(TornadoNamesCase{"SixShortAndLong", 6, 2},
                                           TornadoNamesCase{"FortyAllLong", 40, 1},
                                           TornadoNamesCase{"FortyEveryThirdLong", 40, 3},
                                           TornadoNamesCase{"FiveShort", 5, 100}),
                         [](const auto& info) { return std::string(info.param.name); });


// In the report, the importance chart's names too long to stand beside
// their bars are given whole in the paragraph below it, in the PDF and in
// the OpenDocument form alike.
TEST(DecisionReportCharts, LongCriterionNamesAreWholeBelowTheImportanceChart) {
    qv::Project project;
    constexpr int kCriteria = 12;
    std::vector<QString> names;
    for (int c = 1; c <= kCriteria; ++c) {
        const std::string name = cp("Показатель ") + qv::intToStr(c) +
                                 (c % 2 ? cp(" с названием шире места полосы") : std::string());
        names.push_back(QStringLiteral("%1. ").arg(c) + qv::toQString(name));
        project.criteria.addRoot(qv::withFunction(qv::withImportance(name, qv::intToStr(20 + 5 * c)), "x"));
    }
    for (int a = 1; a <= 6; ++a) {
        qv::Node* node = project.alternatives.addRoot(cp("Вариант ") + qv::intToStr(a));
        for (int c = 0; c < kCriteria; ++c)
            project.alternatives.addChild(
                node, qv::withValue(qv::newValueNode(project.criteria.root(static_cast<std::size_t>(c))->text()),
                                    qv::intToStr((a * 37 + c * 53) % 100)));
    }
    qv::AnalysisSettings settings;
    settings.coefficient = 0.3;
    settings.useImportance = true;
    const qv::DecisionReportContent content = analysedContent(project, settings);
    ASSERT_TRUE(content.analysis->importance);
    for (std::size_t k = 0; k < names.size(); ++k)  // names are of 45 characters at most
        ASSERT_EQ(QStringLiteral("%1. ").arg(k + 1) + qv::toQString(content.analysis->criterionNames[k]), names[k]);
    const QString marker = QStringLiteral("Критерии диаграммы под номерами:");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("names.pdf"));
    ASSERT_TRUE(qv::writeDecisionPdf(*qv::buildDecisionReport(content, qv::ChartForm::Drawing), pdf));
    const QString printed = pdfText(pdf).simplified();
    const QString edited = qv::buildDecisionReport(content, qv::ChartForm::Picture)->toPlainText().simplified();
    for (const QString& text : {printed, edited}) {
        const qsizetype at = text.indexOf(marker);
        ASSERT_GE(at, 0) << text.toStdString();
        for (std::size_t k = 0; k < names.size(); k += 2)
            EXPECT_TRUE(text.mid(at).contains(names[k])) << names[k].toStdString() << " in " << text.mid(at, 900).toStdString();
        // The short names stand beside their bars, not in the note (which
        // ends where the profiles begin).
        const qsizetype end = text.indexOf(QStringLiteral("Профили альтернатив"), at);
        ASSERT_GT(end, at);
        EXPECT_FALSE(text.mid(at, end - at).contains(names[1] + QLatin1Char(';'))) << text.mid(at, 900).toStdString();
    }
}

// The OpenDocument file's tables are as wide as the page's text and their
// columns have the widths of the printed form, in lengths an office suite
// reads (not shares it ignores).
TEST(DecisionReportPages, OpenDocumentColumnsHaveTheirWidths) {
    qv::Project project;
    bench::generate(project, 12);
    qv::DecisionReportContent content;
    content.project = &project;
    QTemporaryDir dir;
    const QString odt = dir.filePath(QStringLiteral("widths.odt"));
    ASSERT_TRUE(qv::writeDecisionOdt(*qv::buildDecisionReport(content, qv::ChartForm::Picture), odt));
    const QString xml = odtContent(odt);
    EXPECT_FALSE(xml.contains(QRegularExpression(QStringLiteral("column-width=\"[\\d.]+%\""))));
    // Text width of A4 with margins of 2 cm: 170 mm, 481.9 points.
    const QRegularExpression table(QStringLiteral("table-properties [^>]*style:width=\"([\\d.]+)pt\""));
    int tables = 0;
    for (auto it = table.globalMatch(xml); it.hasNext(); ++tables)
        EXPECT_NEAR(it.next().captured(1).toDouble(), 481.0, 2.0);
    EXPECT_GE(tables, 2);
    // The alternatives' table: the name's column wider than the number's.
    const QRegularExpression column(QStringLiteral("column-width=\"([\\d.]+)pt\""));
    std::vector<double> widths;
    for (auto it = column.globalMatch(xml); it.hasNext();) widths.push_back(it.next().captured(1).toDouble());
    ASSERT_GE(widths.size(), 4u);
    EXPECT_LT(*std::min_element(widths.begin(), widths.end()), 0.2 * *std::max_element(widths.begin(), widths.end()));
}

}  // namespace
}  // namespace qvtest
