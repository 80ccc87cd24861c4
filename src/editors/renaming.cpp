// Renaming criteria, nominal values and alternatives in place (F2 or the
// trees' context menus).
//
// Only the name changes: importance, function, preference and value parts
// stay in their columns. The alternatives list follows a renamed criterion
// or nominal value, so that its value rows keep finding what they named.
// A rename, with everything that follows it, is one step of the history.
// A name still being typed is finished before any command that works on the
// lists (FinishTyping), so that it is neither lost nor applied behind the
// command's back.
#include <QAction>
#include <QMenu>

#include <unordered_map>

#include "app/form1.h"
#include "editors/alternatives_table_view.h"
#include "editors/editing.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/boxes.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// The name part of a node text: the whole text while it is just the name as
// typed, else its first 45 columns without the blanks that fill them.
std::string namePart(const std::string& text) {
    if (text.size() <= layout::kNameWidth) return text;
    std::string name = leftChars(text, layout::kNameWidth);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The node text with its name replaced and every other column kept.
std::string withName(const std::string& text, const std::string& name) {
    if (text.size() <= layout::kNameWidth) return name;
    return padRight(name, layout::kNameWidth) + text.substr(layout::kNameWidth);
}

std::string first45(std::string_view text) { return leftChars(text, layout::kNameWidth); }

// The rows of the alternatives list that the criterion lookup resolves to a
// given node of the criteria list (computed before the list changes).
std::vector<Node*> rowsFinding(const Project& project, const Node* target) {
    std::unordered_map<std::string, const Node*> firstByKey;
    const Tree& criteria = project.criteria;
    for (const Node* n = criteria.first(); n; n = criteria.next(n)) firstByKey.emplace(first45(n->text()), n);
    std::vector<Node*> rows;
    const Tree& list = project.alternatives;
    for (std::size_t a = 0; a < list.rootCount(); ++a) {
        const Node* alternative = list.root(a);
        for (std::size_t k = 0; k < alternative->childCount(); ++k) {
            Node* row = alternative->child(k);
            const auto found = firstByKey.find(valueNodeCriterionKey(row->text()));
            if (found != firstByKey.end() && found->second == target) rows.push_back(row);
        }
    }
    return rows;
}

// A value row with its criterion columns naming `criterionText` instead.
std::string rowForCriterion(const std::string& row, const std::string& criterionText) {
    const std::string rest = row.size() > layout::kValueNodeBase ? row.substr(layout::kValueNodeBase) : "";
    std::string head = newValueNode(criterionText);
    if (!rest.empty()) head = padRight(head, layout::kValueNodeBase);
    return head + rest;
}

// The nominal value a row's value resolves to: the first of the criterion's
// values whose trimmed name equals the trimmed value.
const Node* resolvedValue(const Node* criterion, const std::string& row) {
    const std::string value = trim(valueNodeValue(row));
    if (value.empty()) return nullptr;
    for (std::size_t k = 0; k < criterion->childCount(); ++k)
        if (trim(first45(criterion->child(k)->text())) == value) return criterion->child(k);
    return nullptr;
}

}  // namespace

void TForm1::wireRenaming() {
    TreeView1->NameOf = [](const Node* node) -> std::optional<std::string> {
        if (node->level() > 1) return std::nullopt;
        return namePart(node->text());
    };
    TreeView1->NameLimit = [](const Node*) { return static_cast<int>(layout::kNameWidth); };
    TreeView2->NameOf = [](const Node* node) -> std::optional<std::string> {
        if (node->parent()) return std::nullopt;  // value rows are chosen, not named
        return node->text();
    };
    TreeView2->NameLimit = [](const Node*) { return 0; };
    TreeView1->OnRename = [this](Node* node, std::string name) { RenameNode(project.criteria, node, name); };
    TreeView2->OnRename = [this](Node* node, std::string name) { RenameNode(project.alternatives, node, name); };

    auto contextMenu = [this](TreeView* view, const char* menuName, const char* actionName) {
        auto* menu = new QMenu(view);
        menu->setObjectName(QString::fromLatin1(menuName));
        QAction* rename = menu->addAction(QString::fromUtf8("Переименовать"));
        rename->setObjectName(QString::fromLatin1(actionName));
        rename->setShortcut(QKeySequence(Qt::Key_F2));
        QObject::connect(rename, &QAction::triggered, view, [this, view] { runGuarded([&] { RenameSelected(view); }); });
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, menu, rename](const QPoint& at) {
            // A right click selects the node under it first, as file managers do.
            const QModelIndex index = view->indexAt(at);
            if (index.isValid()) view->tree().select(view->nodeAt(index));
            Node* selected = view->tree().selected();
            rename->setEnabled(selected && view->NameOf && view->NameOf(selected));
            menu->popup(view->viewport()->mapToGlobal(at));
        });
        return std::pair{menu, rename};
    };
    std::tie(PopupMenu1, Rename1) = contextMenu(TreeView1, "PopupMenu1", "Rename1");
    std::tie(PopupMenu2, Rename2) = contextMenu(TreeView2, "PopupMenu2", "Rename2");
}

