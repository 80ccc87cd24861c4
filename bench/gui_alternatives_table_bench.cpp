// The alternatives table on 10,000 alternatives x 40 criteria, on the real
// window: showing it, moving through 1,000 cells, pasting 1,000 x 40 values.
#include "gui_bench.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/form1.h"
#include "editors/alternatives_table_model.h"
#include "editors/alternatives_table_view.h"
#include "generated_project.h"
#include "platform/text_edge.h"

namespace {

using qvbench::median;
using qvbench::settle;

constexpr int kAlternatives = 10000;
constexpr int kPastedRows = 1000;

double ms(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

// Answers every question box that a paste asks with its first button
// (Yes: add the rows, paste the rest).
class AnswerYes {
public:
    AnswerYes() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// A block of `rows` x 40 values as a spreadsheet copies it: numbers with a
// point, nominal values in capitals, a thousands separator now and then.
QString block(int rows, std::mt19937& random) {
    QString text;
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < bench::kCriteria; ++i) {
            if (i > 0) text += QLatin1Char('\t');
            if (i % 2 == 0)
                text += QStringLiteral("ЗНАЧЕНИЕ %1").arg(random() % 5 + 1);
            else if (r % 10 == 0)
                text += QStringLiteral("1 %1,5").arg(100 + random() % 900);
            else
                text += QStringLiteral("%1.%2").arg(random() % 1000).arg(random() % 10);
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

void sendKey(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(to, &release);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    qv::Application application;
    qv::TForm1* form = application.Form1();
    form->resize(1024, 740);
    form->show();
    QElapsedTimer built;
    built.start();
    bench::generate(form->project, kAlternatives);
    const double buildMs = static_cast<double>(built.nsecsElapsed()) / 1e6;
    form->PageControl1->SetActivePage(form->TabSheet2);
    settle(form);
    qv::AlternativesTable* table = form->AlternativesTable1;
    QTableView* grid = table->grid();
    std::printf("Alternatives table, %d alternatives x %d criteria\n", kAlternatives, bench::kCriteria);
    std::printf("%-52s        %7.1f ms\n", "list built node by node (tree and table following)", buildMs);

    // Switching from the tree to the table, painted.
    std::vector<double> show;
    QElapsedTimer clock;
    for (int run = 0; run < 5; ++run) {
        form->ShowAlternativesAsTable(false);
        settle(form);
        clock.start();
        form->ShowAlternativesAsTable(true);
        settle(form);
        show.push_back(ms(clock));
    }
    std::printf("%-52s median %7.1f ms (worst %7.1f)\n", "show the table (switch, fit columns, paint)", median(show),
                *std::max_element(show.begin(), show.end()));

    // A new list of the same size read into the shown table (as opening a file does).
    {
        qv::Project other;
        bench::generate(other, kAlternatives);
        clock.start();
        form->project.alternatives.replaceWith(other.alternatives);
        settle(form);
        std::printf("%-52s        %7.1f ms\n", "a whole new list shown in the table", ms(clock));
    }

    // Moving from cell to cell with the keyboard, each move painted.
    grid->setFocus();
    grid->setCurrentIndex(table->model()->index(0, 1));
    std::vector<double> moves;
    clock.start();
    QElapsedTimer one;
    for (int k = 0; k < 1000; ++k) {
        one.start();
        sendKey(grid, k % 50 == 49 ? Qt::Key_PageDown : (k / 50) % 2 == 0 ? Qt::Key_Right : Qt::Key_Down);
        grid->viewport()->repaint();
        moves.push_back(ms(one));
    }
    const double allMoves = ms(clock);
    std::printf("%-52s total %7.1f ms, median %5.2f ms, worst %6.2f ms\n", "1,000 moves between cells (painted)", allMoves,
                median(moves), *std::max_element(moves.begin(), moves.end()));

    // Scrolling a page at a time through the whole list.
    clock.start();
    int pages = 0;
    while (grid->currentIndex().row() < kAlternatives - 1 && pages < 2000) {
        sendKey(grid, Qt::Key_PageDown);
        grid->viewport()->repaint();
        ++pages;
    }
    std::printf("%-52s total %7.1f ms for %d pages\n", "Page Down through the whole list (painted)", ms(clock), pages);

    // Pasting 1,000 rows x 40 values over existing alternatives, and the undo.
    std::mt19937 random(7);
    AnswerYes answers;
    std::vector<double> paste, undo;
    for (int run = 0; run < 3; ++run) {
        const QString text = block(kPastedRows, random);
        grid->setCurrentIndex(table->model()->index(run * 10, 1));
        settle(form);
        clock.start();
        table->pasteText(text);
        settle(form);
        paste.push_back(ms(clock));
        clock.restart();
        form->N14Click();
        settle(form);
        undo.push_back(ms(clock));
    }
    std::printf("%-52s median %7.1f ms (worst %7.1f); its undo %7.1f ms\n", "paste 1,000 x 40 over existing rows",
                median(paste), *std::max_element(paste.begin(), paste.end()), median(undo));

    // The same block below the last alternative: 1,000 alternatives added.
    {
        const QString text = block(kPastedRows, random);
        grid->setCurrentIndex(table->model()->index(kAlternatives, 1));
        settle(form);
        clock.start();
        table->pasteText(text);
        settle(form);
        const double added = ms(clock);
        clock.restart();
        form->N14Click();
        settle(form);
        std::printf("%-52s        %7.1f ms; its undo %7.1f ms\n", "paste 1,000 x 40 as new alternatives", added, ms(clock));
    }

    // Sorting the view by a number column and back to list order.
    clock.start();
    table->headerClicked(2);
    settle(form);
    const double sorted = ms(clock);
    clock.restart();
    table->headerClicked(2);
    table->headerClicked(2);
    settle(form);
    std::printf("%-52s        %7.1f ms; back to list order %7.1f ms\n", "sort by a number column", sorted, ms(clock));
    return 0;
}
