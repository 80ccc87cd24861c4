// The first page, criteria, preferences and importance: the criteria tree,
// the groups that edit it and the function plot beside the function field.
#include "app/form1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/function_plot.h"
#include "platform/fonts.h"
#include "platform/pages.h"

namespace qv {

namespace {

// Decodes the UTF-8 bytes of a literal into the UTF-16 text Qt shows, which keeps the Cyrillic
// captions readable whatever the system's code page. Labels do not pass through here: makeLabel
// takes the literal itself.
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Creates the page's widgets and stores them in the form's fields. It has to run before
// wireCriteriaEditor, which sets handlers through TreeView1, Edit1 and the first three buttons
// without testing the pointers.
void TForm1::buildCriteriaPage() {
    QVBoxLayout* outer = nullptr;
    // Two layouts come back: page for the row of tree and groups, and outer, set through the
    // argument and used at the end for the status bar.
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
    // Stretch 0 against the tree's 1: when the window grows by 200 pixels, the tree gets them and
    // this column keeps its preferred width.
    top->addLayout(right, 0);

    GroupBox1 = new GroupBox("GroupBox1", ui(" Редактирование списка критериев "), TabSheet1);
    {
        auto* g = new QGridLayout(GroupBox1);
        g->setContentsMargins(8, 6, 8, 8);
        g->setVerticalSpacing(4);
        Label1 = makeLabel("Label1", "Имя:", GroupBox1);
        Edit1 = new Edit("Edit1", GroupBox1);
        Edit1->setFont(fixedFont());
        // Button1Click and Button2Click pass the text on with no length check of their own, so the
        // limit on a typed name is set here.
        Edit1->SetMaxLength(45);
        Button1 = new Button("Button1", ui("Добавить как критерий"), GroupBox1);
        Button2 = new Button("Button2", ui("Добавить как значение критерия"), GroupBox1);
        Button3 = new Button("Button3", ui("Удалить запись"), GroupBox1);
        g->addWidget(Label1, 0, 0);
        g->addWidget(Edit1, 0, 1);
        // Row 1, column 0, one row high and two columns wide: the button runs under both the label
        // and the field.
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
        // Only a starting text: TreeView1Change calls ShowStoredNumbers to put in the number of
        // the selected node.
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
        // Takes the height left beside the plot, so the combo box and the note stay together at
        // the top.
        typed->addStretch(1);
        function->addLayout(typed, 1);
        function->addWidget(FunctionPlot1);
        // The nested layouts were made without a parent. Adding them here gives them to v and
        // makes GroupBox2 the parent of the widgets they hold, the plot's note included.
        v->addLayout(function);
        v->addWidget(Button4);
        v->addWidget(Button5);
        v->addWidget(Label3);
        auto* row = new QHBoxLayout;
        // Without the top alignment the field would be centred against a taller track bar.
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
        // The field is fixed at 41 pixels, so the track bar takes the rest of the row, less the
        // spacing.
        row->addWidget(TrackBar2, 1);
        v->addLayout(row);
    }
    right->addWidget(GroupBox3);
    // Absorbs spare height below the last group, so the three groups are not pulled apart in a
    // tall window.
    right->addStretch(1);

    StatusBar1 = new StatusBar("StatusBar1", TabSheet1);
    // Added to outer and not to page, so the context line is laid out apart from the row of tree
    // and groups.
    outer->addWidget(StatusBar1);
}

}  // namespace qv
