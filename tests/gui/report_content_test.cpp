// What the decision report says, read from its content before anything is
// laid out or drawn: the sections in their order, and the tables holding the
// methods' own numbers, whole or shortened.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "../../bench/generated_project.h"
#include "../core/param_name.h"
#include "analysis/methodhost.h"
#include "analysis/robustness.h"
#include "app/report/report_content.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"

namespace {

using Doc = qv::PagedDocument;

qv::DecisionReportContent generatedContent(qv::Project& project, int alternatives) {
    bench::generate(project, alternatives);
    qv::AnalysisSettings settings;
    settings.coefficient = 0.3;
    settings.useImportance = true;
    qv::SilentHost host;
    qv::DecisionReportContent content;
    content.project = &project;
    content.run = {true, true, true};
    content.analysis = qv::analyseDecision(project, settings, {}, host);
    content.criteriaFile = QStringLiteral("Noname.dmf");
    content.alternativesFile = QStringLiteral("Noname.dma");
    content.when = QDateTime(QDate(2027, 1, 2), QTime(12, 0));
    content.fullList = alternatives <= qv::kFullListUpTo;
    return content;
}

// The headings of every level, in order.
QStringList headings(const Doc& document) {
    QStringList out;
    for (const Doc::Block& block : document.blocks)
        if (const auto* h = std::get_if<Doc::Heading>(&block)) out << h->text;
    return out;
}

// The first table after the heading `title`, and whether a paragraph of the
// section before it says how many rows it leaves out.
struct Section {
    const Doc::Table* table = nullptr;
    bool leftOutNote = false;
};
Section section(const Doc& document, const QString& title) {
    Section s;
    bool in = false;
    for (const Doc::Block& block : document.blocks) {
        if (const auto* h = std::get_if<Doc::Heading>(&block)) {
            if (in) break;
            in = h->text == title;
        } else if (!in) {
            continue;
        } else if (const auto* p = std::get_if<Doc::Paragraph>(&block)) {
            if (p->text.startsWith(QStringLiteral("Показаны "))) s.leftOutNote = true;
        } else if (const auto* t = std::get_if<Doc::Table>(&block)) {
            s.table = t;
            break;
        }
    }
    return s;
}

TEST(ReportContent, HasEverySectionInItsOrder) {
    qv::Project project;
    const qv::DecisionReportContent content = generatedContent(project, 30);
    const Doc document = qv::decisionReportDocument(content);
    EXPECT_EQ(document.title, QStringLiteral("Отчёт о решении"));
    const QStringList expected{
        QStringLiteral("Отчёт о решении"), QStringLiteral("Итог"), QStringLiteral("Критерии"),
        QStringLiteral("Альтернативы"), QStringLiteral("Расчёт"), QStringLiteral("Первичный анализ"),
        QStringLiteral("Метод Гурвица"), QStringLiteral("Метод лингвистических векторных оценок"),
        QStringLiteral("Анализ устойчивости решения"), QStringLiteral("Методы перевода шкал"),
        QStringLiteral("Коэффициент Гурвица"), QStringLiteral("Важность критериев"),
        QStringLiteral("Профили альтернатив"), QStringLiteral("Замечания к данным")};
    EXPECT_EQ(headings(document), expected);
    // The profile chart numbers its forty criteria in print; every name
    // stands whole in the paragraph after it.
    const auto profiles = std::find_if(document.blocks.begin(), document.blocks.end(), [](const Doc::Block& b) {
        const auto* h = std::get_if<Doc::Heading>(&b);
        return h && h->text == QStringLiteral("Профили альтернатив");
    });
    ASSERT_NE(profiles, document.blocks.end());
    ASSERT_TRUE(std::holds_alternative<Doc::Figure>(*(profiles + 1)));
    const auto* names = std::get_if<Doc::Paragraph>(&*(profiles + 2));
    ASSERT_NE(names, nullptr);
    for (std::size_t k = 0; k < content.analysis->criterionNames.size(); ++k)
        EXPECT_TRUE(names->text.contains(QStringLiteral("%1.").arg(k + 1) + QChar(0xA0) +
                                         qv::toQString(content.analysis->criterionNames[k]) +
                                         (k + 1 < content.analysis->criterionNames.size() ? QStringLiteral(";")
                                                                                           : QStringLiteral("."))))
            << k;
    // Every table row has a text for each header.
    for (const Doc::Block& block : document.blocks)
        if (const auto* t = std::get_if<Doc::Table>(&block)) {
            ASSERT_EQ(t->rows.size(), t->strong.size());
            for (const QStringList& row : t->rows) EXPECT_EQ(row.size(), t->headers.size());
        }
}

struct ListCase {
    const char* name;
    int alternatives;
};

class ReportContentList : public ::testing::TestWithParam<ListCase> {};

// The Hurwicz table ranks the considered alternatives by the method's own
// estimates, best first, marks exactly the run's optimal ones, and without
// the full list keeps the optimal ones and the next best, saying so.
TEST_P(ReportContentList, HurwiczTableHoldsTheMethodsEstimatesBestFirst) {
    qv::Project project;
    const qv::DecisionReportContent content = generatedContent(project, GetParam().alternatives);
    const qv::ConversionOutcome& o = content.analysis->current();
    ASSERT_FALSE(o.estimates.empty());
    const Doc document = qv::decisionReportDocument(content);
    const Section hurwicz = section(document, QStringLiteral("Метод Гурвица"));
    ASSERT_NE(hurwicz.table, nullptr);
    const Doc::Table& t = *hurwicz.table;
    ASSERT_EQ(t.headers.size(), 7);
    EXPECT_EQ(t.headers[5], QStringLiteral("Оценка"));

    const std::size_t considered = o.considered.size();
    const std::size_t optimal = o.hurwiczOptimal.size();
    const std::size_t expectedRows =
        content.fullList ? considered
                         : std::min<std::size_t>(optimal, qv::kOptimalShown) +
                               std::min<std::size_t>(considered - optimal, qv::kNextBest);
    EXPECT_EQ(t.rows.size(), expectedRows);
    EXPECT_EQ(hurwicz.leftOutNote, !content.fullList);

    double previous = 2.0;
    std::size_t marked = 0;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const int ordinal = t.rows[r][1].toInt();
        const auto at = std::find(o.considered.begin(), o.considered.end(), ordinal);
        ASSERT_NE(at, o.considered.end()) << "row " << r;
        const double estimate = o.estimates[static_cast<std::size_t>(at - o.considered.begin())];
        EXPECT_LE(estimate, previous) << "row " << r;
        previous = estimate;
        const bool isOptimal = std::binary_search(o.hurwiczOptimal.begin(), o.hurwiczOptimal.end(), ordinal);
        EXPECT_EQ(t.rows[r][6] == QStringLiteral("да"), isOptimal) << "row " << r;
        EXPECT_EQ(t.strong[r] != 0, isOptimal) << "row " << r;
        marked += isOptimal ? 1 : 0;
    }
    EXPECT_EQ(marked, std::min<std::size_t>(optimal, content.fullList ? optimal : qv::kOptimalShown));

    // The alternatives' table holds every alternative with the full list,
    // else the ones the methods' tables name.
    const Section alternatives = section(document, QStringLiteral("Альтернативы"));
    ASSERT_NE(alternatives.table, nullptr);
    if (content.fullList)
        EXPECT_EQ(alternatives.table->rows.size(), static_cast<std::size_t>(project.AlternativesCount()));
    else
        EXPECT_LT(alternatives.table->rows.size(), static_cast<std::size_t>(project.AlternativesCount()));
    EXPECT_EQ(alternatives.leftOutNote, !content.fullList);
}

INSTANTIATE_TEST_SUITE_P(ReportContent, ReportContentList,
                         ::testing::Values(ListCase{"full list of 40", 40}, ListCase{"short list of 300", 300}),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                             return qvtest::paramName(info.param.name, info.index);
                         });

}  // namespace
