// The main window worked as a user works it: clicking nodes, tabbing into
// fields, typing, pressing buttons, arrows and track-bar keys. Every action
// runs with the modal boxes it opens answered and recorded, so that a box
// nobody expected fails the test instead of hanging it.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "model/layout.h"
#include "model/valuenode.h"

namespace qvtest {

class EditorsTest : public MainWindowTest {
protected:
    template <typename T>
    T* find(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    qv::Tree& criteria() const { return form->project.criteria; }
    qv::Tree& alternatives() const { return form->project.alternatives; }

    // ---- actions ------------------------------------------------------------------

    // Runs a user action; the first `boxes` modal boxes it opens are answered
    // with OK, any other one fails the test. Returns what the boxes showed.
    std::vector<SeenModal> act(const std::function<void()>& action, int boxes = 0) {
        ModalScript script;
        for (int i = 0; i < boxes; ++i) script.then(pressOk());
        script.run(action);
        std::string shown;
        for (const auto& s : script.seen()) shown += "[" + s.objectName.toStdString() + "] " + s.textUtf8() + "\n";
        EXPECT_TRUE(script.complete()) << "expected " << boxes << " box(es), saw:\n" << shown;
        return script.seen();
    }

    // The text of the first box shown (empty when none was).
    static std::string firstText(const std::vector<SeenModal>& seen) {
        return seen.empty() ? std::string() : seen.front().textUtf8();
    }

    void showPage(const char* tab) { form->PageControl1->SetActivePage(find<QWidget>(tab)); }

    // Clicks a node of a tree view (scrolling to it and opening its parent first).
    std::vector<SeenModal> clickNode(const char* treeName, qv::Node* node, int boxes = 0) {
        auto* view = find<qv::TreeView>(treeName);
        const QModelIndex index = view->indexOf(node);
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        return act(
            [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 4, rect.center().y())); },
            boxes);
    }

    // Moves the focus to a control the way the Tab key does.
    std::vector<SeenModal> tabTo(const char* name, int boxes = 0) {
        QWidget* w = find<QWidget>(name);
        if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
        return act([&] { w->setFocus(Qt::TabFocusReason); }, boxes);
    }

    // Focuses a field by mouse and types over its whole text.
    std::vector<SeenModal> typeOver(const char* name, const QString& text, int boxes = 0) {
        QWidget* w = find<QWidget>(name);
        if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
        return act(
            [&] {
                QTest::mouseClick(w, Qt::LeftButton);
                QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
                if (text.isEmpty())
                    QTest::keyClick(w, Qt::Key_Backspace);
                else
                    typeText(w, text);
            },
            boxes);
    }

    // Focuses a field by mouse and pastes a text over its whole text, in one change.
    std::vector<SeenModal> pasteOver(const char* name, const QString& text, int boxes = 0) {
        QWidget* w = find<QWidget>(name);
        if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
        QGuiApplication::clipboard()->setText(text);
        return act(
            [&] {
                QTest::mouseClick(w, Qt::LeftButton);
                QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            },
            boxes);
    }

