// quorvane-cli run as a script runs it: its exit statuses, what it prints,
// the files it writes (the text report, JSON against its schema, the
// decision report, the analysis tables) and what Ctrl+C leaves behind.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/stat.h>

#include <csignal>
#include <regex>
#include <set>
#include <thread>

#include "../core/method_helpers.h"
#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/primary.h"
#include "cli_helpers.h"
#include "../core/param_name.h"
#include "files/report.h"
#include "json_check.h"
#include "printed_text.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qvtest {
namespace {

using qv::testing_methods::ProjectBuilder;
using Lines = std::vector<std::string>;

// Two criteria (Цвет: nominal values; Цена: the function x) and three
// alternatives. Under (П - Мин)/(Макс - Мин): Первая (0,4; 1), Вторая (1; 1),
// Третья (0; 0); the Pareto set {1, 2}; Вторая optimal by every method.
struct ColourPrice : ProjectBuilder {
    // The nominal values 40, 100 and 0 become 0.4, 1 and 0; the prices 95, 95 and 10 become 1, 1
    // and 0, because (95 - 10)/(95 - 10) = 1. The sums are therefore 1.4, 2 and 0, and the locale
    // test looks for the first of them in the output.
    ColourPrice() {
        discrete("Цвет", 50, {{"Красный", 100}, {"Синий", 40}, {"Белый", 0}})
            .continuous("Цена", 100, "x")
            .alternative("Первая", {"Синий", "95"})
            .alternative("Вторая", {"Красный", "95"})
            .alternative("Третья", {"Белый", "10"});
    }
};

// Gives each test a folder of its own with the two list files already in it. The tool is a
// separate process, so the decimal separator set in the test affects only the texts the test
// computes itself; the tool gets its own from the environment or from --decimal-separator, and a
// test that compares the two has to keep them equal.
class CliTest : public ::testing::Test {
protected:
    // writeProject asserts from inside a helper, which leaves only the helper; the fatal failure
    // it records during SetUp is what keeps the test body from running.
    void SetUp() override { writeProject(ColourPrice().project, folder); }
    // The separator is one setting for the whole test process, so a test that changed it would
    // otherwise pass it on to the tests after it.
    void TearDown() override { qv::setDecimalSeparator(','); }
    std::string criteria() const { return folder / "criteria.dmf"; }
    std::string alternatives() const { return folder / "alternatives.dma"; }
    // The extra arguments follow the two list files. The call returns only once the tool has
    // ended, so a test that must act during the run starts a Process itself.
    Ran run(std::vector<std::string> extra, const std::map<std::string, std::string>& env = {}) {
        std::vector<std::string> args{"run", criteria(), alternatives()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runTool(args, folder, env);
    }
    // Removed with its contents when the fixture is destroyed, after TearDown, so the paths made
    // from it must not be used beyond the test.
    Folder folder;
};

// ---- exit statuses -------------------------------------------------------------------------

enum class Files { Good, Missing, Folder, Picture, TooDeep, Unfitting, BadImportance };

// One command line and what it must lead to. The stderr text is searched for as a part of the
// output, except that an empty one demands an empty stderr.
struct StatusCase {
    const char* name;
    Files files;
    std::vector<std::string> arguments;  // "C" and "A" stand for the two list files
    int status;
    const char* stderrHolds;  // UTF-8; "" for an empty stderr
};

class CliStatus : public CliTest, public ::testing::WithParamInterface<StatusCase> {
protected:
    // Starts from the good files that SetUp wrote and damages only what the case needs. The
    // project built here is a fresh one in memory: a change to it reaches the tool only through
    // writeProject, which writes both lists over the earlier ones.
    void prepare(Files files) {
        ColourPrice built;
        qv::Project& project = built.project;
        switch (files) {
        case Files::Good:
            return;
        case Files::Missing:
            std::filesystem::remove(criteria());
            return;
        case Files::Folder:
            // The file has to go first, because a directory can't be created under a name that is
            // taken.
            std::filesystem::remove(alternatives());
            std::filesystem::create_directory(alternatives());
            return;
        case Files::Picture:
            // The length is given because the bytes contain zeros: built from the bare literal,
            // the string would end at the first of them, after 8 of the 16 bytes.
            writeFile(criteria(), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
            return;
        case Files::TooDeep:
            // The second line is indented by two tabs right after a line with none, so it skips a
            // level and has no parent to belong to.
            writeFile(criteria(), "A\r\n\t\tB\r\n");
            return;
        case Files::Unfitting: {
            // An alternative whose price is not a number.
            ColourPrice otherBuilt;
            qv::Project& other = otherBuilt.project;
            // child(1) is the price, since an alternative's values stand in the order in which the
            // criteria were added: colour 0, price 1. Only the first alternative is spoiled.
            qv::Node* price = other.alternatives.root(0)->child(1);
            other.alternatives.setText(price, qv::withValue(price->text(), qv::toCp1251("дорого")));
            writeProject(other, folder);
            return;
        }
        case Files::BadImportance: {
            // The check reads no importance: only the Hurwicz method with
            // importance meets it.
            qv::Node* colour = project.criteria.root(0);
            // The text "ab" comes back in the message that the "failed method" case expects, so
            // the two have to be changed together.
            project.criteria.setText(colour, qv::withImportance(colour->text(), "ab"));
            writeProject(project, folder);
            return;
        }
        }
    }
};

TEST_P(CliStatus, EndsWithItsStatusAndSaysWhy) {
    const StatusCase& c = GetParam();
    prepare(c.files);
    std::vector<std::string> args;
    // The folder's name is known only at run time, so the table holds the placeholders "C" and
    // "A". Other arguments pass unchanged, which means no case can use these two letters for
    // anything else.
    for (const std::string& a : c.arguments) args.push_back(a == "C" ? criteria() : a == "A" ? alternatives() : a);
    const Ran ran = runTool(args, folder);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    if (std::string(c.stderrHolds).empty())
        EXPECT_EQ(ran.err, "");
    else
        EXPECT_NE(ran.err.find(c.stderrHolds), std::string::npos) << ran.err;
    // Nothing is written where a run was refused.
    if (c.status != 0) {
        // The cases name their outputs without a folder, and the tool is started inside the test's
        // folder, so this is where a wrongly written file would appear. For tables/new the parent
        // is looked for too: a refused run must not leave even that behind.
        EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
        EXPECT_FALSE(std::filesystem::exists(folder / "out.json"));
        EXPECT_FALSE(std::filesystem::exists(folder / "tables"));
    }
    // rfind with position 0 matches only at the start of the name, so this rejects leftover
    // temporary files, whose names begin with ".~". It holds for successful runs as well as
    // refused ones. The captured .stdout and .stderr are already gone, as wait removes them.
    for (const std::string& name : folder.names()) EXPECT_NE(name.rfind(".~", 0), 0u) << name;
}

// The statuses fall into four groups: 0 for success, 2 for a command line that can't be accepted,
// 3 for a file that can't be read or written, and 1 for a project that doesn't fit or a method
// that fails. Options with a value appear both as --name=value and as two arguments, so both forms
// are covered. The refused cases that name outputs give the checks for absent files something to
// prove.
const StatusCase kStatusCases[] = {
    {"help", Files::Good, {"--help"}, 0, ""},
    {"run help", Files::Good, {"run", "--help"}, 0, ""},
    {"version", Files::Good, {"--version"}, 0, ""},
    {"check passes", Files::Good, {"check", "C", "A"}, 0, ""},
    {"run passes", Files::Good, {"run", "C", "A", "--coefficient=0.3", "--report=out.txt"}, 0, ""},
    {"no command", Files::Good, {}, 2, "не задана команда"},
    {"unknown command", Files::Good, {"calc", "C", "A"}, 2, "неизвестная команда «calc»"},
    {"unknown option", Files::Good, {"run", "C", "A", "--fast"}, 2, "неизвестный параметр --fast"},
    {"bad conversion", Files::Good, {"run", "C", "A", "--conversion=log"}, 2, "недопустимое значение «log»"},
    {"bad method", Files::Good, {"run", "C", "A", "--methods=primary,best"}, 2, "неизвестный метод «best»"},
    {"Hurwicz without coefficient", Files::Good, {"run", "C", "A", "--methods=hurwicz"}, 2,
     "для метода Гурвица нужен коэффициент"},
    {"coefficient above 1", Files::Good, {"run", "C", "A", "--coefficient=1.5", "--json=out.json"}, 2,
     "Значение критерия Гурвица не является допустимым."},
    {"coefficient not a number", Files::Good, {"run", "C", "A", "--coefficient", "abc"}, 2,
     "Значение критерия Гурвица не является допустимым."},
    {"option without value", Files::Good, {"run", "C", "A", "--json"}, 2, "параметру --json нужно значение"},
    {"decision report of another kind", Files::Good, {"run", "C", "A", "--decision-report=out.doc"}, 2, ".pdf или .odt"},
    {"run option for check", Files::Good, {"check", "C", "A", "--report=out.txt"}, 2, "не относится к команде check"},
    {"one file", Files::Good, {"check", "C"}, 2, "нужны два файла"},
    {"bad separator", Files::Good, {"check", "C", "A", "--decimal-separator=;"}, 2, "«,» или «.»"},
    {"missing criteria file", Files::Missing, {"check", "C", "A"}, 3,
     "Список критериев не может быть открыт из файла"},
    {"missing file named with reason", Files::Missing, {"run", "C", "A", "--report=out.txt"}, 3,
     "criteria.dmf»: нет такого файла или папки."},
    {"folder as list", Files::Folder, {"check", "C", "A"}, 3, "alternatives.dma»: это папка."},
    {"picture as list", Files::Picture, {"check", "C", "A"}, 3, "файл не похож на список критериев."},
    {"line too deep", Files::TooDeep, {"check", "C", "A"}, 3, "строка вложена глубже"},
    {"report in missing folder", Files::Good, {"run", "C", "A", "--report=no/such/out.txt"}, 3,
     "out.txt» не может быть записан: нет такого файла или папки."},
    {"check refuses", Files::Unfitting, {"check", "C", "A"}, 1,
     "Значение критерия не является допустимым. Список альтернатив не подходит к списку критериев."},
    {"run refuses", Files::Unfitting, {"run", "C", "A", "--json=out.json", "--report=out.txt"}, 1,
     "Значение критерия не является допустимым."},
    {"failed method", Files::BadImportance,
     {"run", "C", "A", "--coefficient=0.5", "--importance", "--json=out.json", "--report=out.txt",
      "--analysis=tables/new"},
     1,
     "'ab' is not a valid integer value."},
};

// The case names are free text with blanks, which the test framework doesn't accept in a test
// name, so paramName makes one from the text and the index.
INSTANTIATE_TEST_SUITE_P(Cases, CliStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return paramName(info.param.name, info.index); });

TEST_F(CliTest, FailedMethodPrintsTheBoxTextAndKeepsAnEarlierFile) {
    ColourPrice built;
    qv::Node* colour = built.project.criteria.root(0);
    // The importance is read only by the Hurwicz method with importance, so the run needs both
    // --coefficient and --importance to reach the failure.
    built.project.criteria.setText(colour, qv::withImportance(colour->text(), "ab"));
    writeProject(built.project, folder);
    writeFile(folder / "out.txt", "earlier");
    const Ran ran = run({"--coefficient=0.5", "--importance", "--report=" + (folder / "out.txt")});
    EXPECT_EQ(ran.status, 1);
    // The error box appends the full stop.
    EXPECT_EQ(ran.err, "'ab' is not a valid integer value.\n");
    // A failed run must leave the file that already bears the report's name as it was, neither
    // emptied nor half written.
    EXPECT_EQ(readFile(folder / "out.txt"), "earlier");
}

TEST_F(CliTest, CheckPrintsEachFindingOnItsOwnLine) {
    ColourPrice otherBuilt;
    qv::Project& other = otherBuilt.project;
    // The first two alternatives get a price that is not a number and the third keeps its own, so
    // exactly two findings are due, in the order of the list.
    for (int k = 0; k < 2; ++k) {
        qv::Node* price = other.alternatives.root(static_cast<std::size_t>(k))->child(1);
        other.alternatives.setText(price, qv::withValue(price->text(), "x"));
    }
    writeProject(other, folder);
    const Ran ran = runTool({"check", criteria(), alternatives()}, folder);
    EXPECT_EQ(ran.status, 1);
    // Findings belong on stderr; a script that reads stdout must get nothing from a failed check.
    EXPECT_EQ(ran.out, "");
    std::vector<std::string> lines;
    std::istringstream in(ran.err);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u) << ran.err;
    // The first line is compared from its start, with the full wording up to the name of the
    // alternative; for the second line the name is enough to show that the check went on after its
    // first finding.
    EXPECT_EQ(lines[0].rfind("Значение критерия не является допустимым. Список альтернатив не подходит к списку "
                             "критериев. Альтернатива: Первая",
                             0),
              0u)
        << lines[0];
    EXPECT_NE(lines[1].find("Альтернатива: Вторая"), std::string::npos) << lines[1];
}

// ---- what is printed and written ---------------------------------------------------------

struct Expected {
    // The output of each method, line by line, as the core produces it; printedText turns such a
    // list into what the tool prints.
    Lines primary, hurwicz, linguistic;
};

// The texts of the core's runs with the page's settings.
Expected expectedTexts(const qv::Project& project, qv::Conversion conversion, qv::ConsideredChoice choice,
                       double coefficient, bool importance) {
    // Runs the core inside the test process with the settings the tool is given, so the tests
    // compare the tool with the core rather than with stored texts. The order is fixed: the set of
    // considered alternatives is derived from the primary text, and both later methods work on
    // that set. The number texts follow the separator set at the time of the call.
    Expected e;
    qv::SilentHost host;
    qv::runPrimaryAnalysis(project, conversion, host, e.primary);
    const auto considered = qv::ConsideredAlternatives(project, choice, e.primary);
    qv::HurwiczSettings s;
    s.conversion = conversion;
    s.choice = choice;
    s.coefficient = coefficient;
    s.useImportance = importance;
    qv::runHurwicz(project, s, considered, host, e.hurwicz);
    qv::runLinguistic(project, conversion, choice, considered, host, e.linguistic);
    return e;
}

TEST_F(CliTest, PrintsTheAskedTextsInOrderAndTheReportHoldsThemAll) {
    for (const char separator : {',', '.'}) {
        // Has to be set before the expected texts are computed, because their numbers are written
        // with it. The tool is told the same separator by its option.
        qv::setDecimalSeparator(separator);
        const Expected e = expectedTexts(ColourPrice().project, qv::Conversion::ByHighest, qv::ConsideredChoice::Pareto, 0.25, true);
        // The other notation of the coefficient is read as well.
        const std::string typed = separator == ',' ? "0.25" : "0,25";
        const std::string sep(1, separator);
        // Each option here matches one argument of expectedTexts: max is ByHighest, pareto is
        // Pareto. The coefficient 0.25 is exact in binary, so both notations give the same double.
        const Ran ran = run({"--conversion=max", "--considered", "pareto", "--coefficient=" + typed, "--importance",
                             "--decimal-separator=" + sep, "--report=" + (folder / "r.txt")});
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.err, "");
        // The three texts follow one another with nothing between them, in the order primary,
        // Hurwicz, linguistic, whatever the order of the options.
        EXPECT_EQ(ran.out, printedText(e.primary) + printedText(e.hurwicz) + printedText(e.linguistic));
        qv::ReportContent content;
        const ColourPrice built;
        const qv::Project& project = built.project;
        // The content refers to the lists by pointer, so the project must live until reportLines
        // has run.
        content.criteria = &project.criteria;
        content.alternatives = &project.alternatives;
        content.primaryDone = content.hurwiczDone = content.linguisticDone = true;
        content.primaryText = e.primary;
        content.hurwiczText = e.hurwicz;
        content.linguisticText = e.linguistic;
        // The date line is taken out of both sides, since the two reports are made at different
        // moments; every other byte has to agree.
        EXPECT_EQ(withoutDateLine(readFile(folder / "r.txt")), withoutDateLine(qv::reportBytes(qv::reportLines(content))));
    }
}

