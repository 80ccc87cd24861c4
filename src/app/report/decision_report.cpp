#include "app/report/decision_report.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextBlock>
#include <QTextLayout>
#include <QFontMetricsF>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/methodhost.h"
#include "analysis/methodtext.h"
#include "app/analysis/analysis_charts.h"
#include "app/analysis/analysis_texts.h"
#include "files/listfile.h"
#include "model/layout.h"
#include "platform/chart.h"
#include "platform/chart_export.h"
#include "platform/fonts.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

// Paints the charts of one document where the layout places them, on the
// device the document is drawn on: a PDF keeps them as drawings.
class ReportChartObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kType = QTextFormat::UserObject + 19;
    static constexpr int kIndex = QTextFormat::UserProperty + 1;

    ReportChartObject(std::vector<Chart> charts, std::vector<QSizeF> sizes, QObject* parent)
        : QObject(parent), charts_(std::move(charts)), sizes_(std::move(sizes)) {}

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const int index = format.intProperty(kIndex);
        if (index < 0 || static_cast<std::size_t>(index) >= sizes_.size()) return size();
        return sizes_[static_cast<std::size_t>(index)];
    }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override {
        const int index = format.intProperty(kIndex);
        if (index < 0 || static_cast<std::size_t>(index) >= charts_.size()) return;
        painter->save();
        paint(*painter, rect, charts_[static_cast<std::size_t>(index)]);
        painter->restore();
    }

    // Fits the text width of an A4 page inside the margins at 96 dots to the inch.
    static QSizeF size() { return {600.0, 360.0}; }

private:
    std::vector<Chart> charts_;
    std::vector<QSizeF> sizes_;
};

// The tables of a printed document, drawn row by row: every row is one
// object in a paragraph of its own, so the document's layout flows the rows
// over the pages as it flows lines. Qt's own tables lay out a few thousand
// cells a second, which made a report of a large project take minutes; a
// row here costs what a line of text costs. The header is drawn above a
// table's first row and again at the top of every page the table runs on
// to (see drawHeadersAtPageTops). Texts wrap within their cells, at word
// boundaries or, for a word wider than the cell, anywhere: nothing is cut.
class ReportTableObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kType = QTextFormat::UserObject + 20;
    static constexpr int kTable = QTextFormat::UserProperty + 2;
    static constexpr int kRow = QTextFormat::UserProperty + 3;
    static constexpr int kPart = QTextFormat::UserProperty + 4;
    static constexpr double kPadding = 2.0;

    struct Table {
        QStringList headers;
        std::vector<double> edges;  // the columns' left edges and the right edge of the last
        std::vector<QStringList> rows;
        std::vector<char> strong;
        std::vector<double> heights;  // of every row's text, without the padding
        double headerHeight = 0.0;
        // The text height one part of a row holds, plain and bold: whole
        // lines, as many as fit on a page below the header.
        double slices[2] = {0.0, 0.0};
    };

    // `pageRoom`: the height of a page's text area.
    ReportTableObject(QFont plain, QFont bold, QFont header, double pageRoom, QObject* parent)
        : QObject(parent), measure_(8, 8, QImage::Format_RGB32), pageRoom_(pageRoom) {
        // Measured and drawn at the resolution the document is laid out
        // and printed at, whatever the screen's is.
        const int dotsPerMeter = static_cast<int>(kReportResolution / 0.0254 + 0.5);
        measure_.setDotsPerMeterX(dotsPerMeter);
        measure_.setDotsPerMeterY(dotsPerMeter);
        fonts_[0] = QFont(plain, &measure_);
        fonts_[1] = QFont(bold, &measure_);
        fonts_[2] = QFont(header, &measure_);
        setObjectName(QStringLiteral("ReportTables"));
    }

    // A new table `width` wide; `widths` in per cent of it.
    int addTable(const QStringList& headers, const std::vector<double>& widths, double width) {
        Table t;
        t.headers = headers;
        double x = 0.0;
        t.edges.push_back(x);
        for (const double w : widths) {
            x += width * w / 100.0;
            t.edges.push_back(std::min(x, width));
        }
        t.headerHeight = std::ceil(textHeightOf(t, headers, 2) + 2 * kPadding);
        for (int font = 0; font < 2; ++font) {
            const double line = QFontMetricsF(fonts_[font], &measure_).height();
            const double room = pageRoom_ - t.headerHeight - 2 * kPadding - 4.0;
            t.slices[font] = std::max(1.0, std::floor(room / line)) * line;
        }
        tables_.push_back(std::move(t));
        return static_cast<int>(tables_.size()) - 1;
    }

    // Adds a row; returns the number of parts it is printed in (more than
    // one for a row taller than a page).
    int addRow(int table, QStringList cells, bool strong) {
        Table& t = tables_[static_cast<std::size_t>(table)];
        const int font = strong ? 1 : 0;
        t.heights.push_back(textHeightOf(t, cells, font));
        t.strong.push_back(strong ? 1 : 0);
        t.rows.push_back(std::move(cells));
        return partsOf(t, t.rows.size() - 1);
    }

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const Table* t = tableOf(format);
        const int row = format.intProperty(kRow);
        const int part = format.intProperty(kPart);
        if (!t || row < 0 || static_cast<std::size_t>(row) >= t->rows.size() || part < 0) return {1.0, 1.0};
        const double header = row == 0 && part == 0 ? t->headerHeight : 0.0;
        return {t->edges.back(), partHeight(*t, static_cast<std::size_t>(row), part) + header};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override {
        const Table* t = tableOf(format);
        const int row = format.intProperty(kRow);
        const int part = format.intProperty(kPart);
        if (!t || row < 0 || static_cast<std::size_t>(row) >= t->rows.size() || part < 0) return;
        const auto r = static_cast<std::size_t>(row);
        double top = rect.top();
        if (row == 0 && part == 0) {
            drawHeader(*painter, *t, QPointF(rect.left(), top));
            top += t->headerHeight;
        }
        const int font = t->strong[r] ? 1 : 0;
        const double from = part * t->slices[font];
        drawCells(*painter, *t, t->rows[r], font, QPointF(rect.left(), top), partHeight(*t, r, part), from,
                  from + t->slices[font]);
    }

    // Whether a row object's format is one that goes on from the object
    // before it in the same table (a row after the first, or a later part).
    static bool continues(const QTextFormat& format) {
        return format.intProperty(kRow) > 0 || format.intProperty(kPart) > 0;
    }

    // The table of a row object's format, or null.
    const Table* tableOf(const QTextFormat& format) const {
        if (format.objectType() != kType) return nullptr;
        const int index = format.intProperty(kTable);
        if (index < 0 || static_cast<std::size_t>(index) >= tables_.size()) return nullptr;
        return &tables_[static_cast<std::size_t>(index)];
    }

    void drawHeader(QPainter& painter, const Table& t, QPointF topLeft) const {
        painter.fillRect(QRectF(topLeft, QSizeF(t.edges.back(), t.headerHeight)), QColor(0xe8, 0xe8, 0xe8));
        drawCells(painter, t, t.headers, 2, topLeft, t.headerHeight, 0.0, std::numeric_limits<double>::infinity());
    }

