// "Согласовать со списком критериев": brings every alternative into line
// with the criteria list as it is now. A criterion added after the
// alternatives were made gets an empty row in each of them, the rows of a
// deleted criterion go (after one question), and the rows follow the order
// of the criteria, each keeping its value. The whole is one step of the
// history.
#include <unordered_map>
#include <unordered_set>

#include "app/form1.h"
#include "editors/alternatives_table_view.h"
#include "editors/editing.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/boxes.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

struct Plan {
    Node* alternative = nullptr;
    std::vector<Tree::Arranged> rows;
    bool adds = false;
};

// What every alternative needs; the names of the criteria of rows that go
// (each once, in the order met).
std::vector<Plan> planReconcile(const Project& project, std::vector<std::string>& goneNames) {
    const Tree& criteria = project.criteria;
    // A row belongs to the first criterion whose first 45 columns it names.
    std::unordered_map<std::string, std::size_t> owner;
    for (std::size_t i = 0; i < criteria.rootCount(); ++i)
        owner.emplace(leftChars(criteria.root(i)->text(), layout::kNameWidth), i);

    std::vector<Plan> plans;
    std::unordered_set<std::string> named;
    const Tree& list = project.alternatives;
    for (std::size_t a = 0; a < list.rootCount(); ++a) {
        Node* alternative = list.root(a);
        std::vector<Node*> assigned(criteria.rootCount(), nullptr);
        bool goes = false;
        for (std::size_t k = 0; k < alternative->childCount(); ++k) {
            Node* row = alternative->child(k);
            const std::string key = valueNodeCriterionKey(row->text());
            const auto found = owner.find(key);
            if (found != owner.end() && !assigned[found->second]) {
                assigned[found->second] = row;
                continue;
            }
            goes = true;
            const std::string name = trim(key);
            if (named.insert(name).second) goneNames.push_back(name);
        }
        Plan plan;
        plan.alternative = alternative;
        bool inPlace = !goes && alternative->childCount() == criteria.rootCount();
        for (std::size_t i = 0; i < criteria.rootCount(); ++i) {
            if (assigned[i]) {
                plan.rows.push_back({assigned[i], {}});
                if (assigned[i]->index() != i) inPlace = false;
            } else {
                plan.rows.push_back({nullptr, newValueNode(criteria.root(i)->text())});
                plan.adds = true;
                inPlace = false;
            }
        }
        if (!inPlace) plans.push_back(std::move(plan));
    }
    return plans;
}

}  // namespace

std::size_t TForm1::AlternativesOutOfLine() const {
    std::vector<std::string> goneNames;
    return planReconcile(project, goneNames).size();
}

bool TForm1::ReconcileAlternatives(std::vector<Node*>& added) {
    std::vector<std::string> goneNames;
    std::vector<Plan> plans = planReconcile(project, goneNames);
    if (plans.empty()) {
        SetContextLine(StatusBar2,
                       "Редактирование списка альтернатив: Значения альтернатив уже согласованы со списком критериев"_cp);
        return false;
    }
    if (!goneNames.empty()) {
        std::string question = "Критериев, значения которых указаны у альтернатив, нет в списке критериев:"_cp;
        for (const std::string& name : goneNames) question += "\n" + name;
        question += "\n\nУдалить эти значения у всех альтернатив?"_cp;
        if (!askQuestion(applicationTitle(), question)) return false;
    }

    const auto step = editing::command(*this);
    Tree& list = project.alternatives;
    list.beginBulk();
    for (Plan& plan : plans) {
        std::vector<bool> isNew;
        for (const auto& row : plan.rows) isNew.push_back(row.existing == nullptr);
        const std::vector<Node*> rows = list.rearrangeChildren(plan.alternative, std::move(plan.rows));
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (isNew[k]) added.push_back(rows[k]);
    }
    list.endBulk();
    AlternativesChanged();
    return true;
}

void TForm1::Button13Click() {
    std::vector<Node*> added;
    if (!ReconcileAlternatives(added) || added.empty()) return;
    project.alternatives.select(added.front());
    TreeView2->MakeVisible(added.front());
}

void TForm1::ShowValuesToFill(const std::vector<Node*>& added) {
    PageControl1->SetActivePage(TabSheet2);
    valuesToFill.clear();
    valuesToFill.insert(added.begin(), added.end());
    project.alternatives.select(added.front());
    TreeView2->MakeVisible(added.front());
    TreeView2->viewport()->update();
    const std::string count = "Не заполнено значений: "_cp + intToStr(static_cast<long long>(added.size()));
    SetContextLine(StatusBar2, count);
    if (AlternativesTable1->isVisibleTo(TabSheet2)) {
        AlternativesTable1->focusCell(added.front());
        AlternativesTable1->grid()->viewport()->update();
    }
}

}  // namespace qv
