// Spreadsheet files at 10,000 alternatives x 40 criteria through the real
// windows: the time until the import preview is shown (reading the file and
// planning every row), the time of the import after "Импортировать", and the
// export of the list, for XLSX and CSV (Qt's offscreen platform where there
// is no display).
#include "gui_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/form1.h"
#include "app/import/import_preview.h"
#include "files/listfile.h"
#include "files/sheet_write.h"
#include "generated_project.h"
#include "platform/filedialogs.h"

int main(int argc, char** argv) {
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qv::setDecimalSeparator(',');
    qv::Application windows;
    qv::TForm1* form = windows.Form1();
    form->show();
    qvbench::settle(form);

    // The generated project stays outside the form, as the source of the files and the reference
    // for the result. The form gets only its criteria, each root with its direct children, so the
    // alternatives have to come from the import.
    qv::Project made;
    bench::generate(made, 10000);
    for (std::size_t i = 0; i < made.criteria.rootCount(); ++i) {
        const qv::Node* c = made.criteria.root(i);
        qv::Node* copy = form->project.criteria.addRoot(c->text());
        for (std::size_t k = 0; k < c->childCount(); ++k) form->project.criteria.addChild(copy, c->child(k)->text());
    }
    const std::string expected = qv::formatListFile(made.alternatives);
    QTemporaryDir dir;
    for (const char* ext : {"xlsx", "csv"}) {
        const QString path = dir.filePath(QStringLiteral("alternatives.") + QString::fromLatin1(ext));
        QElapsedTimer clock;
        clock.start();
        const qv::ExportTable table = qv::alternativesTable(made);
        const bool written = std::string(ext) == "csv" ? qv::writeAlternativesCsv(qv::fileSystemPath(path), table)
                                                       : qv::writeAlternativesXlsx(qv::fileSystemPath(path), table);
        const double exportMs = clock.nsecsElapsed() / 1e6;

        // Doubles as the flag that the preview is still to be handled, and is printed as -1 if it
        // never appeared.
        double previewMs = -1;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // The object name is checked before the static_cast below relies on it. Once previewMs
            // is set, later ticks return here, so ImportButton is clicked once per file.
            if (!modal || modal->objectName() != QLatin1String("ImportPreview") || !modal->isVisible() || previewMs >= 0)
                return;
            auto* preview = static_cast<qv::ImportPreview*>(modal);
            qvbench::settle(preview);
            previewMs = clock.nsecsElapsed() / 1e6;
            // Replacing matters on the CSV pass, when the form already holds the alternatives from
            // the XLSX pass: added to those, the list could not equal the expected one.
            preview->ReplaceButton->setChecked(true);
            // Restarted so that the import time begins at the click and leaves out reading the
            // file and showing the preview.
            clock.restart();
            preview->ImportButton->click();
        });
        clock.restart();
        poll.start();
        // Control comes back only after the preview has closed; the timer's lambda presses its
        // button in the meantime.
        const bool imported = form->ImportAlternativesFrom(path);
        poll.stop();
        qvbench::settle(form);
        const double importMs = clock.nsecsElapsed() / 1e6;
        // Compared as list file text after the clock was read, so the check adds nothing to the
        // import time.
        const bool same = qv::formatListFile(form->project.alternatives) == expected;
        std::printf("%-4s 10,000 x 40: export %.0f ms, preview shown %.0f ms, import %.0f ms (%s)\n", ext, exportMs,
                    previewMs, importMs, written && imported && same ? "the same list" : "FAILED");
    }
    return 0;
}