private:
    static int partsOf(const Table& t, std::size_t r) {
        const double height = t.heights[r];
        const double s = t.slices[t.strong[r] ? 1 : 0];
        return height <= s ? 1 : static_cast<int>(std::ceil(height / s - 1e-9));
    }

    // Whole pixels: a line of the document is as high as its row part
    // then, and the rows meet.
    static double partHeight(const Table& t, std::size_t r, int part) {
        const double s = t.slices[t.strong[r] ? 1 : 0];
        const double text = partsOf(t, r) == 1 ? t.heights[r] : std::min(s, t.heights[r] - part * s);
        return std::ceil(std::max(text, 0.0) + 2 * kPadding);
    }
    // Lays out one cell's text in `width`: the lines' total height, and the
    // layout itself when `layout` is given.
    double textHeight(const QString& text, int font, double width, QTextLayout* layout) const {
        const QFontMetricsF metrics(fonts_[font], &measure_);
        if (!layout && !text.contains(QChar::LineSeparator) && metrics.horizontalAdvance(text) <= width)
            return metrics.height();
        QTextLayout own(text, fonts_[font], &measure_);
        QTextLayout& l = layout ? *layout : own;
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        l.setTextOption(option);
        l.beginLayout();
        double height = 0.0;
        for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0.0, height));
            height += line.height();
        }
        l.endLayout();
        return std::max(height, metrics.height());
    }

    double textHeightOf(const Table& t, const QStringList& cells, int font) const {
        double height = 0.0;
        for (int c = 0; c < cells.size() && static_cast<std::size_t>(c) + 1 < t.edges.size(); ++c)
            height = std::max(height, textHeight(cells[c], font, cellWidth(t, c), nullptr));
        return height;
    }

    static double cellWidth(const Table& t, int c) {
        return std::max(1.0, t.edges[static_cast<std::size_t>(c) + 1] - t.edges[static_cast<std::size_t>(c)] - 2 * kPadding);
    }

    // The cells' lines whose tops lie in [from, to) of their text, from
    // `topLeft` down.
    void drawCells(QPainter& painter, const Table& t, const QStringList& cells, int font, QPointF topLeft,
                   double height, double from, double to) const {
        painter.save();
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.5));
        const double right = topLeft.x() + t.edges.back();
        painter.drawLine(QPointF(topLeft.x(), topLeft.y()), QPointF(right, topLeft.y()));
        painter.drawLine(QPointF(topLeft.x(), topLeft.y() + height), QPointF(right, topLeft.y() + height));
        for (const double edge : t.edges)
            painter.drawLine(QPointF(topLeft.x() + edge, topLeft.y()), QPointF(topLeft.x() + edge, topLeft.y() + height));
        painter.setPen(Qt::black);
        // Laid out at the document's resolution and drawn as laid out, so
        // that a device of any resolution (a printer's, under the painter's
        // scale) shows the text at the size it was measured at.
        for (int c = 0; c < cells.size() && static_cast<std::size_t>(c) + 1 < t.edges.size(); ++c) {
            const QString& text = cells[c];
            if (text.isEmpty()) continue;
            const QPointF at(topLeft.x() + t.edges[static_cast<std::size_t>(c)] + kPadding, topLeft.y() + kPadding);
            QTextLayout layout(text, fonts_[font], &measure_);
            textHeight(text, font, cellWidth(t, c), &layout);
            for (int k = 0; k < layout.lineCount(); ++k) {
                const QTextLine line = layout.lineAt(k);
                if (line.y() >= from - 0.5 && line.y() < to - 0.5) line.draw(&painter, at - QPointF(0.0, from));
            }
        }
        painter.restore();
    }

    QImage measure_;
    double pageRoom_;
    QFont fonts_[3];  // plain, bold, header
    std::vector<Table> tables_;
};

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }
QString cp(const std::string& cp1251) { return toQString(cp1251); }

// A block that must not end a page: it goes to the next page with the
// block after it.
constexpr int kKeepWithNext = QTextFormat::UserProperty + 10;

constexpr int kBandCriteria = 6;  // value columns of one band of the alternatives table
constexpr std::size_t kNamedInText = 20;  // alternatives named in one sentence
constexpr int kRowsPerTable = 40;         // rows of one table of a long run
const QSizeF kA4Pixels(210.0 / 25.4 * kReportResolution, 297.0 / 25.4 * kReportResolution);
constexpr double kPageMarginPixels = 20.0 / 25.4 * kReportResolution;

// The document is written through one cursor; headings, paragraphs and
// tables share their formats.
class ReportWriter {
public:
    ReportWriter(QTextDocument& document, ChartForm charts, MethodHost* host)
        : document_(document), cursor_(&document), charts_(charts), host_(host), measure_(8, 8, QImage::Format_RGB32) {
        QFont base = dialogFont();
        base.setPointSizeF(9.5);
        document_.setDefaultFont(base);
        // Words are measured at the resolution the document is laid out at.
        const int dotsPerMeter = static_cast<int>(kReportResolution / 0.0254 + 0.5);
        measure_.setDotsPerMeterX(dotsPerMeter);
        measure_.setDotsPerMeterY(dotsPerMeter);
        QFont boldBase = base, headerBase = base;
        boldBase.setBold(true);
        headerBase.setBold(true);
        headerBase.setPointSizeF(8.5);
        boldFont_ = QFont(boldBase, &measure_);
        headerFont_ = QFont(headerBase, &measure_);
        plain_.setFontWeight(QFont::Normal);
        bold_.setFontWeight(QFont::Bold);
        header_.setFontWeight(QFont::Bold);
        header_.setFontPointSize(8.5);
        header_.setBackground(QColor(0xe8, 0xe8, 0xe8));
        if (charts_ == ChartForm::Drawing) {
            QFont bold = base, header = base;
            bold.setBold(true);
            header.setBold(true);
            header.setPointSizeF(8.5);
            tables_ = new ReportTableObject(base, bold, header, kA4Pixels.height() - 2 * kPageMarginPixels, &document_);
        }
    }

    void title(const QString& text) {
        QTextBlockFormat block;
        block.setBottomMargin(6);
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setFontPointSize(16);
        startBlock(block, format);
        cursor_.insertText(text, format);
    }

    void heading(const QString& text, int level = 1) {
        QTextBlockFormat block;
        block.setTopMargin(level == 1 ? 14 : 8);
        block.setBottomMargin(4);
        block.setHeadingLevel(level);
        block.setProperty(kKeepWithNext, true);
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setFontPointSize(level == 1 ? 13 : 11);
        startBlock(block, format);
        cursor_.insertText(text, format);
    }

    void paragraph(const QString& text, bool strong = false) {
        QTextBlockFormat block;
        block.setBottomMargin(4);
        // A caption in bold opens what follows it (a band of a table).
        if (strong) block.setProperty(kKeepWithNext, true);
        startBlock(block, strong ? bold_ : plain_);
        // Only the printed form: in the file to edit the joiners would stand
        // in the way of searching.
        cursor_.insertText(charts_ == ChartForm::Drawing ? unbroken(text) : text, strong ? bold_ : plain_);
    }

    // A line may end after a "/" (Unicode allows it there): in print
    // "П/100" and "(Макс - Мин)" stay on one line, "П - Мин" too.
    static QString unbroken(QString text) {
        text.replace(QStringLiteral("/"), QStringLiteral("/\u2060"));
        // A line may end after a hyphen even before a no-break space: word
        // joiners hold it on both sides.
        text.replace(QStringLiteral("П - Мин"), QStringLiteral("П\u00A0\u2060-\u2060\u00A0Мин"));
        text.replace(QStringLiteral("Макс - Мин"), QStringLiteral("Макс\u00A0\u2060-\u2060\u00A0Мин"));
        return text;
    }

    // A CP1251 text whose lines are paragraphs.
    void paragraphs(const std::string& text) {
        std::size_t from = 0;
        while (from <= text.size()) {
            const std::size_t end = std::min(text.find('\n', from), text.size());
            paragraph(cp(text.substr(from, end - from)));
            from = end + 1;
        }
    }

