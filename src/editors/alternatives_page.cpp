// The second page, alternatives: the tree or the table of the alternatives,
// and the groups that edit them.
#include "app/form1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/alternatives_table_model.h"
#include "editors/alternatives_table_view.h"
#include "model/valuenode.h"
#include "platform/fonts.h"
#include "platform/pages.h"

namespace qv {

namespace {

// Builds the widgets of the alternatives page from top to bottom and, in deleteListViews, deletes
// the list views. The tree and the table are two views of the same alternatives and share one
// place on the page, with the tree shown first. The value field and its arrows start out locked,
// and the handlers of the alternatives editor unlock them when a value row is selected or loaded.
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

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
        // Auto-exclusive buttons of one parent act as a group: checking one view's button unchecks
        // the other's, and a click on the checked one leaves it checked.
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
    // A node is marked only while its value is still empty, so the mark goes once a value is
    // written, even if the node stays in valuesToFill.
    TreeView2->IsMarked = [this](const Node* node) {
        return valuesToFill.count(node) && valueNodeValue(node->text()).empty();
    };
    page->addWidget(TreeView2, 1);
    AlternativesTable1 = new AlternativesTable(*this, TabSheet2);
    // The tree's test has to be set before this line, which gives it to the table so that both
    // views mark the same values.
    AlternativesTable1->model()->IsToFill = TreeView2->IsMarked;
    AlternativesTable1->hide();
    // Both views have stretch 1, and a layout gives a hidden widget no room, so the one shown gets
    // all the space.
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
        // Read-only until setValueMode finds a criterion for the selected value; Edit5Exit checks
        // no number while this holds.
        Edit5->setReadOnly(true);
        // Wide enough for 45 of the letter W, the longest text the field accepts, plus 10 pixels.
        // The font must be set before this, as the width is measured with it.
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

// Deleting a child widget also takes it out of its parent, so Qt does not delete it a second time.
// The pointers are not reset, so nothing may use the views after this call.
void TForm1::deleteListViews() {
    delete TreeView1;
    delete TreeView2;
    delete AlternativesTable1;
}

}  // namespace qv
