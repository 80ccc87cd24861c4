// The main window with a small project of two criteria (Цвет: nominal
// values; Цена: a function) and three alternatives, on the calculation page:
// the methods and the decision report are tried on it.
#pragma once

#include <QApplication>

#include <utility>
#include <vector>

#include "gui_fixture.h"
#include "model/layout.h"
#include "model/valuenode.h"

namespace qvtest {

class ColourPriceTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Common scale under (П - Мин)/(Макс - Мин): Первая (0,4; 1),
        // Вторая (1; 1), Третья (0; 0). Sums 1,4; 2; 0; the Pareto set
        // {Первая, Вторая}; Вторая optimal on every criterion. Hurwicz at
        // 0,3: 0,82; 1; 0.
        qv::Tree& criteria = form->project.criteria;
        qv::Node* colour = criteria.addRoot(qv::withImportance(cp("Цвет"), "50"));
        criteria.addChild(colour, qv::withPreference(cp("Красный"), "100"));
        criteria.addChild(colour, qv::withPreference(cp("Синий"), "40"));
        criteria.addChild(colour, qv::withPreference(cp("Белый"), "0"));
        criteria.addRoot(qv::withFunction(qv::withImportance(cp("Цена"), "100"), "x"));
        addAlternative("Первая", "Синий", "95");
        addAlternative("Вторая", "Красный", "95");
        addAlternative("Третья", "Белый", "10");
        form->PageControl1->SetActivePage(form->TabSheet3);
        QApplication::processEvents();
    }

    void addAlternative(const char* name, const char* colour, const char* price) {
        qv::Tree& alternatives = form->project.alternatives;
        qv::Node* a = alternatives.addRoot(cp(name));
        const qv::Tree& criteria = form->project.criteria;
        alternatives.addChild(a, qv::withValue(qv::newValueNode(criteria.root(0)->text()),
                                               qv::padRight(cp(colour), qv::layout::kNameWidth)));
        alternatives.addChild(a, qv::withValue(qv::newValueNode(criteria.root(1)->text()), price));
    }

    // Clicks a button and answers the modal window it opens (by default it
    // is closed), as the user would; returns what the modal windows showed.
    std::vector<SeenModal> clickAndClose(QAbstractButton* button, Answer answer = cancelDialog()) {
        ModalScript script;
        script.then(std::move(answer));
        script.run([&] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_TRUE(script.complete());
        return script.seen();
    }
};

}  // namespace qvtest