    // A table with one header row, repeated on every page it runs over.
    // `widths` in per cent of the text width; `cell(row, column)` gives the
    // text of a body cell, `strong(row)` whether a row stands out. For print
    // the rows are drawn (see ReportTableObject); for a file to edit they
    // are Qt tables, a long one as a run of tables of a page's rows or so,
    // each with the header: Qt's layout of one table over hundreds of pages
    // takes minutes, a run of short ones a moment.
    template <typename Cell, typename Strong>
    void table(const QStringList& headers, const std::vector<double>& requested, int rows, Cell&& cell, Strong&& strong) {
        if (host_) host_->progressStart(rows);
        std::vector<double> needs;
        for (int c = 0; c < static_cast<int>(headers.size()); ++c)
            needs.push_back(columnNeed(headers[c], rows, [&](int r) { return cell(r, c); }));
        const std::vector<double> widths = fittedWidths(requested, needs);
        if (tables_) {
            drawnTable(headers, widths, rows, cell, strong);
            return;
        }
        const int columns = static_cast<int>(headers.size());
        QTextTableFormat format;
        format.setHeaderRowCount(1);
        format.setCellPadding(2);
        format.setCellSpacing(0);
        format.setBorder(0.5);
        format.setBorderBrush(QColor(0x90, 0x90, 0x90));
        format.setBorderCollapse(true);
        // Qt's OpenDocument writer writes any width as points and a share as
        // "%", which office suites do not read as a column's width: the
        // widths go in as points of the page's text width.
        const double textPoints = textWidth() * 72.0 / kReportResolution;
        format.setWidth(QTextLength(QTextLength::FixedLength, std::floor(textPoints)));
        QList<QTextLength> constraints;
        for (const double w : widths) constraints << QTextLength(QTextLength::FixedLength, textPoints * w / 100.0);
        format.setColumnWidthConstraints(constraints);
        int from = 0;
        do {
            const int count = std::min(kRowsPerTable, rows - from);
            format.setTopMargin(from == 0 ? 2 : 0);
            format.setBottomMargin(from + count < rows ? 0 : 6);
            cursor_.movePosition(QTextCursor::End);
            QTextTable* t = cursor_.insertTable(count + 1, columns, format);
            for (int c = 0; c < columns; ++c) put(t, 0, c, headers[c], header_);
            for (int r = 0; r < count; ++r) {
                const QTextCharFormat& f = strong(from + r) ? bold_ : plain_;
                for (int c = 0; c < columns; ++c) put(t, r + 1, c, cell(from + r, c), f);
                if (host_) {
                    host_->progressStep();
                    host_->processEvents();
                }
            }
            cursor_.movePosition(QTextCursor::End);
            if (from + count < rows) shrinkGap();
            from += count;
        } while (from < rows);
    }

    // The same table as rows drawn by the table object, for print.
    template <typename Cell, typename Strong>
    void drawnTable(const QStringList& headers, const std::vector<double>& widths, int rows, Cell&& cell, Strong&& strong) {
        const int columns = static_cast<int>(headers.size());
        const int table = tables_->addTable(headers, widths, textWidth());
        // A font as small as it goes, so that a row's line is as high as the
        // row and the rows' lines meet.
        QTextCharFormat tiny;
        tiny.setFontPointSize(1);
        QTextCharFormat object = tiny;
        object.setObjectType(ReportTableObject::kType);
        object.setProperty(ReportTableObject::kTable, table);
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            cells.reserve(columns);
            for (int c = 0; c < columns; ++c) cells << cell(r, c);
            const int parts = tables_->addRow(table, std::move(cells), strong(r));
            for (int part = 0; part < parts; ++part) {
                QTextBlockFormat block;
                block.setTopMargin(r == 0 && part == 0 ? 2 : 0);
                block.setBottomMargin(r + 1 < rows || part + 1 < parts ? 0 : 6);
                startBlock(block, tiny);
                object.setProperty(ReportTableObject::kRow, r);
                object.setProperty(ReportTableObject::kPart, part);
                cursor_.insertText(QString(QChar::ObjectReplacementCharacter), object);
            }
            if (host_) {
                host_->progressStep();
                host_->processEvents();
            }
        }
    }

    // The share of the text width (per cent) a column needs so that no
    // word and no number of its header or cells is broken: its widest word.
    // Of long columns only the cells with about as many characters as the
    // longest word so far are measured.
    template <typename ColumnCell>
    double columnNeed(const QString& header, int rows, ColumnCell&& cellAt) const {
        const QFontMetricsF head(headerFont_, &measure_), body(boldFont_, &measure_);
        double widest = 0.0;
        qsizetype longest = 0;
        auto words = [](const QString& text, auto&& each) {
            qsizetype from = 0;
            for (qsizetype k = 0; k <= text.size(); ++k)
                if (k == text.size() || text[k].isSpace() || text[k] == QChar::LineSeparator) {
                    if (k > from) each(QStringView(text).mid(from, k - from));
                    from = k + 1;
                }
        };
        words(header, [&](QStringView w) { widest = std::max(widest, head.horizontalAdvance(w.toString())); });
        for (int r = 0; r < rows; ++r)
            words(cellAt(r), [&](QStringView w) {
                if (w.size() * 10 < longest * 7) return;
                longest = std::max(longest, w.size());
                widest = std::max(widest, body.horizontalAdvance(w.toString()));
            });
        return (std::ceil(widest) + 2 * ReportTableObject::kPadding + 2.0) / textWidth() * 100.0;
    }

    // The requested shares, each widened to what its column needs, the
    // room taken from the columns that have more than they need; where the
    // needs alone pass the width, they are scaled to it (a word then breaks).
    static std::vector<double> fittedWidths(std::vector<double> widths, const std::vector<double>& needs) {
        double needed = 0.0;
        for (const double n : needs) needed += n;
        if (needed >= 100.0) {
            for (std::size_t k = 0; k < widths.size() && k < needs.size(); ++k) widths[k] = needs[k] * 100.0 / needed;
            return widths;
        }
        for (int pass = 0; pass < 8; ++pass) {
            double deficit = 0.0, spare = 0.0;
            for (std::size_t k = 0; k < widths.size() && k < needs.size(); ++k) {
                if (widths[k] < needs[k]) deficit += needs[k] - widths[k];
                else spare += widths[k] - needs[k];
            }
            if (deficit <= 1e-9 || spare <= 0.0) break;
            const double share = std::min(1.0, deficit / spare);
            for (std::size_t k = 0; k < widths.size() && k < needs.size(); ++k)
                widths[k] = widths[k] < needs[k] ? needs[k] : widths[k] - (widths[k] - needs[k]) * share;
        }
        return widths;
    }

    static double textWidth() { return kA4Pixels.width() - 2 * kPageMarginPixels - 1.0; }

    void chart(Chart chart, QSizeF size = ReportChartObject::size()) {
        chart.wholeTexts = true;  // print has no tool tips
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        block.setTopMargin(4);
        block.setBottomMargin(8);
        // A chart is never split over two pages.
        block.setNonBreakableLines(true);
        startBlock(block, plain_);
        if (charts_ == ChartForm::Drawing) {
            QTextCharFormat object;
            object.setObjectType(ReportChartObject::kType);
            object.setProperty(ReportChartObject::kIndex, static_cast<int>(drawn_.size()));
            drawn_.push_back(chart);
            drawnSizes_.push_back(size);
            cursor_.insertText(QString(QChar::ObjectReplacementCharacter), object);
        } else {
            // Drawn at the size it has on the page, its texts at the size they
            // have there, in twice the pixels (192 dots to the inch), so that
            // the picture prints sharp and its texts read as the body's. A
            // chart of thousands of lines keeps the page's pixels: twice took
            // seconds for ten thousand.
            const int kPixelsPerDot = chart.lines.size() > 2000 ? 1 : 2;
            QImage image((size * kPixelsPerDot).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(kPixelsPerDot);
            // Fonts in points map to the document's 96 dots to the inch (the
            // pixel ratio multiplies them).
            const int dotsPerMeter = static_cast<int>(kReportResolution / 0.0254 + 0.5);
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                paint(painter, QRectF(QPointF(0, 0), size), chart);
            }
            const QString name = QStringLiteral("chart%1.png").arg(++pictures_);
            document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
            QTextImageFormat picture;
            picture.setName(name);
            picture.setWidth(size.width());
            picture.setHeight(size.height());
            cursor_.insertImage(picture);
        }
    }

    // Hands the drawings to the document's layout; called once the text is
    // complete, so that the layout does not follow every insertion.
    void finish() {
        cursor_.endEditBlock();
        if (charts_ == ChartForm::Drawing) {
            document_.documentLayout()->registerHandler(ReportChartObject::kType,
                                                        new ReportChartObject(std::move(drawn_), std::move(drawnSizes_),
                                                                              &document_));
            document_.documentLayout()->registerHandler(ReportTableObject::kType, tables_);
            // The new layout has placed its first lines already, the charts
            // without their size: it lays everything out again.
            document_.markContentsDirty(0, document_.characterCount());
        }
    }

    void begin() { cursor_.beginEditBlock(); }

