// The tool's command line: its subcommands and long options, read into one
// plain record, and its help and version texts.
#include "cli/options.h"

#include <algorithm>
#include <array>

#ifndef QUORVANE_VERSION
// Used when the build defines no version; the version text then reads "quorvane-cli unknown".
#define QUORVANE_VERSION "unknown"
#endif

namespace qv::cli {

namespace {

// One word accepted on the command line and the number of the enumerator it stands for.
struct Named {
    const char* name;
    int value;
};

// Each row's value must equal its index: choose() returns the value, which is cast to the enum,
// while conversionName() uses the enum as an index. "max" is value 1 in row 1, so it reads back as
// the same word. A new conversion needs its row at the matching place.
constexpr std::array<Named, 3> kConversions{{{"minmax", 0}, {"max", 1}, {"hundred", 2}}};
// The same rule of value equal to index holds here, for consideredName().
constexpr std::array<Named, 3> kConsidered{{{"all", 0}, {"pareto", 1}, {"pareto-average", 2}}};

// Words match exactly, case included. On failure the message lists the allowed words from the
// table itself, for example "minmax, max, hundred", so it follows any change to the rows.
template <std::size_t N>
int choose(const std::array<Named, N>& names, const std::string& option, const std::string& value) {
    for (const Named& n : names)
        if (value == n.name) return n.value;
    std::string allowed;
    for (const Named& n : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n.name);
    throw UsageError("недопустимое значение «" + value + "» параметра " + option + " (допустимы: " + allowed + ")");
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    // The added comma closes the last part, so no extra step is needed after the loop. "a,b" gives
    // two parts, "a," gives "a" and an empty one, and an empty text gives one empty part.
    for (const char ch : text + ",") {
        if (ch != ',') {
            part += ch;
            continue;
        }
        parts.push_back(part);
        part.clear();
    }
    return parts;
}

// Clears all three flags first, so the list alone decides. Repeated names do no harm, while an
// empty part counts as an unknown method and throws; after a normal return at least one method is
// therefore set.
void readMethods(Options& o, const std::string& list) {
    o.primary = o.hurwicz = o.linguistic = false;
    for (const std::string& m : splitList(list)) {
        if (m == "primary")
            o.primary = true;
        else if (m == "hurwicz")
            o.hurwicz = true;
        else if (m == "linguistic")
            o.linguistic = true;
        else
            throw UsageError("неизвестный метод «" + m + "» в --methods (допустимы: primary, hurwicz, linguistic)");
    }
}

// Ignores the case of the text only, so the tail must be given in lower case: "Plan.PDF" ends with
// ".pdf".
bool endsWith(const std::string& text, const std::string& tail) {
    // Without this check the comparison from the back would run past the start of a shorter text.
    if (text.size() < tail.size()) return false;
    // Compares from the last character backwards; a comes from the tail and b from the text. The
    // cast is needed because tolower is undefined for negative values, which the bytes of Cyrillic
    // names can be.
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

const char* conversionName(Conversion conversion) { return kConversions[static_cast<std::size_t>(conversion)].name; }
const char* consideredName(ConsideredChoice choice) { return kConsidered[static_cast<std::size_t>(choice)].name; }

// Reads the arguments from left to right and throws UsageError at the first one that does not fit.
// A request for help returns a fresh Options, so the default command of that type has to be Help.
Options parseOptions(const std::vector<std::string>& arguments) {
    Options o;
    if (arguments.empty()) throw UsageError("не задана команда");
    const std::string& command = arguments[0];
    if (command == "-h" || command == "--help" || command == "help") return o;
    if (command == "--version") {
        o.command = Command::Version;
        return o;
    }
    if (command == "check")
        o.command = Command::Check;
    else if (command == "run")
        o.command = Command::Run;
    else
        throw UsageError("неизвестная команда «" + command + "»");

    std::vector<std::string> files;
    // Kept as text until the loop ends, because whether hurwicz is allowed depends on a
    // coefficient that may come later on the line.
    std::optional<std::string> methods;
    bool onlyFiles = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Whatever does not begin with "--" is a file name, so a lone "-" counts as one too. After
        // a bare "--" names that begin with two dashes are accepted as files as well.
        if (onlyFiles || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (arg == "-h") return Options{};
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        // --name=value or --name value
        std::string name = arg;
        std::optional<std::string> value;
        // Splits at the first '=' only: "--report=a=b.txt" gives the value "a=b.txt". With
        // "--report=" the value is present but empty, so the next argument is not taken in its
        // place.
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // Without '=' the next argument is the value, whatever it looks like. Moving i on,
        // captured by reference, keeps the loop from reading that argument again, so this may be
        // called only once for an option.
        const auto takeValue = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 >= arguments.size()) throw UsageError("параметру " + name + " нужно значение");
            return arguments[++i];
        };
        // Rejects the form --importance=yes; with "--importance yes" the second word is read as a
        // file name.
        const auto noValue = [&] {
            if (value) throw UsageError("параметр " + name + " не принимает значения");
        };
        // These two options suit both commands. The test comes before the names are matched, so
        // under check an unknown option gets the message about the wrong command, not the one
        // about an unknown option.
        const bool runOnly = name != "--decimal-separator" && name != "--help";
        if (runOnly && o.command != Command::Run)
            throw UsageError("параметр " + name + " не относится к команде check");
        if (name == "--help") {
            noValue();
            return Options{};
        } else if (name == "--methods") {
            methods = takeValue();
        } else if (name == "--conversion") {
            o.conversion = static_cast<Conversion>(choose(kConversions, name, takeValue()));
        } else if (name == "--considered") {
            o.considered = static_cast<ConsideredChoice>(choose(kConsidered, name, takeValue()));
        } else if (name == "--coefficient") {
            // Only an empty value is refused here; the text is kept unparsed. An empty coefficient
            // can thus mean "not given" in the checks after the loop.
            o.coefficient = takeValue();
            if (o.coefficient.empty()) throw UsageError("параметру --coefficient нужно число от 0 до 1");
        } else if (name == "--importance") {
            noValue();
            o.importance = true;
        } else if (name == "--report") {
            o.reportFile = takeValue();
        } else if (name == "--encoding") {
            // The encoding is matched against a few fixed spellings, and mixed forms such as
            // "Utf-8" are refused.
            const std::string e = takeValue();
            if (e == "utf-8" || e == "UTF-8" || e == "utf8")
                o.reportUtf8 = true;
            else if (e == "windows-1251" || e == "cp1251" || e == "CP1251")
                o.reportUtf8 = false;
            else
                throw UsageError("недопустимая кодировка «" + e + "» (допустимы: windows-1251, utf-8)");
        } else if (name == "--decision-report") {
            o.decisionReportFile = takeValue();
            if (endsWith(o.decisionReportFile, ".odt"))
                o.decisionReportOdt = true;
            else if (!endsWith(o.decisionReportFile, ".pdf"))
                throw UsageError("файл отчёта о решении должен иметь расширение .pdf или .odt");
        } else if (name == "--full-list") {
            noValue();
            o.fullList = true;
        } else if (name == "--analysis") {
            o.analysisDir = takeValue();
        } else if (name == "--json") {
            o.jsonFile = takeValue();
        } else if (name == "--decimal-separator") {
            const std::string s = takeValue();
            if (s != "," && s != ".") throw UsageError("десятичный разделитель может быть только «,» или «.»");
            // The check above leaves exactly one character, so taking the first loses nothing.
            o.decimalSeparator = s[0];
        } else {
            throw UsageError("неизвестный параметр " + name);
        }
    }
    // Exactly two names are needed, and their order tells them apart: criteria first, then
    // alternatives. The extensions are not looked at here.
    if (files.size() != 2)
        throw UsageError("нужны два файла: список критериев (.dmf) и список альтернатив (.dma)");
    o.criteriaFile = files[0];
    o.alternativesFile = files[1];
    // The methods matter only to run; for check the flags keep their defaults.
    if (o.command == Command::Run) {
        // An explicit list must be satisfiable, so hurwicz without a coefficient is an error.
        // Without a list the Hurwicz method joins the other two only when a coefficient was given,
        // and its absence is no error.
        if (methods) {
            readMethods(o, *methods);
            if (o.hurwicz && o.coefficient.empty())
                throw UsageError("для метода Гурвица нужен коэффициент: --coefficient=ЧИСЛО от 0 до 1");
        } else {
            o.primary = o.linguistic = true;
            o.hurwicz = !o.coefficient.empty();
        }
    }
    return o;
}

// Starting from a std::string makes the additions join text; two literals cannot be added with +.
std::string versionText() { return std::string("quorvane-cli ") + QUORVANE_VERSION + "\n"; }

std::string helpText() {
    // The text begins right after the opening parenthesis, so no blank line comes first, and ends
    // with a line break. It must not contain a closing parenthesis followed directly by a double
    // quote, which would end the literal. The option words and defaults are written by hand and
    // must be kept in step with the tables and parseOptions above.
    return R"(Использование: quorvane-cli check КРИТЕРИИ.dmf АЛЬТЕРНАТИВЫ.dma [ПАРАМЕТРЫ]
  или:         quorvane-cli run КРИТЕРИИ.dmf АЛЬТЕРНАТИВЫ.dma [ПАРАМЕТРЫ]

Расчёт проектов принятия решений без окна: те же проверки, числа и тексты,
что и в окне программы Quorvane.

Команды:
  check    проверить, подходят ли списки друг к другу, как при переходе на
           страницу «Расчёт проекта»: каждое замечание проверки — строкой
           в стандартный поток ошибок
  run      проверить списки и выполнить расчёт; тексты методов — в
           стандартный вывод (UTF-8) в порядке: первичный анализ, метод
           Гурвица, метод лингвистических векторных оценок
  help     показать эту справку

Параметры расчёта (команда run; по умолчанию — как на странице «Расчёт
проекта» при запуске программы):
      --methods=СПИСОК        методы через запятую: primary (первичный
                              анализ), hurwicz (метод Гурвица), linguistic
                              (метод лингвистических векторных оценок);
                              по умолчанию все, метод Гурвица — когда задан
                              коэффициент
      --conversion=ВИД        перевод шкал критериев в общую шкалу:
                              minmax — (П - мин) / (макс - мин) (по умолчанию),
                              max — П / макс, hundred — П / 100
      --considered=ВЫБОР      рассматривать: all — все альтернативы (по
                              умолчанию), pareto — множество Парето,
                              pareto-average — множество Парето и средние
                              альтернативы (первичный анализ выполняется
                              тогда в любом случае)
      --coefficient=ЧИСЛО     критерий Гурвица от 0 до 1, с запятой или точкой
      --importance            учитывать данные о важности критериев

Результаты в файлы (файл появляется, только когда расчёт завершён):
      --report=ФАЙЛ           отчёт о всех выполненных операциях, как его
                              сохраняет кнопка на странице «Расчёт проекта»
      --encoding=КОДИРОВКА    кодировка отчёта: windows-1251 (по умолчанию)
                              или utf-8
      --decision-report=ФАЙЛ  отчёт о решении: ФАЙЛ.pdf или ФАЙЛ.odt
      --full-list             все альтернативы в таблицах отчёта о решении
                              (по умолчанию, как в окне отчёта, — все до 200
                              альтернатив, при большем числе — оптимальные
                              и следующие за ними)
      --analysis=ПАПКА        таблицы анализа устойчивости решения (CSV)
      --json=ФАЙЛ             результаты в формате JSON (схема 1:
                              /usr/share/doc/quorvane/cli-json-schema.json)

Общие параметры:
      --decimal-separator=ЗНАК  десятичный разделитель чисел: «,» или «.»;
                              по умолчанию — из региональных настроек
  -h, --help                  показать эту справку
      --version               показать версию

Коды завершения:
  0    успешно
  1    списки не прошли проверку, или расчёт завершился с ошибкой
  2    неверная команда или параметр
  3    файл не может быть прочитан или записан
  130  прервано (Ctrl+C); файлы результатов не записаны
)";
}

}  // namespace qv::cli
