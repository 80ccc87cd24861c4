// Room platform/document: paged documents. A document is plain data
// (headings, paragraphs, tables, charts); this module lays it out on A4 and
// previews, prints and writes it as PDF and OpenDocument, with page numbers.
// It uses Qt's text layout and the chart module, and knows nothing of what
// a document says: reports fill a PagedDocument and hand it over.
//
// Tables continue over pages under their repeated header row and wrap their
// texts between words; their columns are widened to their widest word, so
// that no word and no number is broken. A heading (or a caption in bold)
// never ends a page: it moves to the next one with what follows it. A chart
// is never split over two pages.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/chart.h"

class QPagedPaintDevice;
class QTextDocument;

namespace qv {

class MethodHost;

// Pages are A4 portrait, laid out at 96 dots to the inch so that charts
// keep the sizes they have in a window, with margins of 2 cm.
constexpr int kDocumentResolution = 96;

// The content of a paged document, in the order it reads.
struct PagedDocument {
    struct Heading {
        QString text;
        int level = 1;  // 0: the document's title; 1: a section; 2: a part of one
    };
    struct Paragraph {
        QString text;
        // A caption in bold opens what follows it (a band of a table) and
        // stays on its page.
        bool strong = false;
    };
    struct Table {
        QStringList headers;
        // The columns' shares of the text width, in per cent, as asked;
        // each is widened to its widest word where the others have room.
        std::vector<double> widths;
        std::vector<QStringList> rows;  // a text per header; QChar::LineSeparator breaks a line
        std::vector<char> strong;       // per row: printed in bold
    };
    struct Figure {
        Chart chart;
        QSizeF size;  // in document pixels (see kDocumentResolution)
    };
    using Block = std::variant<Heading, Paragraph, Table, Figure>;

    // The text width of a page, in document pixels: the room of a figure
    // and of a table.
    static double textWidth();
    // The size a chart gets unless it asks for another.
    static QSizeF chartSize() { return {600.0, 360.0}; }

    QString title;  // the file's title (metadata)
    std::vector<Block> blocks;
    // Phrases that print keeps on one line: a line never ends at their
    // " - " nor after a "/" anywhere (the file to edit keeps the text as is).
    QStringList keptTogether;

    void heading(QString text, int level = 1) { blocks.emplace_back(Heading{std::move(text), level}); }
    void paragraph(QString text, bool strong = false) { blocks.emplace_back(Paragraph{std::move(text), strong}); }
    // A new table; fill its rows through the reference returned (valid
    // until the next block is added).
    Table& table(QStringList headers, std::vector<double> widths) {
        blocks.emplace_back(Table{std::move(headers), std::move(widths), {}, {}});
        return std::get<Table>(blocks.back());
    }
    static void addRow(Table& table, QStringList cells, bool strong = false) {
        table.rows.push_back(std::move(cells));
        table.strong.push_back(strong ? 1 : 0);
    }
    void figure(Chart chart, QSizeF size = chartSize()) { blocks.emplace_back(Figure{std::move(chart), size}); }
};

// The share of the text width (per cent) a table's column needs so that no
// word and no number of its header and its `rows` cells is broken; for a
// content that plans its tables by it (how many columns fit beside others).
double columnNeed(const QString& header, int rows, const std::function<QString(int row)>& cellAt);

// How the charts go into a laid-out document: as drawings painted by the
// chart module on whatever device prints the document (PDF, printer,
// preview), or as pictures, for a file format that keeps no drawings
// (OpenDocument).
enum class ChartForm { Drawing, Picture };

// The document laid out in pages. `host` (may be null) sees the progress
// over the tables' rows and is asked to process pending events meanwhile.
// Laid out with pictures, it keeps its content for documentOdtBytes.
std::unique_ptr<QTextDocument> layOutDocument(PagedDocument content, ChartForm charts, MethodHost* host = nullptr);

// Draws every page of a laid-out document onto `device`; `pageDone(done,
// total)` runs after each page and returns whether to go on. False when the
// device cannot be painted on or `pageDone` stopped.
bool printDocument(const QTextDocument& document, QPagedPaintDevice& device,
                   const std::function<bool(int done, int total)>& pageDone = {});

// The bytes of the files; empty when they cannot be made (or `pageDone` stopped).
QByteArray documentPdfBytes(const QTextDocument& document,
                            const std::function<bool(int done, int total)>& pageDone = {});
// The OpenDocument file of a document laid out with pictures is written from
// its content (odtFileBytes); of any other, by Qt's own writer.
// `rowsDone(done, total)` runs after each table row written and returns
// whether to go on.
QByteArray documentOdtBytes(const QTextDocument& document,
                            const std::function<bool(int done, int total)>& rowsDone = {});
// The same file straight from the content, with nothing laid out.
QByteArray documentOdtBytes(PagedDocument content, const std::function<bool(int done, int total)>& rowsDone = {});

// The OpenDocument text file of a document, written from its content: the
// same headings, paragraphs, tables (header rows repeated on every page a
// table runs over, rows kept whole, the columns at the tables' widths, which
// here are final and add up to 100) and charts as pictures at print
// resolution, on A4 pages with the page numbers in the footer. Empty when it
// cannot be made, or when `rowsDone(done, total)`, run after each table row,
// returns false.
QByteArray odtFileBytes(const PagedDocument& content, const std::function<bool(int done, int total)>& rowsDone = {});

}  // namespace qv