private:
    void startBlock(const QTextBlockFormat& block, const QTextCharFormat& format) {
        cursor_.movePosition(QTextCursor::End);
        if (first_) {
            cursor_.setBlockFormat(block);
            cursor_.setBlockCharFormat(format);
            first_ = false;
        } else {
            cursor_.insertBlock(block, format);
        }
    }

    // The empty paragraph Qt keeps between two tables, made as low as it goes.
    void shrinkGap() {
        QTextBlockFormat gap;
        gap.setLineHeight(1, QTextBlockFormat::FixedHeight);
        cursor_.setBlockFormat(gap);
        QTextCharFormat tiny;
        tiny.setFontPointSize(1);
        cursor_.setBlockCharFormat(tiny);
    }

    static void put(QTextTable* t, int row, int column, const QString& text, const QTextCharFormat& format) {
        if (text.isEmpty()) return;
        QTextCursor at = t->cellAt(row, column).firstCursorPosition();
        at.insertText(text, format);
    }

    QTextDocument& document_;
    QTextCursor cursor_;
    ChartForm charts_;
    MethodHost* host_;
    QTextCharFormat plain_, bold_, header_;
    std::vector<Chart> drawn_;
    std::vector<QSizeF> drawnSizes_;
    ReportTableObject* tables_ = nullptr;  // print: the tables drawn row by row
    QImage measure_;
    QFont boldFont_, headerFont_;
    int pictures_ = 0;
    bool first_ = true;
};

// ---- texts ----------------------------------------------------------------

QString yesMark(bool yes) { return yes ? ui("да") : QString(); }

std::string criterionName(const Node* criterion) { return trim(leftChars(criterion->text(), layout::kNameWidth)); }

// The value of alternative `a` on criterion `c` (1-based) as the list holds it.
std::string valueText(const Project& project, int a, int c) {
    const Node* root = Project::rootAt(project.alternatives, a);
    const Node* value = root ? Project::valueAt(project.alternatives, root, c) : nullptr;
    return value ? trim(fromColumn(value->text(), layout::kValueColumn)) : std::string();
}

std::string optimalWords(const DecisionAnalysis& analysis, const std::vector<int>& ordinals) {
    if (ordinals.size() == 1) return "оптимальной альтернативу "_cp + alternativesText(analysis, ordinals);
    return "оптимальными альтернативы "_cp + alternativesText(analysis, ordinals);
}

QString conversionWords(Conversion conversion) {
    switch (conversion) {
    case Conversion::MinMax:
        return ui("перевод по минимальному и максимальному значениям, (П - Мин)/(Макс - Мин)");
    case Conversion::ByHighest:
        return ui("перевод делением на максимальное значение, П/Макс");
    case Conversion::ByHundred:
        break;
    }
    return ui("перевод делением на 100, П/100");
}

const char* methodName(Method m) {
    switch (m) {
    case Method::Primary:
        return "первичный анализ";
    case Method::Hurwicz:
        return "метод Гурвица";
    case Method::Linguistic:
        break;
    }
    return "метод лингвистических векторных оценок";
}

std::string methodsText(const std::vector<Method>& methods) {
    std::string text;
    for (std::size_t k = 0; k < methods.size(); ++k) {
        if (k > 0) text += k + 1 == methods.size() ? " и "_cp : ", ";
        text += toCp1251(methodName(methods[k]));
    }
    return text;
}

// Whether the methods agree, from their sets: the same set, some shared, or
// none shared.
std::string agreementText(const DecisionAnalysis& analysis, const DecisionOutcome& outcome) {
    if (outcome.naming.size() < 2) return {};
    if (outcome.agree)
        return "Выполненные методы ("_cp + methodsText(outcome.naming) + ") называют одно и то же: "_cp +
               alternativesText(analysis, outcome.optimal[static_cast<std::size_t>(outcome.naming.front())]) + ". ";
    if (outcome.shared.empty())
        return "Выполненные методы ("_cp + methodsText(outcome.naming) + ") называют разные альтернативы: общих нет. "_cp;
    std::string text = "Общие для методов ("_cp + methodsText(outcome.naming) + ") оптимальные альтернативы: "_cp +
                       alternativesText(analysis, outcome.shared) + ".";
    for (const Method m : outcome.naming) {
        std::vector<int> own;
        const std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(m)];
        std::set_difference(named.begin(), named.end(), outcome.shared.begin(), outcome.shared.end(),
                            std::back_inserter(own));
        if (!own.empty()) {
            std::string name = toCp1251(methodName(m));
            text += " Только "_cp + (m == Method::Primary ? "первичный анализ называет "_cp : name + " называет "_cp) +
                    alternativesText(analysis, own) + ".";
        }
    }
    return text + " ";
}

