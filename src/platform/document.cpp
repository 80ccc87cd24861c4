#include "platform/document.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <algorithm>

#include "analysis/methodhost.h"
#include "platform/document_objects.h"
#include "platform/fonts.h"

namespace qv {

namespace {

// A block that must not end a page: it goes to the next page with the
// block after it.
constexpr int kKeepWithNext = QTextFormat::UserProperty + 10;

constexpr int kRowsPerTable = 40;  // rows of one table of a file to edit
constexpr double kOfficeWidening = 1.12;  // see Layout::table
const QSizeF kA4Pixels(210.0 / 25.4 * kDocumentResolution, 297.0 / 25.4 * kDocumentResolution);
constexpr double kPageMarginPixels = 20.0 / 25.4 * kDocumentResolution;

// The body's font, and the fonts of strong rows and of headers, measured at
// the resolution the document is laid out at, whatever the screen's is.
struct Fonts {
    Fonts() : measure(8, 8, QImage::Format_RGB32) {
        base = dialogFont();
        base.setPointSizeF(9.5);
        const int dotsPerMeter = static_cast<int>(kDocumentResolution / 0.0254 + 0.5);
        measure.setDotsPerMeterX(dotsPerMeter);
        measure.setDotsPerMeterY(dotsPerMeter);
        QFont boldBase = base, headerBase = base;
        boldBase.setBold(true);
        headerBase.setBold(true);
        headerBase.setPointSizeF(8.5);
        bold = QFont(boldBase, &measure);
        header = QFont(headerBase, &measure);
    }
    QImage measure;
    QFont base, bold, header;
};

// The share of the text width (per cent) a column needs so that no word and
// no number of its header or cells is broken: its widest word. Of long
// columns only the cells with about as many characters as the longest word
// so far are measured.
template <typename ColumnCell>
double measuredNeed(const Fonts& fonts, const QString& header, int rows, ColumnCell&& cellAt) {
    const QFontMetricsF head(fonts.header, &fonts.measure), body(fonts.bold, &fonts.measure);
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
    return (std::ceil(widest) + 2 * DocumentTableObject::kPadding + 2.0) / PagedDocument::textWidth() * 100.0;
}

// The text of a cell of a table's row; none where the row is short.
const QString& cellOf(const PagedDocument::Table& t, std::size_t r, int c) {
    static const QString none;
    const QStringList& row = t.rows[r];
    return c < row.size() ? row[c] : none;
}

// The requested shares, each widened to what its column needs, the
// room taken from the columns that have more than they need; where the
// needs alone pass the width, they are scaled to it (a word then breaks).
std::vector<double> fittedWidths(std::vector<double> widths, const std::vector<double>& needs) {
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

// Sets every table's columns to their laid-out shares: each widened to its
// widest word where the others have room; for a file to edit with room to
// spare, as an office suite sets the same fonts a little wider than Qt
// measures them at this resolution.
void fitColumns(PagedDocument& content, ChartForm form) {
    const Fonts fonts;
    for (PagedDocument::Block& block : content.blocks) {
        auto* t = std::get_if<PagedDocument::Table>(&block);
        if (!t) continue;
        const int rows = static_cast<int>(t->rows.size());
        std::vector<double> needs;
        for (int c = 0; c < static_cast<int>(t->headers.size()); ++c) {
            double need = measuredNeed(fonts, t->headers[c], rows,
                                       [&](int r) -> const QString& { return cellOf(*t, static_cast<std::size_t>(r), c); });
            if (form == ChartForm::Picture) need = need * kOfficeWidening + 0.5;
            needs.push_back(need);
        }
        t->widths = fittedWidths(std::move(t->widths), needs);
    }
}

// Lays a document's content out through one cursor; headings, paragraphs
// and tables share their formats.
class Layout {
public:
    Layout(QTextDocument& document, const PagedDocument& content, ChartForm charts, MethodHost* host)
        : document_(document), content_(content), cursor_(&document), charts_(charts), host_(host) {
        document_.setDefaultFont(fonts_.base);
        plain_.setFontWeight(QFont::Normal);
        bold_.setFontWeight(QFont::Bold);
        header_.setFontWeight(QFont::Bold);
        header_.setFontPointSize(8.5);
        header_.setBackground(QColor(0xe8, 0xe8, 0xe8));
        if (charts_ == ChartForm::Drawing) {
            QFont bold = fonts_.base, header = fonts_.base;
            bold.setBold(true);
            header.setBold(true);
            header.setPointSizeF(8.5);
            tables_ = new DocumentTableObject(fonts_.base, bold, header, kA4Pixels.height() - 2 * kPageMarginPixels,
                                              &document_);
        }
    }

    void run() {
        cursor_.beginEditBlock();
        for (const PagedDocument::Block& block : content_.blocks) {
            if (const auto* h = std::get_if<PagedDocument::Heading>(&block))
                h->level == 0 ? title(h->text) : heading(h->text, h->level);
            else if (const auto* p = std::get_if<PagedDocument::Paragraph>(&block))
                paragraph(p->text, p->strong);
            else if (const auto* t = std::get_if<PagedDocument::Table>(&block))
                table(*t);
            else if (const auto* f = std::get_if<PagedDocument::Figure>(&block))
                chart(f->chart, f->size);
        }
        finish();
    }


private:
    void title(const QString& text) {
        QTextBlockFormat block;
        block.setBottomMargin(6);
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setFontPointSize(16);
        startBlock(block, format);
        cursor_.insertText(text, format);
    }

    void heading(const QString& text, int level) {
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

    void paragraph(const QString& text, bool strong) {
        QTextBlockFormat block;
        block.setBottomMargin(4);
        // A caption in bold opens what follows it (a band of a table).
        if (strong) block.setProperty(kKeepWithNext, true);
        startBlock(block, strong ? bold_ : plain_);
        // Only the printed form: in the file to edit the joiners would stand
        // in the way of searching.
        cursor_.insertText(charts_ == ChartForm::Drawing ? unbroken(text) : text, strong ? bold_ : plain_);
    }

    // A line may end after a "/" (Unicode allows it there): in print "a/b"
    // stays on one line, and so does every phrase kept together.
    QString unbroken(QString text) const {
        text.replace(QStringLiteral("/"), QStringLiteral("/\u2060"));
        // A line may end after a hyphen even before a no-break space: word
        // joiners hold it on both sides.
        for (const QString& phrase : content_.keptTogether) {
            QString held = phrase;
            held.replace(QStringLiteral(" - "), QStringLiteral("\u00A0\u2060-\u2060\u00A0"));
            text.replace(phrase, held);
        }
        return text;
    }

    // A table with one header row, repeated on every page it runs over. For
    // print the rows are drawn (see DocumentTableObject); for a file to edit
    // they are Qt tables, a long one as a run of tables of a page's rows or
    // so, each with the header: Qt's layout of one table over hundreds of
    // pages takes minutes, a run of short ones a moment.
    // Its columns' widths are the laid-out ones (fitColumns).
    void table(const PagedDocument::Table& t) {
        const int rows = static_cast<int>(t.rows.size());
        if (host_) host_->progressStart(rows);
        const std::vector<double>& widths = t.widths;
        if (tables_) {
            drawnTable(t, widths);
            return;
        }
        const int columns = static_cast<int>(t.headers.size());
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
        const double textPoints = PagedDocument::textWidth() * 72.0 / kDocumentResolution;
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
            QTextTable* table = cursor_.insertTable(count + 1, columns, format);
            for (int c = 0; c < columns; ++c) put(table, 0, c, t.headers[c], header_);
            for (int r = 0; r < count; ++r) {
                const auto row = static_cast<std::size_t>(from + r);
                const QTextCharFormat& f = t.strong[row] ? bold_ : plain_;
                for (int c = 0; c < columns; ++c) put(table, r + 1, c, cellOf(t, row, c), f);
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
    void drawnTable(const PagedDocument::Table& t, const std::vector<double>& widths) {
        const int rows = static_cast<int>(t.rows.size());
        const int columns = static_cast<int>(t.headers.size());
        const int table = tables_->addTable(t.headers, widths, PagedDocument::textWidth());
        // A font as small as it goes, so that a row's line is as high as the
        // row and the rows' lines meet.
        QTextCharFormat tiny;
        tiny.setFontPointSize(1);
        QTextCharFormat object = tiny;
        object.setObjectType(DocumentTableObject::kType);
        object.setProperty(DocumentTableObject::kTable, table);
        for (int r = 0; r < rows; ++r) {
            const auto row = static_cast<std::size_t>(r);
            QStringList cells;
            cells.reserve(columns);
            for (int c = 0; c < columns; ++c) cells << cellOf(t, row, c);
            const int parts = tables_->addRow(table, std::move(cells), t.strong[row] != 0);
            for (int part = 0; part < parts; ++part) {
                QTextBlockFormat block;
                block.setTopMargin(r == 0 && part == 0 ? 2 : 0);
                block.setBottomMargin(r + 1 < rows || part + 1 < parts ? 0 : 6);
                startBlock(block, tiny);
                object.setProperty(DocumentTableObject::kRow, r);
                object.setProperty(DocumentTableObject::kPart, part);
                cursor_.insertText(QString(QChar::ObjectReplacementCharacter), object);
            }
            if (host_) {
                host_->progressStep();
                host_->processEvents();
            }
        }
    }

    void chart(Chart chart, QSizeF size) {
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
            object.setObjectType(DocumentChartObject::kType);
            object.setProperty(DocumentChartObject::kIndex, static_cast<int>(drawn_.size()));
            drawn_.push_back(chart);
            drawnSizes_.push_back(size);
            cursor_.insertText(QString(QChar::ObjectReplacementCharacter), object);
        } else {
            // The file to edit is written from the content, which paints
            // its charts itself (odtFileBytes): here the picture only holds
            // the chart's place, at its size.
            const QString name = QStringLiteral("chart%1.png").arg(++pictures_);
            // A resource of its own, so that the layout never looks for a
            // file of that name.
            static const QImage placeholder = [] {
                QImage dot(1, 1, QImage::Format_ARGB32_Premultiplied);
                dot.fill(Qt::white);
                return dot;
            }();
            document_.addResource(QTextDocument::ImageResource, QUrl(name), placeholder);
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
            document_.documentLayout()->registerHandler(DocumentChartObject::kType,
                                                        new DocumentChartObject(std::move(drawn_), std::move(drawnSizes_),
                                                                                &document_));
            document_.documentLayout()->registerHandler(DocumentTableObject::kType, tables_);
            // The new layout has placed its first lines already, the charts
            // without their size: it lays everything out again.
            document_.markContentsDirty(0, document_.characterCount());
        }
    }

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
    const PagedDocument& content_;
    QTextCursor cursor_;
    ChartForm charts_;
    MethodHost* host_;
    Fonts fonts_;
    QTextCharFormat plain_, bold_, header_;
    std::vector<Chart> drawn_;
    std::vector<QSizeF> drawnSizes_;
    DocumentTableObject* tables_ = nullptr;  // print: the tables drawn row by row
    int pictures_ = 0;
    bool first_ = true;
};

void keepHeadingsWithNext(QTextDocument& document);

// The content a document for a file to edit was laid out from, its columns
// fitted, kept with it: the OpenDocument file is written from the content.
class LaidOutContent : public QObject {
public:
    LaidOutContent(PagedDocument laidOut, QObject* parent) : QObject(parent), content(std::move(laidOut)) {
        setObjectName(QStringLiteral("LaidOutContent"));
    }
    const PagedDocument content;
};

}  // namespace

double PagedDocument::textWidth() { return kA4Pixels.width() - 2 * kPageMarginPixels - 1.0; }

double columnNeed(const QString& header, int rows, const std::function<QString(int)>& cellAt) {
    const Fonts fonts;
    return measuredNeed(fonts, header, rows, cellAt);
}

std::unique_ptr<QTextDocument> layOutDocument(PagedDocument content, ChartForm charts, MethodHost* host) {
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
    document->setMetaInformation(QTextDocument::DocumentTitle, content.title);
    fitColumns(content, charts);
    Layout(*document, content, charts, host).run();
    if (charts == ChartForm::Drawing)
        keepHeadingsWithNext(*document);
    else
        new LaidOutContent(std::move(content), document.get());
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
    const DocumentTableObject::Table* table = nullptr;
    QPointF headerTopLeft;
};

// Per page, the table whose rows go on at its top (none where the page
// starts with anything else), in a document laid out in `pages` pages.
std::vector<ContinuedTable> continuedTables(const QTextDocument& document, const DocumentTableObject* tables,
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
        const DocumentTableObject::Table* table = tables->tableOf(format);
        if (table && DocumentTableObject::continues(format))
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
    QTextLayout layout(QStringLiteral("Страница %1 из %2").arg(k + 1).arg(pages), font, document.documentLayout()->paintDevice());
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

bool printDocument(const QTextDocument& document, QPagedPaintDevice& device,
                         const std::function<bool(int done, int total)>& pageDone) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QSizeF page = document.pageSize();
    const int pages = document.pageCount();
    const auto* tables =
        document.findChild<DocumentTableObject*>(QStringLiteral("ReportTables"), Qt::FindDirectChildrenOnly);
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

QByteArray documentPdfBytes(const QTextDocument& document, const std::function<bool(int done, int total)>& pageDone) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) return {};
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quorvane"));
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setResolution(kDocumentResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        if (!printDocument(document, writer, pageDone)) return {};
    }
    if (!bytes.startsWith("%PDF-")) return {};
    return bytes;
}

QByteArray documentOdtBytes(const QTextDocument& document, const std::function<bool(int done, int total)>& rowsDone) {
    if (const auto* laidOut =
            document.findChild<const LaidOutContent*>(QStringLiteral("LaidOutContent"), Qt::FindDirectChildrenOnly))
        return odtFileBytes(laidOut->content, rowsDone);
    // A document laid out for print: Qt's own writer.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) return {};
        QTextDocumentWriter writer(&buffer, "ODF");
        if (!writer.write(&document)) return {};
    }
    return bytes;
}

QByteArray documentOdtBytes(PagedDocument content, const std::function<bool(int done, int total)>& rowsDone) {
    fitColumns(content, ChartForm::Picture);
    return odtFileBytes(content, rowsDone);
}

}  // namespace qv