TEST_F(CliTest, ReportIntoAPipeIsTheSameReport) {
    const Ran toFile = run({"--coefficient=0.5", "--report=" + (folder / "r.txt")});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::string piped;
    // The reader must be under way before the tool starts. Opening a named pipe for writing blocks
    // until someone opens it for reading, and run doesn't return until the tool has ended, so
    // reading afterwards on the same thread would wait for ever.
    std::thread reader([&] { piped = readFile(folder / "pipe"); });
    const Ran toPipe = run({"--coefficient=0.5", "--report=" + (folder / "pipe")});
    // The reader ends when the tool closes its end of the pipe. Only after the join may piped be
    // read, as the other thread writes it until then.
    reader.join();
    ASSERT_EQ(toPipe.status, 0) << toPipe.err;
    EXPECT_TRUE(withoutDateLine(piped) == withoutDateLine(readFile(folder / "r.txt")));
    // Shows that the Hurwicz section came through the pipe, with its heading in CP1251 and CRLF
    // line ends.
    EXPECT_NE(piped.find(qv::toCp1251(" МЕТОД ГУРВИЦА\r\n")), std::string::npos);
}

TEST_F(CliTest, PrimaryRunOnlyForItsSetsIsNotPrintedButReported) {
    // The tool runs with LC_ALL=C here and gets no separator option, so it writes a decimal point;
    // the expected texts have to do the same.
    qv::setDecimalSeparator('.');
    const Expected e =
        expectedTexts(ColourPrice().project, qv::Conversion::MinMax, qv::ConsideredChoice::ParetoAndAverage, 0, false);
    // Only the linguistic method is asked for, but the choice pareto-average needs the sets of the
    // primary analysis, so that is run as well. It appears in the report, while stdout holds the
    // linguistic text alone.
    const Ran ran = run({"--methods=linguistic", "--considered=pareto-average", "--report=" + (folder / "r.txt"),
                         "--encoding=utf-8"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, printedText(e.linguistic));
    qv::ReportContent content;
    const ColourPrice built;
    const qv::Project& project = built.project;
    content.criteria = &project.criteria;
    content.alternatives = &project.alternatives;
    // hurwiczDone is left alone, as that method is not among those asked for and has no section in
    // the expected report.
    content.primaryDone = content.linguisticDone = true;
    content.primaryText = e.primary;
    content.linguisticText = e.linguistic;
    const std::string utf8 = readFile(folder / "r.txt");
    // The round trip turns a malformed sequence, or a character that CP1251 lacks, into '?'.
    // Cyrillic left in CP1251 would therefore change on the way and fail the comparison, and so
    // would a byte order mark.
    EXPECT_EQ(qv::toUtf8(qv::toCp1251(utf8)), utf8);  // UTF-8 throughout
    EXPECT_TRUE(withoutDateLine(qv::toCp1251(utf8)) == withoutDateLine(qv::reportBytes(qv::reportLines(content))));
}

TEST_F(CliTest, DecimalSeparatorComesFromTheLocale) {
    // The variables passed here replace the helper's default of LC_ALL=C. The test needs the
    // ru_RU.UTF-8 locale on the machine that runs it.
    const Ran russian = run({"--methods=primary"}, {{"LC_ALL", "ru_RU.UTF-8"}});
    const Ran plain = run({"--methods=primary"}, {{"LC_ALL", "C"}});
    ASSERT_EQ(russian.status, 0) << russian.err;
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Первая's sum under (П - Мин)/(Макс - Мин) is 1,4.
    EXPECT_NE(russian.out.find("Сумма предпочтений по ктритериям: 1,4\n"), std::string::npos);
    EXPECT_NE(plain.out.find("Сумма предпочтений по ктритериям: 1.4\n"), std::string::npos);
    // The option must win over the locale: under the Russian one the whole output has to equal
    // that of the C locale, not just one number.
    const Ran overridden = run({"--methods=primary", "--decimal-separator=."}, {{"LC_ALL", "ru_RU.UTF-8"}});
    EXPECT_EQ(overridden.out, plain.out);
}

TEST_F(CliTest, ReaderOfStdoutGoingAwayEndsOnlyThePrinting) {
    // As `quorvane-cli run ... | head -1` does.
    const Ran ran = Process({"run", criteria(), alternatives(), "--report=" + (folder / "r.txt")}, folder, {}, true).wait();
    // The pipe's reading end is closed before the tool starts, so its first write to stdout
    // already fails. Status 0 shows that neither the signal nor the write error ended the run.
    EXPECT_EQ(ran.status, 0) << ran.err;
    // The linguistic method comes last, so its heading in the report shows that the work went on
    // to the end after printing had failed.
    EXPECT_NE(readFile(folder / "r.txt").find(qv::toCp1251(" МЕТОД ЛИНГВИСТИЧЕСКИХ ВЕКТОРНЫХ ОЦЕНОК")), std::string::npos);
    for (const std::string& name : folder.names()) EXPECT_NE(name.rfind(".~", 0), 0u) << name;
}

// ---- JSON ----------------------------------------------------------------------------------

struct JsonCase {
    // The enum, coefficient and importance fields repeat in the core's terms what the arguments
    // tell the tool. The test doesn't derive one from the other, so both must be changed together.
    const char* name;
    std::vector<std::string> arguments;
    qv::Conversion conversion;
    qv::ConsideredChoice choice;
    double coefficient;  // < 0: none
    bool importance;
};

// Adds only the parameter to the common fixture; the test writes its own project over the one from
// SetUp.
class CliJson : public CliTest, public ::testing::WithParamInterface<JsonCase> {};

TEST_P(CliJson, KeepsItsSchemaAndHoldsTheRunsNumbers) {
    const JsonCase& c = GetParam();
    // A larger project with ties, out-of-scale and equal preferences.
    ProjectBuilder b;
    // The function "x*1,5" is written with a decimal comma, so the tool is given that separator
    // explicitly and the test sets it too before it runs the core on the same project.
    b.discrete("Цвет", 50, {{"Красный", 100}, {"Синий", 40}, {"Белый", 0}})
        .continuous("Цена", 70, "x*1,5")
        .continuous("Срок", 0, "100-x");
    const char* colours[] = {"Красный", "Синий", "Белый"};
    // Each colour comes up four times, which makes the ties. For k = 7 the price is 259 % 90 = 79,
    // and 79 * 1.5 = 118.5 lies above 100. The quotation marks in the names have to be escaped in
    // the JSON and come back unchanged.
    for (int k = 0; k < 12; ++k)
        b.alternative("Вариант \"" + std::to_string(k + 1) + "\"",
                      {colours[k % 3], std::to_string((k * 37) % 90), std::to_string((k * 53) % 100)});
    writeProject(b.project, folder);
    std::vector<std::string> args = c.arguments;
    args.push_back("--json=" + (folder / "r.json"));
    args.push_back("--decimal-separator=,");
    const Ran ran = run(args);
    ASSERT_EQ(ran.status, 0) << ran.err;

    const json::Value schema = json::parse(readFile(std::filesystem::path(QUORVANE_SOURCE_DIR) / "docs/cli-json-schema.json"));
    const json::Value doc = json::parse(readFile(folder / "r.json"));
    const std::vector<std::string> faults = json::SchemaCheck(schema).check(doc);
    // The message after the expectation is evaluated only when it fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();

    // The numbers are the run's own, to the last bit.
    qv::setDecimalSeparator(',');
    qv::SilentHost host;
    Lines primaryText, ignored;
    // The lambda ends the life of the line collector before its text is used: the considered set
    // is derived from primaryText just below.
    const qv::PrimaryResult primary = [&] {
        qv::LinesInto into(primaryText);
        return qv::runPrimaryAnalysis(b.project, c.conversion, host, into);
    }();
    const auto considered = qv::ConsideredAlternatives(b.project, c.choice, primaryText);
    std::vector<double> consideredJson;
    for (const auto& v : doc["considered"].array()) consideredJson.push_back(v.number());
    // The order counts as well as the members, because the estimates and degrees further down are
    // compared by their position.
    EXPECT_EQ(consideredJson, std::vector<double>(considered.begin(), considered.end()));
    const json::Value& methods = doc["methods"];
    ASSERT_TRUE(methods.has("primary"));
    // Doubles are compared for equality, with no tolerance. This holds only if the file gives each
    // number enough digits to read back as the same double.
    for (std::size_t k = 0; k < primary.sums.size(); ++k)
        EXPECT_EQ(methods["primary"]["alternatives"].array()[k]["sum"].number(), primary.sums[k]) << k;
    EXPECT_EQ(methods["primary"]["pareto"].array().size(), primary.pareto.size());

    // A negative coefficient stands for a run without the Hurwicz method; 0 would be a valid
    // coefficient and so can't mark its absence.
    if (c.coefficient >= 0) {
        qv::HurwiczSettings s;
        s.conversion = c.conversion;
        s.choice = c.choice;
        s.coefficient = c.coefficient;
        s.useImportance = c.importance;
        qv::LinesInto into(ignored);
        const qv::HurwiczResult h = qv::runHurwicz(b.project, s, considered, host, into);
        const json::Value& hj = methods["hurwicz"];
        // The sizes are asserted first, because the loop indexes the JSON array by the core's
        // count and would read past its end if the file held fewer.
        ASSERT_EQ(hj["alternatives"].array().size(), h.estimates.size());
        for (std::size_t k = 0; k < h.estimates.size(); ++k)
            EXPECT_EQ(hj["alternatives"].array()[k]["estimate"].number(), h.estimates[k]) << k;
        ASSERT_EQ(hj["optimal"].array().size(), h.optimal.size());
        for (std::size_t k = 0; k < h.optimal.size(); ++k)
            EXPECT_EQ(hj["optimal"].array()[k]["ordinal"].number(), h.optimal[k]);
        // The intervals cover 0..1 and the coefficient's interval names the run's set.
        const auto& intervals = hj["intervals"].array();
        // Stops the test here when there are no intervals, since front, back and size() - 1 below
        // need at least one.
        ASSERT_FALSE(intervals.empty());
        EXPECT_EQ(intervals.front()["from"].number(), 0.0);
        EXPECT_EQ(intervals.back()["to"].number(), 1.0);
        // Change points are the borders between neighbouring intervals, so there is one fewer of
        // them: three intervals have two.
        EXPECT_EQ(hj["change_points"].array().size(), intervals.size() - 1);
        // Both ends count as inside, so a coefficient on a border is checked against the intervals
        // on either side of it. An interval not marked as settled is passed over, as its set is
        // not claimed to be final.
        for (const auto& interval : intervals)
            if (interval["from"].number() <= c.coefficient && c.coefficient <= interval["to"].number() &&
                std::get<bool>(interval["settled"].v)) {
                std::vector<double> named;
                for (const auto& o : hj["optimal"].array()) named.push_back(o["ordinal"].number());
                std::vector<double> inInterval;
                for (const auto& o : interval["optimal"].array()) inInterval.push_back(o.number());
                EXPECT_EQ(inInterval, named);
            }
    } else {
        // Without a coefficient the method has to be missing altogether, and the settings have to
        // say null rather than a number that could be taken for a choice.
        EXPECT_FALSE(methods.has("hurwicz"));
        EXPECT_TRUE(doc["settings"]["coefficient"].isNull());
    }

    qv::LinesInto into(ignored);
    const qv::LinguisticResult l = qv::runLinguistic(b.project, c.conversion, c.choice, considered, host, into);
    const json::Value& lj = methods["linguistic"];
    ASSERT_EQ(lj["alternatives"].array().size(), l.degrees.size());
    for (std::size_t k = 0; k < l.degrees.size(); ++k)
        EXPECT_EQ(lj["alternatives"].array()[k]["degree"].number(), l.degrees[k]) << k;
    EXPECT_EQ(lj["largest_degree"].number(), l.largest);
    ASSERT_EQ(lj["optimal"].array().size(), l.optimal.size());
    for (std::size_t k = 0; k < l.optimal.size(); ++k) {
        EXPECT_EQ(lj["optimal"].array()[k]["ordinal"].number(), l.optimal[k]);
        // Names are CP1251 in the core and UTF-8 in the file, hence the conversion; blanks around
        // the name in the list are not part of what the file gives.
        EXPECT_EQ(lj["optimal"].array()[k]["name"].string(), qv::toUtf8(qv::trim(b.project.AlternativeName(l.optimal[k]))));
    }
}

// Together the cases pass through three conversions and three choices of considered alternatives.
// The coefficients are written with a comma as well as a point although the tool runs with a
// comma, and 1 is the upper end of the permitted range.
const JsonCase kJsonCases[] = {
    {"defaults", {}, qv::Conversion::MinMax, qv::ConsideredChoice::All, -1, false},
    {"Hurwicz with importance", {"--coefficient=0,35", "--importance"}, qv::Conversion::MinMax,
     qv::ConsideredChoice::All, 0.35, true},
    {"by highest Pareto set", {"--conversion=max", "--considered=pareto", "--coefficient=0.7"},
     qv::Conversion::ByHighest, qv::ConsideredChoice::Pareto, 0.7, false},
    {"by hundred Pareto and average",
     {"--conversion=hundred", "--considered=pareto-average", "--coefficient=1", "--importance"},
     qv::Conversion::ByHundred, qv::ConsideredChoice::ParetoAndAverage, 1.0, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliJson, ::testing::ValuesIn(kJsonCases),
                         [](const auto& info) { return paramName(info.param.name, info.index); });

// The schema test above proves something only if the checker can also refuse. The first document
// has the wrong schema number and lacks the other keys; the second has the top-level keys, but its
// settings are empty and its count is 1.5.
TEST(CliJsonSchema, CheckerRefusesWhatBreaksTheSchema) {
    const json::Value schema = json::parse(readFile(std::filesystem::path(QUORVANE_SOURCE_DIR) / "docs/cli-json-schema.json"));
    json::SchemaCheck check(schema);
    EXPECT_FALSE(check.check(json::parse(R"({"schema": 2})")).empty());
    EXPECT_FALSE(check.check(json::parse(
        R"({"schema": 1, "settings": {}, "alternatives_count": 1.5, "criteria_count": 0, "considered": [], "methods": {}})")).empty());
}

// ---- the decision report and the analysis tables --------------------------------------------

std::string pdfText(const std::string& file) {
    // Needs pdftotext on the PATH and writes its output beside the PDF. The single quotes keep
    // blanks in the path together, so the path itself must not contain one. If the command fails,
    // the marker text is returned, and the searches for names then fail and print it.
    const std::string out = file + ".txt";
    const std::string command = "pdftotext -enc UTF-8 '" + file + "' '" + out + "'";
    if (std::system(command.c_str()) != 0) return "<pdftotext failed>";
    return readFile(out);
}

// Process removes DISPLAY and WAYLAND_DISPLAY from the environment, and the empty QT_QPA_PLATFORM
// replaces whatever platform the test's own environment may name. The file name is Cyrillic so
// that such a path is tried too.
TEST_F(CliTest, DecisionReportPdfNamesTheOptimalAlternativesWithoutADisplay) {
    // Третья is optimal for no method; Вторая for all three.
    const Ran ran = run({"--coefficient=0.3", "--decision-report=" + (folder / "Решение.pdf"), "--json=" + (folder / "r.json")},
                        {{"QT_QPA_PLATFORM", ""}});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    const std::string head = readFile(folder / "Решение.pdf").substr(0, 5);
    EXPECT_EQ(head, "%PDF-");
    const std::string text = pdfText(folder / "Решение.pdf");
    const json::Value doc = json::parse(readFile(folder / "r.json"));
    // The names come from the JSON of the same run, so the two outputs are checked against each
    // other. The fixed name further down still has to be found if these lists should be empty.
    for (const char* method : {"hurwicz", "linguistic"})
        for (const auto& optimal : doc["methods"][method]["optimal"].array())
            EXPECT_NE(text.find(optimal["name"].string()), std::string::npos) << method << "\n" << text;
    EXPECT_NE(text.find("Вторая"), std::string::npos);
}

// Past 200 alternatives the report's tables are short, as the report window
// starts, and say so; --full-list puts every alternative in them.
TEST_F(CliTest, DecisionReportOfManyAlternativesIsShortUnlessTheFullListIsAsked) {
    // The three alternatives of ColourPrice stay in front of the 210 added here, which makes the
    // 213 that the report's text has to state.
    ColourPrice many;
    for (int k = 0; k < 210; ++k)
        many.alternative(("Вариант " + std::to_string(k + 1)).c_str(), {k % 2 ? "Синий" : "Белый", std::to_string(k % 100)});
    writeProject(many.project, folder);
    const std::string pdf = folder / "r.pdf";
    Ran ran = run({"--coefficient=0.3", "--decision-report=" + pdf});
    ASSERT_EQ(ran.status, 0) << ran.err;
    // The alternatives a report's text names.
    const auto named = [](const std::string& text) {
        // A set, because the report may name an alternative in more than one table. The pattern
        // takes all the digits, so "Вариант 210" is not counted as 21.
        std::set<std::string> names;
        static const std::regex name("Вариант (\\d+)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1]);
        return names;
    };
    std::string text = pdfText(pdf);
    EXPECT_NE(text.find("из 213 альтернатив"), std::string::npos) << text.substr(0, 3000);
    EXPECT_LT(named(text).size(), 200u);
    ran = run({"--coefficient=0.3", "--full-list", "--decision-report=" + pdf});
    ASSERT_EQ(ran.status, 0) << ran.err;
    text = pdfText(pdf);
    EXPECT_EQ(text.find("Показаны "), std::string::npos);
    // 210 and not 213: the pattern doesn't match the names of the three alternatives from
    // ColourPrice.
    EXPECT_EQ(named(text).size(), 210u);
    // --full-list is a switch, so giving it a value is a command line error.
    EXPECT_EQ(run({"--full-list=yes", "--decision-report=" + pdf}).status, 2);
}

TEST_F(CliTest, DecisionReportOdtAndAnalysisTables) {
    const Ran ran = run({"--coefficient=0.3", "--importance", "--decision-report=" + (folder / "r.odt"),
                         "--analysis=" + (folder / "tables")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    // An ODT file is a ZIP archive, and those begin with the letters PK.
    EXPECT_EQ(readFile(folder / "r.odt").substr(0, 2), "PK");
    const Folder& f = folder;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(f.path() / "tables")) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared. The comparison covers the whole folder: an extra table or a leftover temporary
    // file fails it as surely as a missing one.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Интервалы коэффициента Гурвица.csv", "Методы перевода шкал.csv",
                                               "Профили.csv", "Сводка.csv", "Степени предпочтительности.csv",
                                               "Устойчивость к важности.csv"}));
    const std::string summary = readFile(f.path() / "tables" / "Сводка.csv");
    // The table starts with the UTF-8 byte order mark. The next check shows semicolons between the
    // fields, CRLF line ends, and the list's file name without its folder.
    EXPECT_EQ(summary.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(summary.find("Список критериев;criteria.dmf\r\n"), std::string::npos) << summary.substr(0, 300);
    EXPECT_NE(summary.find("Вторая"), std::string::npos);
}

// ---- progress ---------------------------------------------------------------------------

// stderr a terminal: once the work takes more than a moment, the progress
// line shows on it and is cleared at the end. (Where stderr is a file, every
// case above finds it empty.)
TEST_F(CliTest, ProgressShowsOnATerminalOnly) {
    // 2,000 alternatives by 20 criteria make 40,000 values, meant to keep the tool busy long
    // enough for the progress line to become due.
    ProjectBuilder b;
    for (int c = 0; c < 20; ++c) b.continuous("К" + std::to_string(c + 1), 50 + c, "x");
    for (int k = 0; k < 2000; ++k) {
        std::vector<std::string> values;
        for (int c = 0; c < 20; ++c) values.push_back(std::to_string((k * 31 + c * 17) % 101));
        b.alternative("А" + std::to_string(k + 1), values);
    }
    writeProject(b.project, folder);
    // The command goes through a shell for the redirection: forkpty puts the child's stdin, stdout
    // and stderr on the terminal, and with stdout sent away only stderr still reaches it.
    const std::string command = std::string(QUORVANE_CLI) + " run '" + criteria() + "' '" + alternatives() +
                                "' --coefficient=0.5 --importance --decision-report='" + (folder / "r.pdf") + "' >/dev/null";
    // Taken before the tool starts, so the time measured later includes the whole run and reading
    // its output.
    const auto start = std::chrono::steady_clock::now();
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("LC_ALL", "C", 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string terminal;
    char buffer[4096];
    // The terminal is read until the child has closed it, which Linux reports as an error rather
    // than an end of file; the test for a positive count covers both. Reading has to come before
    // waitpid, as a child that fills the terminal's buffer would otherwise block and never end.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) terminal.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal;
    const bool shown = terminal.find("%\033[K") != std::string::npos;
    // A run without progress is excused only when it was over within three seconds. A slower one
    // falls through to the expectation below and fails there.
    if (!shown && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
        GTEST_SKIP() << "the run was over before any progress was due";
    EXPECT_NE(terminal.find("%\033[K"), std::string::npos) << terminal;
    // The last thing on the terminal is the cleared progress line.
    EXPECT_EQ(terminal.substr(terminal.size() >= 4 ? terminal.size() - 4 : 0), "\r\033[K") << terminal;
}

// ---- Ctrl+C ----------------------------------------------------------------------------------

TEST_F(CliTest, InterruptInTheMiddleOfALargeRunLeavesNoOutputFile) {
    // 8,000 alternatives: the run takes long enough to be caught in it.
    ProjectBuilder b;
    for (int c = 0; c < 20; ++c) b.continuous("К" + std::to_string(c + 1), 50, "x");
    for (int k = 0; k < 8000; ++k) {
        std::vector<std::string> values;
        for (int c = 0; c < 20; ++c) values.push_back(std::to_string((k * 31 + c * 17) % 101));
        b.alternative("А" + std::to_string(k + 1), values);
    }
    writeProject(b.project, folder);
    // Only the JSON file exists beforehand, so the test covers both situations: an output that
    // must not appear and one that must keep its old content.
    writeFile(folder / "r.json", "earlier");
    // A Process is used instead of run, because the signal has to be sent while the tool is at
    // work. The outputs have relative names and land in the test's folder, where the loop below
    // looks for them.
    Process process({"run", criteria(), alternatives(), "--coefficient=0.5", "--report=r.txt", "--json=r.json",
                     "--analysis=new/tables"},
                    folder);
    // Wait until the run has made its temporary files, then interrupt it.
    bool seen = false;
    const auto start = std::chrono::steady_clock::now();
    // Ends when the temporary file shows, when the tool has ended, or after 30 seconds, so neither
    // a quick run nor a stuck one can hold the test here.
    while (!seen && process.running() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        for (const std::string& name : folder.names())
            if (name.rfind(".~r.txt", 0) == 0) seen = true;
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Without this the signal could go to a process that has already ended and been waited for.
    ASSERT_TRUE(seen) << "the run ended before its report was begun";
    ASSERT_EQ(kill(process.pid(), SIGINT), 0);
    const Ran ran = process.wait();
    // 128 + 2 = 130. Process reports a death by the signal and an exit with status 130 alike, so
    // the test leaves open which of the two the tool uses.
    EXPECT_EQ(ran.status, 128 + SIGINT);
    // The whole folder is compared: no r.txt, no temporary file, and no folder "new", which would
    // have been made for the tables. wait has already removed the captured stdout and stderr, so
    // they don't appear in the list.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"alternatives.dma", "criteria.dmf", "r.json"}));
    EXPECT_EQ(readFile(folder / "r.json"), "earlier");
}

}  // namespace
}  // namespace qvtest