// The outcome in one paragraph, from the facts of the decision analysis.
QString outcomeText(const DecisionReportContent& content) {
    const MethodsRun& run = content.run;
    if (!run.any() || !content.analysis)
        return ui("Ни один метод расчёта не выполнен: отчёт содержит только списки критериев и альтернатив.");
    const DecisionAnalysis& analysis = *content.analysis;
    const DecisionOutcome outcome = decisionOutcome(analysis, run);
    const ConversionOutcome& now = analysis.current();
    std::string text;

    if (run.primary) {
        const std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(Method::Primary)];
        text += "Первичный анализ относит к множеству Парето (у альтернативы хотя бы одно предпочтение равно 1) "_cp +
                intToStr(static_cast<long long>(now.pareto.size())) + " из "_cp +
                ofAlternatives(static_cast<long long>(analysis.summary.size())) + "; "_cp +
                (named.empty() ? "альтернативы, оптимальной по всем критериям, нет. "_cp
                               : "оптимальна по всем критериям альтернатива "_cp + alternativesText(analysis, named) + ". ");
    }
    if (run.hurwicz) {
        const std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(Method::Hurwicz)];
        const std::optional<double> c = analysis.settings.coefficient;
        text += "Метод Гурвица (коэффициент "_cp + (c ? readable(*c, {}, 6) : "не задан"_cp) + ", вес худшего исхода; "_cp +
                "коэффициент оптимизма 1 - коэффициент"_cp + (c ? " = "_cp + readable(1.0 - *c, {}, 6) : std::string()) +
                ") "_cp +
                (named.empty() ? "не называет оптимальной ни одной альтернативы: все оценки не больше 0. "_cp
                               : "называет "_cp + optimalWords(analysis, named) + ". ");
    }
    if (run.linguistic) {
        const std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(Method::Linguistic)];
        text += "Метод лингвистических векторных оценок "_cp +
                (named.empty() ? "не называет оптимальной ни одной альтернативы. "_cp
                               : "называет "_cp + optimalWords(analysis, named) + ". ");
        if (const std::string saturation = saturationText(analysis); !saturation.empty()) text += saturation + " ";
    }
    if (!outcome.notRun.empty())
        text += "Не выполнены (или их результаты сброшены изменением списков или выбора на странице расчёта): "_cp +
                methodsText(outcome.notRun) + ". ";
    text += agreementText(analysis, outcome);
    if (outcome.interval && outcome.coefficient) {
        const CoefficientRow& row = *outcome.interval;
        if (outcome.runAsRow)
            text += "Метод Гурвица называет тот же оптимальный набор при коэффициенте "_cp + rowRangeText(row) + ". ";
        else if (row.tie)
            text += "Текущий коэффициент — точка равенства оценок: при любом другом оптимальный набор метода Гурвица "
                    "иной. "_cp;
        else
            text += "При текущем коэффициенте оценки оптимальных альтернатив метода Гурвица равны лишь с точностью до "
                    "округления; при коэффициенте "_cp +
                    rowRangeText(row) + " метод называет "_cp + alternativesText(analysis, row.optimal) +
                    (row.settled ? std::string() : " (то одни, то другие из них)"_cp) + ". ";
    }
    if (run.hurwicz && !analysis.settings.useImportance)
        text += "Важность критериев в расчёте методом Гурвица не учитывалась. "_cp;
    if (outcome.importanceTried) {
        if (outcome.shifts.empty()) {
            text += "Ни одна важность критерия от 0 до 100 не меняет оптимальный набор метода Гурвица. "_cp;
        } else {
            text += "Оптимальный набор метода Гурвица меняется при изменении важности критериев"_cp + " (" +
                    "наименьшее изменение): "_cp;
            const std::size_t shown = std::min<std::size_t>(outcome.shifts.size(), 10);
            for (std::size_t k = 0; k < shown; ++k) {
                const ImportanceShift& s = outcome.shifts[k];
                if (k > 0) text += "; ";
                text += criterionText(analysis, s.criterion) + " (важность "_cp + intToStr(s.importance) + ") — на "_cp +
                        intToStr(s.change);
            }
            if (shown < outcome.shifts.size())
                text += " … (всего "_cp + intToStr(static_cast<long long>(outcome.shifts.size())) + ")";
            text += ". ";
        }
    }
    if (outcome.naming.empty()) {
        // Nothing chosen: nothing to hold or not.
    } else if (outcome.holdsUnderAllConversions()) {
        text += (outcome.naming.size() == 1 ? "Выбор ("_cp + methodsText(outcome.naming) + ") сохраняется"_cp
                                            : "Выбор методов ("_cp + methodsText(outcome.naming) + ") сохраняется"_cp) +
                " при всех трёх методах перевода шкал."_cp;
    } else {
        text += "Выбор зависит от метода перевода шкал: при переводе "_cp;
        for (std::size_t k = 0; k < outcome.differing.size(); ++k) {
            if (k > 0) text += " и "_cp;
            text += conversionCaption(outcome.differing[k]);
        }
        text += " хотя бы один из методов ("_cp + methodsText(outcome.naming) +
                ") называет оптимальным не то же, что при текущем."_cp;
    }
    return cp(text);
}

// ---- sections -------------------------------------------------------------

void writeHead(ReportWriter& w, const DecisionReportContent& content) {
    w.title(ui("Отчёт о решении"));
    w.paragraph(ui("Дата: ") + QLocale::system().toString(content.when, QLocale::ShortFormat));
    w.paragraph(ui("Список критериев: ") + QFileInfo(content.criteriaFile).fileName());
    w.paragraph(ui("Список альтернатив: ") + QFileInfo(content.alternativesFile).fileName());
    w.heading(ui("Итог"));
    w.paragraph(outcomeText(content));
}

void writeCriteria(ReportWriter& w, const Project& project) {
    w.heading(ui("Критерии"));
    const int n = project.CriteriaCount();
    if (n == 0) {
        w.paragraph(ui("Список критериев пуст."));
        return;
    }
    w.table({ui("№"), ui("Критерий"), ui("Важность"), ui("Предпочтение")}, {6, 30, 13, 51}, n,
            [&](int r, int c) -> QString {
                const Node* criterion = project.criteria.root(static_cast<std::size_t>(r));
                switch (c) {
                case 0:
                    return QString::number(r + 1);
                case 1:
                    return cp(criterionName(criterion));
                case 2:
                    return cp(intToStr(project.CriterionImportance(r + 1)));
                default:
                    break;
                }
                const int values = project.CriterionValueCount(r + 1);
                if (values == 0) return ui("функция: ") + cp(trim(project.CriterionFunction(r + 1)));
                QStringList lines;
                for (int v = 1; v <= values; ++v) {
                    const Node* value = Project::valueAt(project.criteria, criterion, v);
                    lines << cp(trim(leftChars(value->text(), layout::kNameWidth))) + ui(" — ") +
                                 cp(intToStr(project.ValuePreference(r + 1, v)));
                }
                return lines.join(QChar::LineSeparator);
            },
            [](int) { return false; });
}

// Positions 0..n-1 ordered by value, highest first, list order on a tie.
std::vector<std::size_t> rankedOrder(const std::vector<double>& values);

// The positions into `order` a shortened table keeps: the optimal ones
// (wherever they rank) and the kNextBest after them.
std::vector<std::size_t> topRows(const std::vector<std::size_t>& order, const ConversionOutcome& o,
                                 const std::vector<int>& optimal) {
    std::vector<std::size_t> kept;
    std::size_t others = 0, best = 0;
    for (std::size_t r = 0; r < order.size(); ++r) {
        const int ordinal = o.considered[order[r]];
        if (std::binary_search(optimal.begin(), optimal.end(), ordinal)) {
            // A method that names very many (the linguistic one at its
            // saturation names all) shows the first of them.
            if (best++ < static_cast<std::size_t>(kOptimalShown)) kept.push_back(r);
        } else if (others < static_cast<std::size_t>(kNextBest)) {
            kept.push_back(r);
            ++others;
        }
    }
    return kept;
}

// The alternatives (ordinals, ascending) the shortened tables of the lists
// and the primary analysis hold: the optimal of each method run and the
// next best by each; every one with the full list.
std::vector<int> listedAlternatives(const DecisionReportContent& content) {
    const int n = content.project->AlternativesCount();
    std::vector<int> listed;
    if (content.fullList || !content.analysis) {
        for (int a = 1; a <= n; ++a) listed.push_back(a);
        return listed;
    }
    const DecisionAnalysis& a = *content.analysis;
    const ConversionOutcome& o = a.current();
    auto take = [&](const std::vector<double>& values, const std::vector<int>& optimal, const std::vector<int>& ordinals) {
        ConversionOutcome over;
        over.considered = ordinals;
        const std::vector<std::size_t> order = rankedOrder(values);
        for (const std::size_t r : topRows(order, over, optimal)) listed.push_back(ordinals[order[r]]);
    };
    if (content.run.primary) {
        std::vector<int> all;
        for (int k = 1; k <= static_cast<int>(o.sums.size()); ++k) all.push_back(k);
        std::vector<int> optimal;
        if (o.namedParetoOptimal > 0) optimal.push_back(o.namedParetoOptimal);
        take(o.sums, optimal, all);
    }
    if (content.run.hurwicz && !o.estimates.empty()) take(o.estimates, o.hurwiczOptimal, o.considered);
    if (content.run.linguistic) take(o.degrees, o.linguisticOptimal, o.considered);
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    return listed;
}

