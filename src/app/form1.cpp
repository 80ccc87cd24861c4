#include "app/form1.h"

#include "app/icons.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/about_help.h"
#include "model/valuenode.h"
#include "editors/alternatives_table_model.h"
#include "editors/alternatives_table_view.h"
#include "editors/function_plot.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* makeLabel(const char* name, const char* caption, QWidget* parent) {
    auto* label = new QLabel(ui(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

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

// A page whose controls scroll when the window is smaller than they need,
// over its status line (if any), which always spans the page. Returns the
// layout of the scrolled content; `outer` takes the status line.
QVBoxLayout* scrolledPage(QWidget* sheet, QVBoxLayout*& outer) {
    outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 4, 0);  // the status line ends the page: no strip below it
    outer->setSpacing(2);
    auto* scroll = new QScrollArea(sheet);
    scroll->setObjectName(sheet->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A click on a control that takes no focus (the value arrows) must not
    // hand the focus to the scroll area: the value field would lose it.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    return new QVBoxLayout(content);
}

// Runs a menu command inside the failure guard.
template <typename F>
void onTriggered(QAction* action, QObject* context, F handler) {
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
    Memo1->hide();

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
    wireDesktop();
    wireFileCommands();
    wireSpreadsheetFiles();
    wireAlternativesTable();
    wireManual();
}

TForm1::~TForm1() {
    // The views leave the lists before the lists go (members go before the
    // base class deletes its child widgets).
    delete TreeView1;
    delete TreeView2;
    delete AlternativesTable1;
}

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

void TForm1::buildCriteriaPage() {
    QVBoxLayout* outer = nullptr;
    QVBoxLayout* page = scrolledPage(TabSheet1, outer);
    page->setContentsMargins(4, 4, 0, 2);
    page->setSpacing(4);
    auto* top = new QHBoxLayout;
    page->addLayout(top, 1);

    TreeView1 = new TreeView("TreeView1", project.criteria, TabSheet1);
    // The tree takes the width the groups leave: functions are long.
    TreeView1->setMinimumSize(160, 120);
    top->addWidget(TreeView1, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    top->addLayout(right, 0);

    GroupBox1 = new GroupBox("GroupBox1", ui(" Редактирование списка критериев "), TabSheet1);
    {
        auto* g = new QGridLayout(GroupBox1);
        g->setContentsMargins(8, 6, 8, 8);
        g->setVerticalSpacing(4);
        Label1 = makeLabel("Label1", "Имя:", GroupBox1);
        Edit1 = new Edit("Edit1", GroupBox1);
        Edit1->setFont(fixedFont());
        Edit1->SetMaxLength(45);
        Button1 = new Button("Button1", ui("Добавить как критерий"), GroupBox1);
        Button2 = new Button("Button2", ui("Добавить как значение критерия"), GroupBox1);
        Button3 = new Button("Button3", ui("Удалить запись"), GroupBox1);
        g->addWidget(Label1, 0, 0);
        g->addWidget(Edit1, 0, 1);
        g->addWidget(Button1, 1, 0, 1, 2);
        g->addWidget(Button2, 2, 0, 1, 2);
        g->addWidget(Button3, 3, 0, 1, 2);
    }
    right->addWidget(GroupBox1);

    GroupBox2 = new GroupBox("GroupBox2", ui(" Предпочтения по критерию "), TabSheet1);
    {
        auto* v = new QVBoxLayout(GroupBox2);
        v->setContentsMargins(8, 6, 8, 8);
        v->setSpacing(4);
        Label2 = makeLabel("Label2", "Функция распределения степени предпочтения:", GroupBox2);
        ComboBox1 = new ComboBox("ComboBox1", GroupBox2);
        ComboBox1->setFont(fixedFont());
        FunctionPlot1 = new FunctionPlot("FunctionPlot1", GroupBox2);
        Button4 = new Button("Button4", ui("Равномерно возрастающая степень предпочтения по критерию"), GroupBox2);
        Button5 = new Button("Button5", ui("Равномерно убывающая степень предпочтения по критерию"), GroupBox2);
        Label3 = makeLabel("Label3", "Выбор степени предпочтения для каждого значения критерия:", GroupBox2);
        Edit2 = new Edit("Edit2", GroupBox2);
        Edit2->setFont(fixedFont());
        Edit2->SetMaxLength(3);
        Edit2->SetText("0");
        Edit2->setFixedWidth(41);
        TrackBar1 = new TrackBar("TrackBar1", GroupBox2);
        v->addWidget(Label2);
        // The plot beside the field, in the height the group has to spare.
        auto* function = new QHBoxLayout;
        function->setSpacing(4);
        auto* typed = new QVBoxLayout;
        typed->setSpacing(2);
        typed->addWidget(ComboBox1);
        typed->addWidget(FunctionPlot1->Note());
        typed->addStretch(1);
        function->addLayout(typed, 1);
        function->addWidget(FunctionPlot1);
        v->addLayout(function);
        v->addWidget(Button4);
        v->addWidget(Button5);
        v->addWidget(Label3);
        auto* row = new QHBoxLayout;
        row->addWidget(Edit2, 0, Qt::AlignTop);
        row->addWidget(TrackBar1, 1);
        v->addLayout(row);
    }
    right->addWidget(GroupBox2);

    GroupBox3 = new GroupBox("GroupBox3", ui(" Важность критерия "), TabSheet1);
    {
        auto* v = new QVBoxLayout(GroupBox3);
        v->setContentsMargins(8, 6, 8, 8);
        v->setSpacing(4);
        Button6 = new Button("Button6", ui("Равная важность для всех критериев"), GroupBox3);
        Label4 = makeLabel("Label4", "Выбор степени важности для каждого критерия:", GroupBox3);
        Edit3 = new Edit("Edit3", GroupBox3);
        Edit3->setFont(fixedFont());
        Edit3->SetMaxLength(3);
        Edit3->SetText("0");
        Edit3->setFixedWidth(41);
        TrackBar2 = new TrackBar("TrackBar2", GroupBox3);
        v->addWidget(Button6);
        v->addWidget(Label4);
        auto* row = new QHBoxLayout;
        row->addWidget(Edit3, 0, Qt::AlignTop);
        row->addWidget(TrackBar2, 1);
        v->addLayout(row);
    }
    right->addWidget(GroupBox3);
    right->addStretch(1);

    StatusBar1 = new StatusBar("StatusBar1", TabSheet1);
    outer->addWidget(StatusBar1);
}

void TForm1::buildAlternativesPage() {
    QVBoxLayout* outer = nullptr;
    QVBoxLayout* page = scrolledPage(TabSheet2, outer);
    page->setContentsMargins(4, 4, 0, 2);
    page->setSpacing(4);
    auto* views = new QHBoxLayout;
    auto viewButton = [this, views](const char* name, const char* caption) {
        auto* b = new QToolButton(TabSheet2);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(ui(caption));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        views->addWidget(b);
        return b;
    };
    ViewTreeButton = viewButton("ViewTreeButton", "Дерево");
    ViewTableButton = viewButton("ViewTableButton", "Таблица");
    ViewTreeButton->setChecked(true);
    views->addStretch(1);
    page->addLayout(views);
    TreeView2 = new TreeView("TreeView2", project.alternatives, TabSheet2);
    TreeView2->setMinimumHeight(120);
    TreeView2->IsMarked = [this](const Node* node) {
        return valuesToFill.count(node) && valueNodeValue(node->text()).empty();
    };
    page->addWidget(TreeView2, 1);
    AlternativesTable1 = new AlternativesTable(*this, TabSheet2);
    AlternativesTable1->model()->IsToFill = TreeView2->IsMarked;
    AlternativesTable1->hide();
    page->addWidget(AlternativesTable1, 1);

    auto* groups = new QHBoxLayout;
    page->addLayout(groups);
    GroupBox4 = new GroupBox("GroupBox4", ui(" Редактирование списка альтернатив "), TabSheet2);
    {
        auto* h = new QHBoxLayout(GroupBox4);
        h->setContentsMargins(8, 6, 8, 8);
        Label5 = makeLabel("Label5", "Имя:", GroupBox4);
        Edit4 = new Edit("Edit4", GroupBox4);
        Edit4->setFont(fixedFont());
        Button7 = new Button("Button7", ui("Добавить"), GroupBox4);
        Button8 = new Button("Button8", ui("Удалить"), GroupBox4);
        h->addWidget(Label5);
        h->addWidget(Edit4, 1);
        h->addWidget(Button7);
        h->addWidget(Button8);
    }
    groups->addWidget(GroupBox4, 1);
    GroupBox5 = new GroupBox("GroupBox5", ui(" Выбор значения критрия "), TabSheet2);
    {
        auto* h = new QHBoxLayout(GroupBox5);
        h->setContentsMargins(8, 6, 8, 8);
        h->setSpacing(0);
        Edit5 = new Edit("Edit5", GroupBox5);
        Edit5->setFont(fixedFont());
        Edit5->SetMaxLength(45);
        Edit5->setReadOnly(true);
        Edit5->setFixedWidth(Edit5->fontMetrics().horizontalAdvance(QString(45, QLatin1Char('W'))) + 10);
        UpDown1 = new UpDown("UpDown1", GroupBox5);
        UpDown1->setFixedSize(16, Edit5->sizeHint().height());
        UpDown1->setEnabled(false);
        h->addWidget(Edit5);
        h->addWidget(UpDown1);
    }
    groups->addWidget(GroupBox5);

    auto* reconcile = new QHBoxLayout;
    Button13 = new Button("Button13", ui("Согласовать со списком критериев"), TabSheet2);
    reconcile->addWidget(Button13);
    reconcile->addStretch(1);
    page->addLayout(reconcile);

    StatusBar2 = new StatusBar("StatusBar2", TabSheet2);
    outer->addWidget(StatusBar2);
}

void TForm1::buildCalculationPage() {
    QVBoxLayout* outer = nullptr;
    QVBoxLayout* page = scrolledPage(TabSheet3, outer);
    page->setContentsMargins(4, 4, 0, 4);
    page->setSpacing(6);

    GroupBox9 = new GroupBox("GroupBox9", ui(" Метод перевода шкал критериев в общую шкалу "), TabSheet3);
    {
        auto* v = new QVBoxLayout(GroupBox9);
        v->setContentsMargins(8, 6, 8, 8);
        v->setSpacing(2);
        Label8 = makeLabel("Label8", "При дальнейших расчётах использовать преобразование вида:", GroupBox9);
        RadioButton4 = new RadioButton("RadioButton4",
            ui("<Предпочтение> = (<Предпочтение>-<Минимальное среди встречающихся>)/"
               "(<Максимальное среди встречающихся>-<Минимальное среди встречающихся>)"),
            GroupBox9);
        RadioButton5 = new RadioButton("RadioButton5",
            ui("<Предпочтение> = <Предпочтение>/<Максимальное среди встречающихся>\")"), GroupBox9);
        RadioButton6 = new RadioButton("RadioButton6", ui("<Предпочтение> = <Предпочтение>/100"), GroupBox9);
        RadioButton4->setChecked(true);
        v->addWidget(Label8);
        v->addWidget(RadioButton4);
        v->addWidget(RadioButton5);
        v->addWidget(RadioButton6);
    }
    page->addWidget(GroupBox9);

    GroupBox6 = new GroupBox("GroupBox6", ui(" Первичный анализ "), TabSheet3);
    {
        auto* v = new QVBoxLayout(GroupBox6);
        v->setContentsMargins(8, 6, 8, 8);
        v->setSpacing(2);
        Button10 = new Button("Button10", ui("Выполнить первичный анализ"), GroupBox6);
        StaticText2 = new StaticText("StaticText2", GroupBox6);
        auto* row = new QHBoxLayout;
        row->addWidget(Button10);
        row->addWidget(StaticText2);
        row->addStretch(1);
        v->addLayout(row);
        Label6 = makeLabel("Label6", "При дальнейших расчётах рассматривать:", GroupBox6);
        RadioButton1 = new RadioButton("RadioButton1", ui("все альтернативы"), GroupBox6);
        RadioButton2 = new RadioButton("RadioButton2", ui("альтернативы входящие в множество Парето"), GroupBox6);
        RadioButton3 = new RadioButton("RadioButton3",
            ui("альтернативы входящие в множество Парето и средние альтернативы"), GroupBox6);
        RadioButton1->setChecked(true);
        v->addWidget(Label6);
        v->addWidget(RadioButton1);
        v->addWidget(RadioButton2);
        v->addWidget(RadioButton3);
    }
    page->addWidget(GroupBox6);

    GroupBox7 = new GroupBox("GroupBox7", ui(" Метод Гурвица "), TabSheet3);
    {
        auto* v = new QVBoxLayout(GroupBox7);
        v->setContentsMargins(8, 6, 8, 8);
        v->setSpacing(4);
        CheckBox1 = new CheckBox("CheckBox1", ui("Учитывать данные о важности критериев"), GroupBox7);
        Label7 = makeLabel("Label7", "Критерий Гурвица (от 0 до 1):", GroupBox7);
        Edit6 = new Edit("Edit6", GroupBox7);
        Edit6->setFixedWidth(121);
        Button11 = new Button("Button11", ui("Выполнить расчёт методом Гурвица"), GroupBox7);
        StaticText3 = new StaticText("StaticText3", GroupBox7);
        v->addWidget(CheckBox1);
        auto* coefficient = new QHBoxLayout;
        coefficient->addWidget(Label7);
        coefficient->addWidget(Edit6);
        coefficient->addStretch(1);
        v->addLayout(coefficient);
        auto* run = new QHBoxLayout;
        run->addWidget(Button11);
        run->addWidget(StaticText3);
        run->addStretch(1);
        v->addLayout(run);
    }
    page->addWidget(GroupBox7);

    GroupBox8 = new GroupBox("GroupBox8", ui(" Метод лингвистических векторных оценок "), TabSheet3);
    {
        auto* h = new QHBoxLayout(GroupBox8);
        h->setContentsMargins(8, 6, 8, 8);
        Button12 = new Button("Button12", ui("Выполнить расчёт методом лингвистических векторных оценок"), GroupBox8);
        StaticText4 = new StaticText("StaticText4", GroupBox8);
        h->addWidget(Button12);
        h->addWidget(StaticText4);
        h->addStretch(1);
    }
    page->addWidget(GroupBox8);

    auto* analysis = new QHBoxLayout;
    Button14 = new Button("Button14", ui("Анализ устойчивости решения…"), TabSheet3);
    analysis->addWidget(Button14);
    analysis->addStretch(1);
    page->addLayout(analysis);
    page->addStretch(1);

    auto* report = new QHBoxLayout;
    Button9 = new Button("Button9",
        ui("Сохранить список критериев, список альтернатив и отчёт о всех выполненых операциях в текстовый файл"),
        TabSheet3);
    StaticText1 = new StaticText("StaticText1", TabSheet3);
    report->addWidget(Button9);
    report->addWidget(StaticText1);
    DecisionReportButton = new Button("DecisionReportButton", ui("Отчёт о решении…"), TabSheet3);
    report->addWidget(DecisionReportButton);
    report->addStretch(1);
    page->addLayout(report);
}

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
    SaveDialog1->OnAccept = [this](const QString& name) { return mayReplace(name, criteriaFile); };
    SaveDialog1->OnConfirm = [this] { SaveDMP(); };
    OpenDialog2->OnConfirm = [this] { OpenDMA(); };
    SaveDialog2->OnAccept = [this](const QString& name) { return mayReplace(name, alternativesFile); };
    SaveDialog2->OnConfirm = [this] { SaveDMA(); };
    PageControl1->OnChange = [this] { PageControl1Change(); };
}

// ---- services ------------------------------------------------------------------------------

const std::string& TForm1::unsavedDataMark() {
    static const std::string mark = "Имеются несохранённые данные"_cp;
    return mark;
}

void TForm1::MarkUnsaved(StatusBar* bar) { bar->SetPanelText(1, unsavedDataMark()); }

void TForm1::SetContextLine(StatusBar* bar, std::string_view text) { bar->SetPanelText(0, text); }

void TForm1::ClearCompletionMarks() {
    StaticText1->SetText("");
    StaticText2->SetText("");
    StaticText3->SetText("");
    StaticText4->SetText("");
}

// ---- menu -------------------------------------------------------------------------------------

void TForm1::N8Click() { close(); }

void TForm1::N10Click() {
    THelpBox box(this);
    box.exec();
}

void TForm1::N12Click() {
    TAboutBox box(this);
    box.exec();
}

}  // namespace qv
