// The objects a laid-out document draws where its layout places them: the
// charts, and the rows of the tables. Only platform/document.cpp uses them.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QSizeF>
#include <QStringList>
#include <QTextLayout>
#include <QTextObjectInterface>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/chart.h"
#include "platform/document.h"

namespace qv {

// Paints the charts of one document where the layout places them, on the
// device the document is drawn on: a PDF keeps them as drawings.
class DocumentChartObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kType = QTextFormat::UserObject + 19;
    static constexpr int kIndex = QTextFormat::UserProperty + 1;

    DocumentChartObject(std::vector<Chart> charts, std::vector<QSizeF> sizes, QObject* parent)
        : QObject(parent), charts_(std::move(charts)), sizes_(std::move(sizes)) {}

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const int index = format.intProperty(kIndex);
        if (index < 0 || static_cast<std::size_t>(index) >= sizes_.size()) return PagedDocument::chartSize();
        return sizes_[static_cast<std::size_t>(index)];
    }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override {
        const int index = format.intProperty(kIndex);
        if (index < 0 || static_cast<std::size_t>(index) >= charts_.size()) return;
        painter->save();
        paint(*painter, rect, charts_[static_cast<std::size_t>(index)]);
        painter->restore();
    }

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
class DocumentTableObject : public QObject, public QTextObjectInterface {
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
    DocumentTableObject(QFont plain, QFont bold, QFont header, double pageRoom, QObject* parent)
        : QObject(parent), measure_(8, 8, QImage::Format_RGB32), pageRoom_(pageRoom) {
        // Measured and drawn at the resolution the document is laid out
        // and printed at, whatever the screen's is.
        const int dotsPerMeter = static_cast<int>(kDocumentResolution / 0.0254 + 0.5);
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

}  // namespace qv