// Says how many alternatives a shortened table leaves out and where the
// whole list is.
void leftOutNote(ReportWriter& w, std::size_t shown, std::size_t all) {
    if (shown >= all) return;
    w.paragraph(cp("Показаны "_cp + intToStr(static_cast<long long>(shown)) + " из "_cp +
                   ofAlternatives(static_cast<long long>(all)) +
                   ": оптимальные по каждому выполненному методу (не больше "_cp + intToStr(kOptimalShown) +
                   " по каждому) и по "_cp + intToStr(kNextBest) +
                   " следующих за ними; остальные "_cp + intToStr(static_cast<long long>(all - shown)) +
                   " не показаны. Все альтернативы — в этом отчёте с отметкой «Полный список альтернатив», их "
                   "значения — в списке альтернатив, их оценки и степени — в таблице, которую сохраняет кнопка "
                   "«Сводка: CSV…» окна «Анализ устойчивости решения»."_cp));
}

// The alternatives' values in bands of a few criteria each, every band a
// table with the alternatives' names, so that a page holds whole columns
// at any number of criteria.
void writeAlternatives(ReportWriter& w, const Project& project, const std::vector<int>& listed) {
    w.heading(ui("Альтернативы"));
    const int rows = static_cast<int>(listed.size());
    const auto ordinal = [&](int r) { return listed[static_cast<std::size_t>(r)]; };
    const int criteria = project.CriteriaCount();
    if (project.AlternativesCount() == 0) {
        w.paragraph(ui("Список альтернатив пуст."));
        return;
    }
    leftOutNote(w, listed.size(), static_cast<std::size_t>(project.AlternativesCount()));
    // A band holds as many criteria (at most kBandCriteria) as fit whole
    // beside the number and the name: no value and no word is broken.
    auto nameOf = [&](int r) { return cp(trim(project.alternatives.root(static_cast<std::size_t>(ordinal(r) - 1))->text())); };
    const double fixed = w.columnNeed(ui("№"), rows, [&](int r) { return QString::number(ordinal(r)); }) +
                         w.columnNeed(ui("Альтернатива"), rows, nameOf);
    std::vector<std::pair<int, int>> spans;  // first criterion, count
    for (int first = 0; first < criteria;) {
        double used = fixed;
        int count = 0;
        while (first + count < criteria && count < kBandCriteria) {
            const int c = first + count;
            const double need =
                w.columnNeed(cp(criterionName(project.criteria.root(static_cast<std::size_t>(c)))), rows,
                             [&](int r) { return cp(valueText(project, ordinal(r), c + 1)); });
            if (count > 0 && used + need > 100.0) break;
            used += need;
            ++count;
        }
        spans.emplace_back(first, count);
        first += count;
    }
    if (spans.empty()) spans.emplace_back(0, 0);
    const int bands = static_cast<int>(spans.size());
    for (int band = 0; band < bands; ++band) {
        const int first = spans[static_cast<std::size_t>(band)].first;
        const int count = spans[static_cast<std::size_t>(band)].second;
        if (bands > 1)
            w.paragraph(ui("Значения по критериям %1–%2 из %3").arg(first + 1).arg(first + count).arg(criteria), true);
        QStringList headers{ui("№"), ui("Альтернатива")};
        std::vector<double> widths{6, count > 0 ? 24.0 : 94.0};
        for (int k = 0; k < count; ++k) {
            headers << cp(criterionName(project.criteria.root(static_cast<std::size_t>(first + k))));
            widths.push_back(70.0 / count);
        }
        w.table(headers, widths, rows,
                [&](int r, int c) -> QString {
                    if (c == 0) return QString::number(ordinal(r));
                    if (c == 1) return nameOf(r);
                    return cp(valueText(project, ordinal(r), first + c - 1));
                },
                [](int) { return false; });
    }
}

// Positions 0..n-1 ordered by value, highest first, list order on a tie.
std::vector<std::size_t> rankedOrder(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
    return order;
}

bool contains(const std::vector<int>& sorted, int ordinal) { return std::binary_search(sorted.begin(), sorted.end(), ordinal); }

void writeChoices(ReportWriter& w, const DecisionReportContent& content) {
    w.heading(ui("Расчёт"));
    if (!content.analysis) return;
    const AnalysisSettings& s = content.analysis->settings;
    w.paragraph(ui("Перевод шкал критериев в общую шкалу: ") + conversionWords(s.conversion) + ui("."));
    w.paragraph(cp(consideredLine(s.choice)));
    w.paragraph(ui("Значение критерия Гурвица: ") + (s.coefficient ? cp(readable(*s.coefficient, {}, 6)) : ui("не задано")) +
                ui(". ") + cp(coefficientReadingText(s.coefficient)));
    w.paragraph(s.useImportance ? ui("Данные о важности критериев учитываются.")
                                : ui("Данные о важности критериев не учитываются."));
}

void writePrimary(ReportWriter& w, const DecisionReportContent& content, const std::vector<int>& listed) {
    w.heading(ui("Первичный анализ"), 2);
    if (!content.run.primary || !content.analysis) {
        w.paragraph(ui("Первичный анализ не выполнен"));
        return;
    }
    const DecisionAnalysis& a = *content.analysis;
    const ConversionOutcome& o = a.current();
    w.paragraph(ui("Множество Парето: ") + cp(alternativesText(a, o.pareto, kNamedInText)) + ui("."));
    w.paragraph(cp(paretoNoteText(a)));
    w.paragraph(ui("Множество Парето и средних альтернатив: ") + cp(alternativesText(a, o.paretoAndAverage, kNamedInText)) +
                ui("."));
    w.paragraph(ui("Парето-оптимальная альтернатива: ") +
                (o.namedParetoOptimal > 0 ? cp(alternativesText(a, {o.namedParetoOptimal})) : ui("нет")) + ui("."));
    leftOutNote(w, listed.size(), a.summary.size());
    std::vector<double> shownSums;
    for (const int ordinal : listed)
        if (static_cast<std::size_t>(ordinal) <= o.sums.size()) shownSums.push_back(o.sums[static_cast<std::size_t>(ordinal - 1)]);
    const std::vector<ReadableNumber> sums = readableColumn(shownSums, 3);
    w.table({ui("№"), ui("Альтернатива"), ui("Сумма предпочтений"), ui("Множество Парето"),
             ui("Парето и средние"), ui("Парето-оптимальна")},
            {6, 28, 17, 15, 16, 18}, static_cast<int>(std::min(sums.size(), listed.size())),
            [&](int r, int c) -> QString {
                const int ordinal = listed[static_cast<std::size_t>(r)];
                switch (c) {
                case 0:
                    return QString::number(ordinal);
                case 1:
                    return cp(alternativeLabel(a, ordinal));
                case 2:
                    return cp(sums[static_cast<std::size_t>(r)].text);
                case 3:
                    return yesMark(contains(o.pareto, ordinal));
                case 4:
                    return yesMark(contains(o.paretoAndAverage, ordinal));
                default:
                    break;
                }
                return yesMark(ordinal == o.namedParetoOptimal);
            },
            [&](int r) { return listed[static_cast<std::size_t>(r)] == o.namedParetoOptimal; });
}