    // Focuses a tree by a click beside its nodes, which selects nothing.
    std::vector<SeenModal> clickBesideNodes(const char* treeName) {
        auto* view = find<qv::TreeView>(treeName);
        return act([&] {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(4, view->viewport()->height() - 4));
        });
    }

    // Types at the end of the focused field's text, keystroke by keystroke.
    std::vector<SeenModal> typeMore(const char* name, const QString& text, int boxes = 0) {
        QWidget* w = find<QWidget>(name);
        if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
        return act(
            [&] {
                QTest::keyClick(w, Qt::Key_End);
                typeText(w, text);
            },
            boxes);
    }

    std::vector<SeenModal> press(const char* button, int boxes = 0) {
        auto* b = find<QPushButton>(button);
        return act([&] { QTest::mouseClick(b, Qt::LeftButton); }, boxes);
    }

    std::vector<SeenModal> key(const char* name, Qt::Key k, int boxes = 0) {
        QWidget* w = find<QWidget>(name);
        return act([&] { QTest::keyClick(w, k); }, boxes);
    }

    // Moves a track bar with the arrow keys from where it stands to `target`.
    void slideTo(const char* name, int target) {
        auto* bar = find<qv::TrackBar>(name);
        tabTo(name);
        while (bar->Position() < target) key(name, Qt::Key_Right);
        while (bar->Position() > target) key(name, Qt::Key_Left);
    }

    // The upper (next) or lower (previous) arrow of UpDown1.
    std::vector<SeenModal> arrow(bool upper, int boxes = 0) {
        auto* b = find<QToolButton>(upper ? "UpButton" : "DownButton");
        return act([&] { QTest::mouseClick(b, Qt::LeftButton); }, boxes);
    }

    // Opens the "Файл" menu with the mouse and chooses an item.
    void chooseFileMenu(QAction* item, const std::function<void(ModalScript&)>& answers) {
        QMenuBar* bar = form->MainMenu1;
        QMenu* menu = form->N1;
        ModalScript script;
        answers(script);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        script.run([&] { QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center()); });
        EXPECT_TRUE(script.complete());
    }

    // ---- reading the window ----------------------------------------------------------

    std::string fieldText(const char* name) const {
        if (auto* e = form->findChild<qv::Edit*>(QString::fromLatin1(name))) return utf8(e->Text());
        return utf8(find<qv::ComboBox>(name)->Text());
    }
    std::string contextLine(const char* bar) const { return utf8(find<qv::StatusBar>(bar)->PanelText(0)); }
    bool unsaved(const char* bar) const { return find<qv::StatusBar>(bar)->PanelText(1) == qv::TForm1::unsavedDataMark(); }
    void clearUnsaved(const char* bar) const { find<qv::StatusBar>(bar)->SetPanelText(1, ""); }
    // Whether the field's text can be read (drawn in a colour other than its background).
    bool textVisible(const char* name) const {
        const QPalette p = find<QWidget>(name)->palette();
        return p.color(QPalette::Text) != p.color(QPalette::Base);
    }

    // Sets all four completion marks, as a finished run and report would.
    void setCompletionMarks() const {
        form->StaticText1->SetText(cp(" Сохранён"));
        form->StaticText2->SetText(cp(" Выполнено"));
        form->StaticText3->SetText(cp(" Выполнено"));
        form->StaticText4->SetText(cp(" Выполнено"));
    }
    // How many of the four completion marks are set.
    int completionMarks() const {
        int n = 0;
        for (auto* s : {form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4})
            n += s->Text().empty() ? 0 : 1;
        return n;
    }

    // ---- lists given as a user's earlier work or an opened file -----------------------

    qv::Node* addCriterion(const char* name, const char* importance = nullptr, const char* function = nullptr) {
        std::string text = cp(name);
        if (importance) text = qv::withImportance(text, importance);
        if (function) text = qv::withFunction(text, cp(function));
        return criteria().addRoot(text);
    }
    qv::Node* addValue(qv::Node* criterion, const char* name, const char* preference = nullptr) {
        std::string text = cp(name);
        if (preference) text = qv::withPreference(text, preference);
        return criteria().addChild(criterion, text);
    }

    // An alternative with a value node per criterion, as "Добавить" makes it.
    qv::Node* addAlternative(const char* name) {
        qv::Node* a = alternatives().addRoot(cp(name));
        for (std::size_t i = 0; i < criteria().rootCount(); ++i)
            alternatives().addChild(a, qv::newValueNode(criteria().root(i)->text()));
        return a;
    }

    // Text of a node in UTF-8.
    static std::string text(const qv::Node* node) { return utf8(node->text()); }
    static std::string blanks(std::size_t n) { return std::string(n, ' '); }
    // A name filled up with blanks to 45 characters (UTF-8 in, UTF-8 out).
    static std::string padded(const std::string& name) {
        return utf8(qv::padRight(qv::toCp1251(name), qv::layout::kNameWidth));
    }
};

}  // namespace qvtest
