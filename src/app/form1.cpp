/*
 * Builds the main window and connects its menu commands and file dialogs to the methods that carry
 * them out. The constructor first creates the widgets and then wires them, because the wiring
 * dereferences the pointers that building fills in. Qt parents own the widgets, actions and
 * dialogs made here, so none is deleted by hand. The helpers at the end hold state shared by the
 * whole form: panel 1 of a status bar is non-empty while its list is unsaved, and the four static
 * texts mark results that are still current.
 */
#include "app/form1.h"

#include "app/icons.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/about_help.h"
#include "platform/guard.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;

namespace {

// The captions are UTF-8 literals, so they must be decoded as such; fromLatin1, used for object
// names, would garble the Cyrillic.
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

QAction* makeAction(QMenu* menu, const char* name, const char* caption) {
    auto* action = menu->addAction(ui(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QAction* makeSeparator(QMenu* menu, const char* name) {
    auto* action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Runs a menu command inside the failure guard.
template <typename F>
void onTriggered(QAction* action, QObject* context, F handler) {
    // The handler is captured by value because the connection outlives this call. With the context
    // as receiver, Qt drops the connection when that object is destroyed, so a handler holding the
    // form's pointer can't run after it.
    QObject::connect(action, &QAction::triggered, context, [handler] { runGuarded(handler); });
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ui("Расчёт проектов принятия решений"));

    buildMenu();
    PageControl1 = new PageControl("PageControl1", this);
    setCentralWidget(PageControl1);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget(PageControl1);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, ui("Критерии, предпочтения и важность критериев"));
    PageControl1->addTab(TabSheet2, ui("Альтернативы"));
    PageControl1->addTab(TabSheet3, ui("Расчёт проекта"));
    buildCriteriaPage();
    buildAlternativesPage();
    buildCalculationPage();
    buildDialogs();

    Memo1 = new Memo("Memo1", this);
    // A child widget not explicitly hidden would appear together with its window.
    Memo1->hide();

    // The page is chosen before wireMainWindow sets OnChange, so PageControl1Change doesn't run on
    // a form that is still half wired.
    PageControl1->SetActivePage(TabSheet1);
    resize(853, 530);

    wireMainWindow();
    wireCriteriaEditor();
    wirePreferenceEditor();
    wireAlternativesEditor();
    wireCalculationPage();
    wireConversionChoice();
    wireRenaming();
    wireEditCommands();
    // Must precede wireFileCommands: it sets the StartFolder of OpenDialog1, which
    // wireFileCommands copies into its own dialog. In the other order the copy would be taken
    // before there is anything to copy.
    wireDesktop();
    wireFileCommands();
    wireSpreadsheetFiles();
    wireAlternativesTable();
    wireManual();
}

TForm1::~TForm1() {
    // The views leave the lists before the lists go (members go before the
    // base class deletes its child widgets).
    deleteListViews();
}

// Items appear in the order they are added, and wireFileCommands later uses this menu as its
// frame: it inserts its save commands directly before N5, and its opening commands before whatever
// item is then first.
void TForm1::buildMenu() {
    // "&" marks each Alt accelerator; the captions read as they stand.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    N1 = MainMenu1->addMenu(ui("&Файл"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = makeAction(N1, "N2", "&Открыть список критериев (*.dmf)");
    N2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    N3 = makeAction(N1, "N3", "Открыть список &альтернатив (*.dma)");
    N3->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    N4 = makeSeparator(N1, "N4");
    N5 = makeAction(N1, "N5", "&Сохранить список критериев (*.dmf)");
    N6 = makeAction(N1, "N6", "Сохранить список а&льтернатив (*.dma)");
    DecisionReportItem = makeAction(N1, "DecisionReportItem", "Отчёт о &решении…");
    DecisionReportItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    N7 = makeSeparator(N1, "N7");
    N8 = makeAction(N1, "N8", "&Выход");
    N8->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    N8->setIcon(exitIcon());
    N13 = MainMenu1->addMenu(ui("&Правка"));
    N13->setObjectName(QStringLiteral("N13"));
    N14 = makeAction(N13, "N14", "&Отменить");
    N14->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    N15 = makeAction(N13, "N15", "&Повторить");
    N15->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Undo and redo start disabled, as a new form has no change to take back.
    N14->setEnabled(false);
    N15->setEnabled(false);
    ViewMenu = MainMenu1->addMenu(ui("&Вид"));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    ViewTable = makeAction(ViewMenu, "ViewTable", "&Таблица альтернатив");
    ViewTable->setCheckable(true);
    ViewTable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    N9 = MainMenu1->addMenu(ui("По&мощь"));
    N9->setObjectName(QStringLiteral("N9"));
    N10 = makeAction(N9, "N10", "&Справка");
    ManualItem = makeAction(N9, "ManualItem", "&Руководство пользователя");
    ManualItem->setShortcut(QKeySequence(Qt::Key_F1));
    N11 = makeSeparator(N9, "N11");
    N12 = makeAction(N9, "N12", "&О программе");
    N12->setIcon(aboutIcon());
}

// Filters are pairs of caption and pattern separated by "|". The save dialogs start with the same
// "Noname" names that proposeSave falls back to for a list with neither a file nor an example
// name.
void TForm1::buildDialogs() {
    const QString criteriaFilter = ui("Файл списка критериев, (*.dmf)|*.dmf|Любой файл, (*.*)|*.*");
    const QString alternativesFilter = ui("Файл списка альтернатив, (*.dma)|*.dma|Любой файл, (*.*)|*.*");
    auto make = [this](const char* name, FileDialog::Kind kind, const char* ext, const QString& filter,
                       const char* fileName) {
        auto* d = new FileDialog(name, kind, this);
        d->SetDefaultExt(QString::fromLatin1(ext));
        d->SetFilter(filter);
        d->SetFileName(QString::fromLatin1(fileName));
        return d;
    };
    OpenDialog1 = make("OpenDialog1", FileDialog::Kind::Open, "dmf", criteriaFilter, "");
    SaveDialog1 = make("SaveDialog1", FileDialog::Kind::Save, "dmf", criteriaFilter, "Noname.dmf");
    OpenDialog2 = make("OpenDialog2", FileDialog::Kind::Open, "dma", alternativesFilter, "");
    SaveDialog2 = make("SaveDialog2", FileDialog::Kind::Save, "dma", alternativesFilter, "Noname.dma");
    // Two entries share the pattern *.txt, so the file's extension can't tell which encoding was
    // picked; only the chosen entry can.
    SaveDialog3 = make("SaveDialog3", FileDialog::Kind::Save, "txt",
                       ui("Текстовый файл, (*.txt)|*.txt|Текстовый файл в кодировке UTF-8 (*.txt)|*.txt|"
                          "Любой файл, (*.*)|*.*"),
                       "Results.txt");
}

void TForm1::wireMainWindow() {
    onTriggered(N2, this, [this] { N2Click(); });
    onTriggered(N3, this, [this] { N3Click(); });
    onTriggered(N5, this, [this] { N5Click(); });
    onTriggered(N6, this, [this] { N6Click(); });
    onTriggered(N8, this, [this] { N8Click(); });
    onTriggered(N10, this, [this] { N10Click(); });
    onTriggered(N12, this, [this] { N12Click(); });
    OpenDialog1->OnConfirm = [this] { OpenDMP(); };
    // OnAccept can veto a name before anything is written, while OnConfirm does the saving;
    // saveInPlace follows the same order without showing the dialog. The lambda reads criteriaFile
    // at the time of the call, so it compares with the file open then, not the one at wiring.
    SaveDialog1->OnAccept = [this](const QString& name) { return mayReplace(name, criteriaFile); };
    SaveDialog1->OnConfirm = [this] { SaveDMP(); };
    OpenDialog2->OnConfirm = [this] { OpenDMA(); };
    SaveDialog2->OnAccept = [this](const QString& name) { return mayReplace(name, alternativesFile); };
    SaveDialog2->OnConfirm = [this] { SaveDMA(); };
    PageControl1->OnChange = [this] { PageControl1Change(); };
}

// ---- services ------------------------------------------------------------------------------

const std::string& TForm1::unsavedDataMark() {
    // Built once on first use, so the returned reference stays valid for later callers. Other
    // methods test only whether the panel is empty, so the wording can change but must not become
    // empty.
    static const std::string mark = "Имеются несохранённые данные"_cp;
    return mark;
}

// Besides informing the user, this makes offerSave ask its question and UpdateCaption add a star:
// a list with no file or example name then reads "Noname.dmf*" or "Noname.dma*".
void TForm1::MarkUnsaved(StatusBar* bar) { bar->SetPanelText(1, unsavedDataMark()); }

// Writes panel 0 only, so a passing message never disturbs the unsaved mark in panel 1.
void TForm1::SetContextLine(StatusBar* bar, std::string_view text) { bar->SetPanelText(0, text); }

// Emptying StaticText2 also locks the Pareto-based choices: chooseParetoBasedSet refuses them and
// returns to RadioButton1 until the primary analysis is marked as done again.
void TForm1::ClearCompletionMarks() {
    StaticText1->SetText("");
    StaticText2->SetText("");
    StaticText3->SetText("");
    StaticText4->SetText("");
}

// Marks only the criteria list, so closing asks about that list alone, but drops the results of
// all methods. Code that replaces a list without leaving it unsaved, such as bothListsReplaced,
// clears the marks directly instead.
void TForm1::CriteriaChanged() {
    MarkUnsaved(StatusBar1);
    ClearCompletionMarks();
}

void TForm1::AlternativesChanged() {
    MarkUnsaved(StatusBar2);
    ClearCompletionMarks();
}

// ---- menu -------------------------------------------------------------------------------------

void TForm1::N8Click() { close(); }

// exec blocks until the box is closed, so the box can live on the stack; it is destroyed before
// its parent form and is never deleted twice.
void TForm1::N10Click() {
    THelpBox box(this);
    box.exec();
}

void TForm1::N12Click() {
    TAboutBox box(this);
    box.exec();
}

}  // namespace qv