// A method's considered alternatives ranked by `values`, best first: place,
// number, name, the method's own columns, and whether each is optimal.
// `widths` are the name's and the method's columns'.
void rankedTable(ReportWriter& w, const DecisionAnalysis& a, const ConversionOutcome& o,
                 const std::vector<double>& values, const std::vector<int>& optimal, const QStringList& valueHeaders,
                 const std::vector<double>& widths, const std::function<double(std::size_t, int)>& valueOf,
                 bool fullList) {
    const std::vector<std::size_t> ranked = rankedOrder(values);
    std::vector<std::size_t> order;
    if (fullList) {
        order = ranked;
    } else {
        for (const std::size_t r : topRows(ranked, o, optimal)) order.push_back(ranked[r]);
        leftOutNote(w, order.size(), ranked.size());
    }
    // Each column readable against the rows above and below it as printed.
    std::vector<std::vector<ReadableNumber>> shown;
    for (int c = 0; c < static_cast<int>(valueHeaders.size()); ++c) {
        std::vector<double> column;
        column.reserve(order.size());
        for (const std::size_t k : order) column.push_back(valueOf(k, c));
        shown.push_back(readableColumn(column, 3));
    }
    const std::vector<int> ranks = ranksOf(values);
    const int methodColumns = static_cast<int>(valueHeaders.size());
    std::vector<double> allWidths{7, 6};
    allWidths.insert(allWidths.end(), widths.begin(), widths.end());
    allWidths.push_back(14);
    w.table(QStringList{ui("Место"), ui("№"), ui("Альтернатива")} + valueHeaders + QStringList{ui("Оптимальна")},
            allWidths, static_cast<int>(order.size()),
            [&](int r, int c) -> QString {
                const std::size_t k = order[static_cast<std::size_t>(r)];
                const int ordinal = o.considered[k];
                if (c == 0) return QString::number(ranks[k]);
                if (c == 1) return QString::number(ordinal);
                if (c == 2) return cp(alternativeLabel(a, ordinal));
                if (c < 3 + methodColumns)
                    return cp(shown[static_cast<std::size_t>(c - 3)][static_cast<std::size_t>(r)].text);
                return yesMark(contains(optimal, ordinal));
            },
            [&](int r) { return contains(optimal, o.considered[order[static_cast<std::size_t>(r)]]); });
}

void writeHurwicz(ReportWriter& w, const DecisionReportContent& content) {
    w.heading(ui("Метод Гурвица"), 2);
    if (!content.run.hurwicz || !content.analysis || content.analysis->current().estimates.empty()) {
        w.paragraph(ui("Расчёт методом Гурвица не выполнен"));
        return;
    }
    const DecisionAnalysis& a = *content.analysis;
    const ConversionOutcome& o = a.current();
    w.paragraph(ui("Оптимальные альтернативы: ") + cp(alternativesText(a, o.hurwiczOptimal, kNamedInText)) + ui("."));
    rankedTable(w, a, o, o.estimates, o.hurwiczOptimal,
                {ui("Минимальное предпочтение"), ui("Максимальное предпочтение"), ui("Оценка")}, {25, 18, 18, 12},
                [&](std::size_t k, int c) {
                    return c == 0 ? o.ranges[k].minimum : c == 1 ? o.ranges[k].maximum : o.estimates[k];
                },
                content.fullList);
}

void writeLinguistic(ReportWriter& w, const DecisionReportContent& content) {
    w.heading(ui("Метод лингвистических векторных оценок"), 2);
    if (!content.run.linguistic || !content.analysis) {
        w.paragraph(ui("Расчёт методом лингвистических векторных оценок не выполнен"));
        return;
    }
    const DecisionAnalysis& a = *content.analysis;
    const ConversionOutcome& o = a.current();
    w.paragraph(ui("Оптимальные альтернативы: ") + cp(alternativesText(a, o.linguisticOptimal, kNamedInText)) + ui("."));
    w.paragraph(ui("Максимальная степень предпочтительности: ") + cp(readable(o.largestDegree, {}, 6)));
    if (const std::string saturation = saturationText(a); !saturation.empty()) w.paragraph(cp(saturation));
    rankedTable(w, a, o, o.degrees, o.linguisticOptimal, {ui("Степень предпочтительности")}, {45, 28},
                [&](std::size_t k, int) { return o.degrees[k]; }, content.fullList);
}

void writeAnalysis(ReportWriter& w, const DecisionReportContent& content) {
    if (!content.analysis) return;
    const DecisionAnalysis& a = *content.analysis;
    w.heading(ui("Анализ устойчивости решения"));
    w.paragraph(ui("При текущих списках и выборе на странице расчёта."));

    w.heading(ui("Методы перевода шкал"), 2);
    const char* methodCaptions[kMethodCount] = {"Первичный анализ", "Метод Гурвица", "Лингвистические оценки"};
    w.table({ui("Перевод шкал"), ui(methodCaptions[0]), ui(methodCaptions[1]), ui(methodCaptions[2])}, {19, 27, 27, 27},
            kConversionCount,
            [&](int r, int c) -> QString {
                if (c == 0) {
                    QString caption = cp(conversionCaption(conversionAt(r)));
                    if (conversionAt(r) == a.settings.conversion) caption += ui(" (текущий)");
                    return caption;
                }
                const GridCell& cell = a.grid.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)];
                if (!cell.available) return ui("нет коэффициента");
                QString text = cp(alternativesText(a, cell.optimal, 5));
                if (!cell.agrees) text += ui(" (иначе, чем при текущем)");
                return text;
            },
            [](int) { return false; });
    w.paragraph(cp(gridVerdictText(a, true)));

    w.heading(ui("Коэффициент Гурвица"), 2);
    w.paragraph(cp(coefficientReadingText(a.settings.coefficient)));
    w.paragraphs(standingText(a));
    const std::vector<CoefficientRow>& rows = a.coefficient.rows;
    if (!rows.empty()) {
        const std::size_t current =
            a.settings.coefficient ? rowHolding(rows, *a.settings.coefficient) : rows.size();
        w.table({ui("Коэффициент"), ui("Оптимальные альтернативы"), ui("Примечание")}, {22, 38, 40},
                static_cast<int>(rows.size()),
                [&](int r, int c) -> QString {
                    const CoefficientRow& row = rows[static_cast<std::size_t>(r)];
                    if (c == 0) return cp(rowRangeText(row));
                    if (c == 1) return cp(alternativesText(a, row.optimal, 5));
                    return cp(rowNoteText(a, row));
                },
                [&](int r) { return static_cast<std::size_t>(r) == current; });
        w.chart(coefficientChart(a));
    }

    if (a.importance) {
        w.heading(ui("Важность критериев"), 2);
        w.paragraph(cp(criticalCriterionText(a)));
        const ImportanceStability& st = *a.importance;
        const std::vector<int> critical = criticalCriteria(a);
        w.table({ui("Критерий"), ui("Важность"), ui("Важности с тем же оптимумом"), ui("Наименьшее изменение")},
                {30, 13, 37, 20}, static_cast<int>(st.criteria.size()),
                [&](int r, int c) -> QString {
                    const CriterionStability& s = st.criteria[static_cast<std::size_t>(r)];
                    if (c == 0) return cp(criterionText(a, r + 1));
                    if (c == 1) return QString::number(s.importance);
                    if (c == 2) return cp(runsText(s.sameRuns));
                    return s.smallestChange ? QString::number(*s.smallestChange) : ui("нет");
                },
                [&](int r) { return std::binary_search(critical.begin(), critical.end(), r); });
        // A row per criterion, each high enough for its name: the chart
        // grows with the criteria, up to most of a page.
        // Names too long to stand beside their bars show their numbers
        // there and are given whole in a paragraph below the chart, which
        // may run on over a page where the chart cannot.
        Chart stability = stabilityChart(a);
        stability.wholeTexts = true;
        stability.noteInside = false;
        const double height = std::clamp(90.0 + 18.0 * static_cast<double>(st.criteria.size()),
                                         ReportChartObject::size().height(), 860.0);
        const QStringList noted = chartNoteEntries(stability, ReportChartObject::size().width());
        w.chart(std::move(stability), QSizeF(ReportChartObject::size().width(), height));
        if (!noted.isEmpty()) w.paragraph(ui("Критерии диаграммы под номерами: ") + noted.join(QStringLiteral("; ")) + QLatin1Char('.'));
    }

    w.heading(ui("Профили альтернатив"), 2);
    w.chart(profileChart(a, {}));
    if (!a.current().degrees.empty()) w.chart(degreeChart(a));
}