void TForm1::RenameSelected(TreeView* view) { view->EditSelectedName(); }

void TForm1::FinishTyping() {
    TreeView1->FinishRename();
    TreeView2->FinishRename();
    if (Edit5->hasFocus()) TakeTypedValue();
    AlternativesTable1->finishEditing();
}

void TForm1::RenameNode(Tree& list, Node* node, const std::string& typed) {
    const bool criteriaList = &list == &project.criteria;
    const int level = node->level();
    if (!criteriaList && level > 0) return;
    if (criteriaList && level > 1) return;
    std::string name = typed;
    if (criteriaList) name = leftChars(name, layout::kNameWidth);
    const bool isCriterion = criteriaList && level == 0;
    const bool isValue = criteriaList && level == 1;

    if (trim(name).empty()) {
        showMessage(isCriterion ? "Пустая строка не является допустимым именем критерия."_cp
                    : isValue   ? "Пустая строка не является допустимым именем значения критерия."_cp
                                : "Пустая строка не является допустимым именем альтернативы."_cp);
        return;
    }
    const std::string newText = criteriaList ? withName(node->text(), name) : name;
    if (newText == node->text()) return;

    if (isCriterion) {
        // The value rows find their criterion by its first 45 columns among
        // criteria and nominal values alike: the new name must be unique there.
        const std::string key = padRight(name, layout::kNameWidth);
        for (const Node* n = list.first(); n; n = list.next(n)) {
            if (n == node || padRight(first45(n->text()), layout::kNameWidth) != key) continue;
            showMessage("Такое имя уже есть в списке критериев.\nКритерий переименован не будет.\nИмя: "_cp + name);
            return;
        }
    }
    if (isValue) {
        const Node* criterion = node->parent();
        const std::string trimmed = trim(name);
        for (std::size_t k = 0; k < criterion->childCount(); ++k) {
            const Node* other = criterion->child(k);
            if (other == node || trim(first45(other->text())) != trimmed) continue;
            showMessage("Имена значений одного критерия должны быть различны.\nЗначение переименовано не будет.\nЗначение: "_cp +
                        name);
            return;
        }
    }

    if (!criteriaList) {
        // Two alternatives of one name make the results hard to read: the
        // user may still want it (for a while, say), so it is only asked.
        const std::string trimmed = trim(name);
        for (std::size_t k = 0; k < list.rootCount(); ++k) {
            const Node* other = list.root(k);
            if (other == node || trim(other->text()) != trimmed) continue;
            if (!askQuestion(applicationTitle(), "Альтернатива «"_cp + name + "» уже есть. Переименовать всё равно?"_cp))
                return;
            break;
        }
    }

    const auto step = editing::command(*this);
    bool rowsChanged = false;
    if (isCriterion) {
        const std::vector<Node*> rows = rowsFinding(project, node);
        list.setText(node, newText);
        for (Node* row : rows) rowsChanged |= editing::write(project.alternatives, row, rowForCriterion(row->text(), newText));
    } else if (isValue) {
        const Node* criterion = node->parent();
        std::vector<Node*> rows;
        for (Node* row : rowsFinding(project, criterion))
            if (resolvedValue(criterion, row->text()) == node) rows.push_back(row);
        list.setText(node, newText);
        const std::string value = padRight(first45(newText), layout::kNameWidth);
        for (Node* row : rows) rowsChanged |= editing::write(project.alternatives, row, withValue(row->text(), value));
    } else {
        list.setText(node, newText);
    }
    if (criteriaList) CriteriaChanged();
    if (!criteriaList || rowsChanged) AlternativesChanged();
}

}  // namespace qv
