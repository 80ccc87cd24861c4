// The OpenDocument file of a paged document with long tables: 50,000 rows
// of 8 columns (plain texts, numbers, a bold row in ten, a line break in a
// few cells), and the same with a chart; the median of a few runs, the
// file's size and the memory the process peaked at. With a file name as
// its argument it leaves the file of the plain table there (to open it in
// an office suite); a second argument gives another number of rows.
#include "gui_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/chart.h"
#include "platform/document.h"

namespace {

qv::PagedDocument longDocument(int rows, bool withChart) {
    qv::PagedDocument d;
    d.title = QStringLiteral("Отчёт о решении");
    d.heading(QStringLiteral("Отчёт о решении"), 0);
    d.heading(QStringLiteral("Альтернативы"));
    QStringList headers;
    for (int c = 0; c < 8; ++c) headers << QStringLiteral("Критерий %1").arg(c + 1);
    qv::PagedDocument::Table& t = d.table(headers, {16, 12, 12, 12, 12, 12, 12, 12});
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        cells << QStringLiteral("Альтернатива номер %1").arg(r + 1);
        for (int c = 1; c < 8; ++c) cells << QString::number((r * 7 + c * 13) % 1000 / 10.0, 'g', 6);
        if (r % 97 == 0) cells[0] += QChar::LineSeparator + QStringLiteral("вторая строка");
        qv::PagedDocument::addRow(t, std::move(cells), r % 10 == 0);
    }
    if (withChart) {
        qv::Chart chart;
        chart.title = QStringLiteral("Оценки");
        for (int i = 0; i < 20; ++i) chart.lines.push_back({{{0.0, i / 20.0}, {1.0, 1.0 - i / 20.0}}, i});
        d.figure(chart);
    }
    return d;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50000;
    for (const bool chart : {false, true}) {
        const qv::PagedDocument d = longDocument(rows, chart);
        std::vector<double> times;
        qsizetype size = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer clock;
            clock.start();
            const QByteArray bytes = qv::odtFileBytes(d);
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
            size = bytes.size();
            if (argc > 1 && !chart && run == 0) {
                QFile file(QString::fromLocal8Bit(argv[1]));
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                    std::fprintf(stderr, "cannot write %s\n", argv[1]);
                    return 1;
                }
            }
            if (bytes.isEmpty()) {
                std::fprintf(stderr, "no file\n");
                return 1;
            }
        }
        std::printf("odt, %d rows x 8 columns%s: %.3f s (median of 5), %.1f MB file, peak %.0f MB\n", rows,
                    chart ? " and a chart" : "", qvbench::median(times), static_cast<double>(size) / 1e6,
                    peakMegabytes());
    }
    return 0;
}