void writeRemarks(ReportWriter& w, const DecisionReportContent& content) {
    if (!content.analysis) return;
    w.heading(ui("Замечания к данным"));
    for (const std::string& remark : remarkTexts(*content.analysis, content.primaryMarkMissing)) w.paragraphs(remark);
}

// The bytes of a complete file replace the old one, as a list file's do.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty() || bytes.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(path);
    return writeFileReplacing(std::string(name.constData(), static_cast<std::size_t>(name.size())),
                              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

namespace {
void keepHeadingsWithNext(QTextDocument& document);
}  // namespace

std::unique_ptr<QTextDocument> buildDecisionReport(const DecisionReportContent& content, ChartForm charts,
                                                   MethodHost* host) {
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    // Laid out in pages of its own (A4 at 96 dots to the inch, margins of
    // 2 cm in the document), the document prints on a device of the same
    // size as it is: printing an unpaginated one would copy the whole
    // document and lay it out twice more.
    document->setPageSize(kA4Pixels);
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setMargin(kPageMarginPixels);
    document->rootFrame()->setFrameFormat(root);
    document->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Отчёт о решении"));
    ReportWriter w(*document, charts, host);
    w.begin();
    writeHead(w, content);
    writeCriteria(w, *content.project);
    const std::vector<int> listed = listedAlternatives(content);
    writeAlternatives(w, *content.project, listed);
    writeChoices(w, content);
    writePrimary(w, content, listed);
    writeHurwicz(w, content);
    writeLinguistic(w, content);
    writeAnalysis(w, content);
    writeRemarks(w, content);
    w.finish();
    if (charts == ChartForm::Drawing) keepHeadingsWithNext(*document);
    return document;
}

namespace {

// The page (0-based) on which a block's first line lies in a document laid
// out in pages; -1 for a block without lines. A paragraph that no longer
// fits keeps its place and moves its lines on: its first line tells.
int pageOf(const QTextBlock& block, double pageHeight) {
    const QTextLayout* lines = block.layout();
    if (!lines || lines->lineCount() == 0) return -1;
    return static_cast<int>((lines->position().y() + lines->lineAt(0).position().y()) / pageHeight);
}

// Headings (and table captions) that end a page go to the next one with
// what follows them: each such block breaks the page before it. A few
// passes, since a moved heading moves what comes after it.
void keepHeadingsWithNext(QTextDocument& document) {
    const double pageHeight = document.pageSize().height();
    for (int pass = 0; pass < 4; ++pass) {
        document.documentLayout()->documentSize();  // lays the document out
        std::vector<QTextBlock> moved;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            if (!format.boolProperty(kKeepWithNext) || (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                continue;
            const QTextBlock next = block.next();
            if (!next.isValid()) continue;
            const int here = pageOf(block, pageHeight), there = pageOf(next, pageHeight);
            if (here >= 0 && there > here) moved.push_back(block);
        }
        if (moved.empty()) return;
        for (const QTextBlock& block : moved) {
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).mergeBlockFormat(format);
        }
    }
}

// A table that runs on from one page to the next: its header, drawn above
// the first row of the new page.
struct ContinuedTable {
    const ReportTableObject::Table* table = nullptr;
    QPointF headerTopLeft;
};

// Per page, the table whose rows go on at its top (none where the page
// starts with anything else), in a document laid out in `pages` pages.
std::vector<ContinuedTable> continuedTables(const QTextDocument& document, const ReportTableObject* tables,
                                            int pages) {
    std::vector<ContinuedTable> continued(static_cast<std::size_t>(std::max(pages, 0)));
    if (!tables) return continued;
    const double pageHeight = document.pageSize().height();
    int known = -1;  // the last page whose first paragraph was met
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A paragraph that no longer fits on its page keeps its place and
        // moves its lines on to the next page: where its first line is
        // tells the page. (Counting the pages laid the document out.)
        const QTextLayout* lines = block.layout();
        if (!lines || lines->lineCount() == 0) continue;
        const QPointF topLeft = lines->position() + lines->lineAt(0).position();
        const int page = static_cast<int>(topLeft.y() / pageHeight);
        if (page <= known || page >= pages) continue;
        known = page;
        const QTextBlock::iterator first = block.begin();
        if (first.atEnd()) continue;
        const QTextCharFormat format = first.fragment().charFormat();
        const ReportTableObject::Table* table = tables->tableOf(format);
        if (table && ReportTableObject::continues(format))
            continued[static_cast<std::size_t>(page)] = {table, QPointF(topLeft.x(), topLeft.y() - table->headerHeight)};
    }
    return continued;
}

// "Страница k из N" in the bottom margin, centred.
// Laid out at the document's resolution, as the document's own text, so
// that it prints at the same size on a device of any resolution.
void drawPageNumber(QPainter& painter, const QTextDocument& document, int k, int pages) {
    const QSizeF page = document.pageSize();
    QFont font = document.defaultFont();
    font.setPointSizeF(8);
    QTextLayout layout(ui("Страница %1 из %2").arg(k + 1).arg(pages), font, document.documentLayout()->paintDevice());
    QTextOption centred(Qt::AlignHCenter);
    layout.setTextOption(centred);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(page.width());
    layout.endLayout();
    painter.save();
    painter.setPen(QColor(0x60, 0x60, 0x60));
    // In the bottom margin, a third of it above the page's edge.
    layout.draw(&painter, QPointF(0, (k + 1) * page.height() - kPageMarginPixels / 3 - line.height()));
    painter.restore();
}

}  // namespace

bool printDecisionReport(const QTextDocument& document, QPagedPaintDevice& device,
                         const std::function<bool(int done, int total)>& pageDone) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QSizeF page = document.pageSize();
    const int pages = document.pageCount();
    const auto* tables =
        document.findChild<ReportTableObject*>(QStringLiteral("ReportTables"), Qt::FindDirectChildrenOnly);
    const std::vector<ContinuedTable> continued = continuedTables(document, tables, pages);
    for (int k = 0; k < pages; ++k) {
        if (k > 0 && !device.newPage()) return false;
        painter.save();
        painter.scale(device.width() / page.width(), device.height() / page.height());
        painter.translate(0, -k * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(QPointF(0, k * page.height()), page);
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        if (const ContinuedTable& c = continued[static_cast<std::size_t>(k)]; c.table)
            tables->drawHeader(painter, *c.table, c.headerTopLeft);
        drawPageNumber(painter, document, k, pages);
        painter.restore();
        if (pageDone && !pageDone(k + 1, pages)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

QByteArray decisionPdfBytes(const QTextDocument& document, const std::function<bool(int done, int total)>& pageDone) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) return {};
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quorvane"));
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setResolution(kReportResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        if (!printDecisionReport(document, writer, pageDone)) return {};
    }
    if (!bytes.startsWith("%PDF-")) return {};
    return bytes;
}

QByteArray decisionOdtBytes(const QTextDocument& document) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) return {};
        QTextDocumentWriter writer(&buffer, "ODF");
        if (!writer.write(&document)) return {};
    }
    return bytes;
}

bool writeDecisionPdf(const QTextDocument& document, const QString& path,
                      const std::function<bool(int done, int total)>& pageDone) {
    const QByteArray bytes = decisionPdfBytes(document, pageDone);
    return !bytes.isEmpty() && writeBytes(path, bytes);
}

bool writeDecisionOdt(const QTextDocument& document, const QString& path) {
    return writeBytes(path, decisionOdtBytes(document));
}

void analyseForDecisionReport(DecisionReportContent& content, const AnalysisSettings& settings,
                              const std::vector<std::string>& primaryText, MethodHost& host) {
    if (!content.run.any()) return;
    content.primaryMarkMissing = settings.choice != ConsideredChoice::All && !content.run.primary;
    content.analysis = analyseDecision(*content.project, settings, primaryText, host);
}

}  // namespace qv

#include "decision_report.moc"
