// The OpenDocument text file of a paged document, written from its content
// rather than from a laid-out QTextDocument: Qt's own writer knows no header
// rows and no rows kept whole, which an office suite needs to show a long
// table over its pages as print does.
//
// The package is a zip (Qt's zip writer) of XML parts streamed with
// QXmlStreamWriter, so that every text is escaped by the writer and a table
// of tens of thousands of rows costs what its bytes cost. The styles follow
// print: the dialog font at 9.5 pt, headings bold at 16, 13 and 11 pt, table
// headers bold at 8.5 pt on light grey, thin grey borders, A4 pages with
// margins of 2 cm and the page numbers in the bottom margin.
#include "platform/document.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QXmlStreamWriter>

#include <private/qzipwriter_p.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <unordered_map>

#include "platform/fonts.h"

namespace qv {
namespace {

// ---- page geometry (points) ----------------------------------------------

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kPageWidthMm = 210.0;
constexpr double kPageHeightMm = 297.0;
constexpr double kMarginMm = 20.0;
// The page number stands in the bottom margin, a third of it above the
// page's edge, as in print; the text area keeps its 2 cm all round.
constexpr double kFooterBottomMm = kMarginMm / 3.0;
constexpr double kFooterHeightMm = 5.0;
constexpr double kFooterGapMm = kMarginMm - kFooterBottomMm - kFooterHeightMm;
constexpr double kTextWidthPt = (kPageWidthMm - 2 * kMarginMm) * kPointsPerMm;

// Document pixels (96 to the inch) in points.
constexpr double pointsOf(double pixels) { return pixels * 72.0 / kDocumentResolution; }

// Charts are painted at three times the document's pixels, as sharp as
// print; a chart of thousands of lines at the page's own pixels (three
// times took seconds for ten thousand).
constexpr int kPictureScale = 3;
constexpr std::size_t kManyLines = 2000;
constexpr int kMaxPictureSide = 16384;

QString pt(double points) { return QString::number(points, 'f', 3) + QStringLiteral("pt"); }
QString mm(double millimetres) { return QString::number(millimetres, 'f', 3) + QStringLiteral("mm"); }

const char* const kNamespaces[][2] = {
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"xlink", "http://www.w3.org/1999/xlink"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
};

// An XML part in memory. Names are written as qualified names with the
// prefixes declared on the root element (no namespace lookups per element:
// a large table has millions of them).
class Part {
public:
    Part() : xml_(&bytes_) { xml_.setAutoFormatting(false); }

    void begin(const char* root) {
        xml_.writeStartDocument();
        xml_.writeStartElement(QLatin1String(root));
        for (const auto& ns : kNamespaces)
            xml_.writeAttribute(QStringLiteral("xmlns:") + QLatin1String(ns[0]), QLatin1String(ns[1]));
        attr("office:version", QStringLiteral("1.2"));
    }
    // The part in UTF-8; empty on a failure.
    QByteArray finish() {
        xml_.writeEndDocument();
        return xml_.hasError() ? QByteArray() : std::move(bytes_);
    }

    void open(const char* name) { xml_.writeStartElement(cached(name)); }
    void close() { xml_.writeEndElement(); }
    void empty(const char* name) { xml_.writeEmptyElement(cached(name)); }
    void attr(const char* name, const QString& value) { xml_.writeAttribute(cached(name), value); }
    void attr(const char* name, const char* value) { xml_.writeAttribute(cached(name), cached(value)); }
    void characters(const QString& text) { xml_.writeCharacters(text); }

private:
    // The names and fixed values, literals all, made into strings once:
    // a long table writes the same few millions of times.
    const QString& cached(const char* literal) {
        auto it = names_.find(literal);
        if (it == names_.end()) it = names_.emplace(literal, QString::fromLatin1(literal)).first;
        return it->second;
    }

    QByteArray bytes_;
    QXmlStreamWriter xml_;
    std::unordered_map<const char*, QString> names_;
};

// A character XML 1.0 cannot hold (most control characters, the two
// non-characters at the end of the basic plane, a surrogate out of its pair).
bool unwritable(const QString& text, qsizetype k) {
    const char16_t c = text[k].unicode();
    if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
    if (c == 0xFFFE || c == 0xFFFF) return true;
    if (QChar::isHighSurrogate(c)) return k + 1 >= text.size() || !text[k + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c)) return k == 0 || !text[k - 1].isHighSurrogate();
    return false;
}

// Whether a text needs more than plain characters: white space that an
// office suite would fold (a run of spaces, one at either end), tabs,
// breaks, characters XML cannot hold.
bool plain(const QString& text) {
    if (text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '))) return false;
    QChar before;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            (c == QLatin1Char(' ') && before == QLatin1Char(' ')) || c.isSurrogate() || c.unicode() >= 0xFFFE)
            return false;
        before = c;
    }
    return true;
}

bool breaking(QChar c) {
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\t');
}

// The text of a paragraph as it reads: spaces kept as typed (see above), tabs as text:tab, line separators and line
// feeds as line breaks; a character XML cannot hold is written as U+FFFD.
void writeText(Part& part, const QString& text) {
    if (plain(text)) {
        part.characters(text);
        return;
    }
    QString run;
    auto flush = [&] {
        if (!run.isEmpty()) part.characters(run);
        run.clear();
    };
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        // A space between two other characters stays one; any other (a
        // run, one at either end or after a break) is written as text:s.
        const bool single = k > 0 && !breaking(text[k - 1]) && k + 1 < text.size() &&
                            text[k + 1] != QLatin1Char(' ');
        if (c == QLatin1Char(' ') && !single) {
            qsizetype n = 1;
            while (k + n < text.size() && text[k + n] == QLatin1Char(' ')) ++n;
            flush();
            part.empty("text:s");
            if (n > 1) part.attr("text:c", QString::number(n));
            k += n - 1;
        } else if (c == QLatin1Char('\t')) {
            flush();
            part.empty("text:tab");
        } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QLatin1Char('\n')) {
            flush();
            part.empty("text:line-break");
        } else if (c == QLatin1Char('\r')) {
            if (k + 1 < text.size() && text[k + 1] == QLatin1Char('\n')) continue;  // CR LF: one break
            flush();
            part.empty("text:line-break");
        } else if (unwritable(text, k)) {
            run += QChar::ReplacementCharacter;
        } else {
            run += c;
        }
    }
    flush();
}

// A text that stands as it is (metadata, a font's name): only the
// characters XML cannot hold are replaced.
QString cleaned(const QString& text) {
    QString out = text;
    for (qsizetype k = 0; k < out.size(); ++k)
        if (unwritable(text, k)) out[k] = QChar::ReplacementCharacter;
    return out;
}

void paragraph(Part& part, const char* style, const QString& text) {
    part.open("text:p");
    if (style) part.attr("text:style-name", style);
    writeText(part, text);
    part.close();
}

// ---- styles ------------------------------------------------------------

// Opens a style of `family`; its properties follow, then close().
void openStyle(Part& p, const QString& name, const char* family) {
    p.open("style:style");
    p.attr("style:name", name);
    p.attr("style:family", family);
}

// A named paragraph style, with the name the office suite shows for it.
void openParagraphStyle(Part& p, const char* name, const char* display) {
    openStyle(p, QLatin1String(name), "paragraph");
    p.attr("style:display-name", QString::fromUtf8(display));
}

// The family the dialog font prints in here (the first installed of its
// families), so that the office suite sets the text as print does.
QString bodyFamily() {
    const QFont font = dialogFont();
    const QString resolved = QFontInfo(font).family();
    if (!resolved.isEmpty()) return resolved;
    return font.families().isEmpty() ? font.family() : font.families().constFirst();
}

void fontFaces(Part& p) {
    p.open("office:font-face-decls");
    p.empty("style:font-face");
    p.attr("style:name", "Body");
    p.attr("svg:font-family", QLatin1Char('\'') + cleaned(bodyFamily()) + QLatin1Char('\''));
    p.attr("style:font-family-generic", "swiss");
    p.attr("style:font-pitch", "variable");
    p.close();
}

void textProperties(Part& p, double size, bool bold, const char* colour = nullptr) {
    p.empty("style:text-properties");
    p.attr("style:font-name", "Body");
    p.attr("fo:font-size", pt(size));
    if (bold) p.attr("fo:font-weight", "bold");
    if (colour) p.attr("fo:color", colour);
    p.attr("fo:hyphenate", "false");
}

struct ParagraphStyle {
    const char* name;
    const char* display;
    double size;
    bool bold;
    double top, bottom;  // margins in document pixels
    bool keepWithNext;
    int outline;  // 0: not a heading
};

// Print's paragraphs: the title, sections, parts, body text and bold
// captions, the cells' texts (header, plain, bold) and the figures'.
const ParagraphStyle kParagraphStyles[] = {
    {"Title", "Заголовок отчёта", 16.0, true, 0.0, 6.0, true, 1},
    {"Heading_20_1", "Заголовок раздела", 13.0, true, 14.0, 4.0, true, 2},
    {"Heading_20_2", "Заголовок части", 11.0, true, 8.0, 4.0, true, 3},
    {"Text_20_body", "Текст", 9.5, false, 0.0, 4.0, false, 0},
    {"Caption_20_strong", "Подпись", 9.5, true, 0.0, 4.0, true, 0},
    {"Table_20_Heading", "Заголовок таблицы", 8.5, true, 0.0, 0.0, false, 0},
    // Short names for the cells' texts (the office suite shows the
    // display names): a long table holds them millions of times.
    {"TC", "Текст таблицы", 9.5, false, 0.0, 0.0, false, 0},
    {"TS", "Выделенный текст таблицы", 9.5, true, 0.0, 0.0, false, 0},
};

void stylesPart(Part& p) {
    fontFaces(p);
    p.open("office:styles");
    // Defaults: the body font, Russian, never hyphenated (a word broken by
    // the office suite would read as two).
    p.open("style:default-style");
    p.attr("style:family", "paragraph");
    p.empty("style:paragraph-properties");
    p.attr("fo:hyphenation-ladder-count", "no-limit");
    p.attr("style:writing-mode", "lr-tb");
    p.empty("style:text-properties");
    p.attr("style:font-name", "Body");
    p.attr("fo:font-size", pt(9.5));
    p.attr("fo:language", "ru");
    p.attr("fo:country", "RU");
    p.attr("fo:hyphenate", "false");
    p.close();
    for (const ParagraphStyle& s : kParagraphStyles) {
        openParagraphStyle(p, s.name, s.display);
        if (s.outline > 0) p.attr("style:default-outline-level", QString::number(s.outline));
        p.empty("style:paragraph-properties");
        p.attr("fo:margin-top", pt(pointsOf(s.top)));
        p.attr("fo:margin-bottom", pt(pointsOf(s.bottom)));
        if (s.keepWithNext) p.attr("fo:keep-with-next", "always");
        textProperties(p, s.size, s.bold);
        p.close();
    }
    // A figure: centred, between its margins, never split.
    openParagraphStyle(p, "Figure", "Рисунок");
    p.empty("style:paragraph-properties");
    p.attr("fo:margin-top", pt(pointsOf(4)));
    p.attr("fo:margin-bottom", pt(pointsOf(8)));
    p.attr("fo:text-align", "center");
    p.attr("fo:keep-together", "always");
    p.close();
    // The page number: 8 pt, grey, centred.
    openParagraphStyle(p, "Footer", "Нижний колонтитул");
    p.empty("style:paragraph-properties");
    p.attr("fo:text-align", "center");
    p.attr("fo:margin-top", "0pt");
    p.attr("fo:margin-bottom", "0pt");
    textProperties(p, 8.0, false, "#606060");
    p.close();
    p.close();  // office:styles

    p.open("office:automatic-styles");
    p.open("style:page-layout");
    p.attr("style:name", "A4");
    p.empty("style:page-layout-properties");
    p.attr("fo:page-width", mm(kPageWidthMm));
    p.attr("fo:page-height", mm(kPageHeightMm));
    p.attr("style:print-orientation", "portrait");
    p.attr("fo:margin-top", mm(kMarginMm));
    p.attr("fo:margin-left", mm(kMarginMm));
    p.attr("fo:margin-right", mm(kMarginMm));
    p.attr("fo:margin-bottom", mm(kFooterBottomMm));
    p.open("style:footer-style");
    p.empty("style:header-footer-properties");
    p.attr("fo:min-height", mm(kFooterHeightMm));
    p.attr("fo:margin-top", mm(kFooterGapMm));
    p.attr("style:dynamic-spacing", "false");
    p.close();
    p.close();
    p.close();  // office:automatic-styles

    p.open("office:master-styles");
    p.open("style:master-page");
    p.attr("style:name", "Standard");
    p.attr("style:page-layout-name", "A4");
    p.open("style:footer");
    p.open("text:p");
    p.attr("text:style-name", "Footer");
    p.characters(QString::fromUtf8("Страница "));
    p.open("text:page-number");
    p.attr("text:select-page", "current");
    p.characters(QStringLiteral("1"));
    p.close();
    p.characters(QString::fromUtf8(" из "));
    p.open("text:page-count");
    p.characters(QStringLiteral("1"));
    p.close();
    p.close();  // text:p
    p.close();  // style:footer
    p.close();
    p.close();
}

// ---- tables ------------------------------------------------------------

// The columns a table has: its headers, or where it has none its widest row.
qsizetype columnCount(const PagedDocument::Table& t) {
    qsizetype columns = t.headers.size();
    if (columns == 0)
        for (const QStringList& row : t.rows) columns = std::max(columns, row.size());
    return columns;
}

// The shares of the columns as given where they are sound (one per column,
// finite, not negative, some above zero), scaled to add up to 1; equal
// shares otherwise.
std::vector<double> columnShares(const PagedDocument::Table& t, qsizetype columns) {
    const auto n = static_cast<std::size_t>(columns);
    std::vector<double> shares(n, 1.0 / static_cast<double>(n));
    if (t.widths.size() != n) return shares;
    double total = 0.0;
    for (const double w : t.widths) {
        if (!std::isfinite(w) || w < 0.0) return shares;
        total += w;
    }
    if (!(total > 0.0) || !std::isfinite(total)) return shares;
    for (std::size_t c = 0; c < n; ++c) shares[c] = t.widths[c] / total;
    return shares;
}

void tableStyles(Part& p, int index, const std::vector<double>& shares) {
    const QString name = QStringLiteral("Table%1").arg(index);
    openStyle(p, name, "table");
    p.empty("style:table-properties");
    p.attr("style:width", pt(kTextWidthPt));
    p.attr("table:align", "margins");
    p.attr("fo:margin-top", pt(pointsOf(2)));
    p.attr("fo:margin-bottom", pt(pointsOf(6)));
    p.attr("table:border-model", "collapsing");
    p.close();
    for (std::size_t c = 0; c < shares.size(); ++c) {
        openStyle(p, name + QLatin1Char('.') + QString::number(c + 1), "table-column");
        p.empty("style:table-column-properties");
        p.attr("style:column-width", pt(kTextWidthPt * shares[c]));
        // Relative widths in ten-thousandths of the table, as whole numbers.
        p.attr("style:rel-column-width", QString::number(std::max(1L, std::lround(shares[c] * 10000.0))) +
                                             QLatin1Char('*'));
        p.close();
    }
}

void commonTableStyles(Part& p) {
    // Every row is kept whole on its page.
    openStyle(p, QStringLiteral("Row"), "table-row");
    p.empty("style:table-row-properties");
    p.attr("fo:keep-together", "always");
    p.close();
    const QString border = pt(pointsOf(0.5)) + QStringLiteral(" solid #909090");
    for (const bool header : {false, true}) {
        openStyle(p, header ? "HeaderCell" : "Cell", "table-cell");
        p.empty("style:table-cell-properties");
        p.attr("fo:padding", pt(pointsOf(2)));
        p.attr("fo:border", border);
        p.attr("style:vertical-align", "top");
        if (header) p.attr("fo:background-color", "#e8e8e8");
        p.close();
    }
}

// Counts the tables' rows as they are written; false once told to stop.
struct RowCount {
    const std::function<bool(int done, int total)>* rowsDone = nullptr;
    int done = 0;
    int total = 0;
    bool stopped = false;
    bool step() {
        ++done;
        if (rowsDone && *rowsDone && !(*rowsDone)(done, total)) stopped = true;
        return !stopped;
    }
};

void tableBody(Part& p, int index, const PagedDocument::Table& t, qsizetype columns, RowCount& count) {
    const QString name = QStringLiteral("Table%1").arg(index);
    p.open("table:table");
    p.attr("table:name", name);
    p.attr("table:style-name", name);
    for (qsizetype c = 0; c < columns; ++c) {
        p.empty("table:table-column");
        p.attr("table:style-name", name + QLatin1Char('.') + QString::number(c + 1));
        p.attr("table:default-cell-style-name", "Cell");
    }
    // The header row: the office suite repeats it at the top of every page
    // the table runs on to.
    if (!t.headers.isEmpty()) {
        p.open("table:table-header-rows");
        p.open("table:table-row");
        p.attr("table:style-name", "Row");
        for (qsizetype c = 0; c < columns; ++c) {
            p.open("table:table-cell");
            p.attr("table:style-name", "HeaderCell");
            paragraph(p, "Table_20_Heading", t.headers[c]);
            p.close();
        }
        p.close();
        p.close();
    }
    const QString empty;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const QStringList& row = t.rows[r];
        const bool strong = r < t.strong.size() && t.strong[r];
        p.open("table:table-row");
        p.attr("table:style-name", "Row");
        for (qsizetype c = 0; c < columns; ++c) {
            p.open("table:table-cell");
            paragraph(p, strong ? "TS" : "TC", c < row.size() ? row[c] : empty);
            p.close();
        }
        p.close();
        if (!count.step()) return;
    }
    p.close();
}

// ---- figures -----------------------------------------------------------

// A figure's size in document pixels: as given where it is sound, the
// default chart size otherwise.
QSizeF figureSize(const PagedDocument::Figure& f) {
    const QSizeF s = f.size;
    if (!std::isfinite(s.width()) || !std::isfinite(s.height()) || s.width() < 1.0 || s.height() < 1.0 ||
        s.width() > kMaxPictureSide || s.height() > kMaxPictureSide)
        return PagedDocument::chartSize();
    return s;
}

// The chart painted as a PNG of `size` document pixels at print
// resolution; empty when the picture cannot be made.
QByteArray chartPicture(Chart chart, QSizeF size) {
    chart.wholeTexts = true;  // print has no tool tips
    int scale = chart.lines.size() > kManyLines ? 1 : kPictureScale;
    while (scale > 1 && std::max(size.width(), size.height()) * scale > kMaxPictureSide) --scale;
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.setDevicePixelRatio(scale);
    // Painted with the fonts' points at the document's 96 dots to the inch
    // (the pixel ratio multiplies them), so that the texts have the size
    // they have on the page.
    const auto dotsPerMeter = [](double dpi) { return static_cast<int>(std::lround(dpi / 0.0254)); };
    image.setDotsPerMeterX(dotsPerMeter(kDocumentResolution));
    image.setDotsPerMeterY(dotsPerMeter(kDocumentResolution));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paint(painter, QRectF(QPointF(0, 0), size), chart);
    }
    // The file says what the picture measures on the page.
    image.setDevicePixelRatio(1.0);
    image.setDotsPerMeterX(dotsPerMeter(kDocumentResolution * scale));
    image.setDotsPerMeterY(dotsPerMeter(kDocumentResolution * scale));
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
    return png;
}

struct Picture {
    QString path;
    QByteArray png;
};

void figureBody(Part& p, const QString& path, QSizeF size, int index) {
    p.open("text:p");
    p.attr("text:style-name", "Figure");
    p.open("draw:frame");
    p.attr("draw:style-name", "Picture");
    p.attr("draw:name", QStringLiteral("Chart%1").arg(index));
    p.attr("text:anchor-type", "as-char");
    p.attr("svg:width", pt(pointsOf(size.width())));
    p.attr("svg:height", pt(pointsOf(size.height())));
    p.attr("draw:z-index", "0");
    p.empty("draw:image");
    p.attr("xlink:href", path);
    p.attr("xlink:type", "simple");
    p.attr("xlink:show", "embed");
    p.attr("xlink:actuate", "onLoad");
    p.close();
    p.close();
}

void pictureStyle(Part& p) {
    openStyle(p, QStringLiteral("Picture"), "graphic");
    p.empty("style:graphic-properties");
    p.attr("style:vertical-pos", "top");
    p.attr("style:vertical-rel", "baseline");
    p.attr("fo:padding", "0pt");
    p.attr("fo:border", "none");
    p.close();
}

// ---- the parts -----------------------------------------------------------

QByteArray contentPart(const PagedDocument& content, std::vector<Picture>& pictures, RowCount& count) {
    Part p;
    p.begin("office:document-content");
    fontFaces(p);
    p.open("office:automatic-styles");
    commonTableStyles(p);
    pictureStyle(p);
    int tables = 0;
    for (const PagedDocument::Block& block : content.blocks)
        if (const auto* t = std::get_if<PagedDocument::Table>(&block)) {
            const qsizetype columns = columnCount(*t);
            if (columns > 0) tableStyles(p, ++tables, columnShares(*t, columns));
        }
    p.close();
    p.open("office:body");
    p.open("office:text");
    tables = 0;
    for (const PagedDocument::Block& block : content.blocks) {
        if (const auto* h = std::get_if<PagedDocument::Heading>(&block)) {
            const int level = std::clamp(h->level, 0, 2);
            p.open("text:h");
            p.attr("text:style-name", kParagraphStyles[level].name);
            p.attr("text:outline-level", QString::number(level + 1));
            writeText(p, h->text);
            p.close();
        } else if (const auto* para = std::get_if<PagedDocument::Paragraph>(&block)) {
            paragraph(p, para->strong ? "Caption_20_strong" : "Text_20_body", para->text);
        } else if (const auto* t = std::get_if<PagedDocument::Table>(&block)) {
            const qsizetype columns = columnCount(*t);
            if (columns > 0) tableBody(p, ++tables, *t, columns, count);
            if (count.stopped) return {};
        } else if (const auto* f = std::get_if<PagedDocument::Figure>(&block)) {
            const QSizeF size = figureSize(*f);
            QByteArray png = chartPicture(f->chart, size);
            if (png.isEmpty()) return {};
            const int index = static_cast<int>(pictures.size()) + 1;
            pictures.push_back({QStringLiteral("Pictures/chart%1.png").arg(index), std::move(png)});
            figureBody(p, pictures.back().path, size, index);
        }
    }
    p.close();
    p.close();
    return p.finish();
}

QByteArray stylesXml() {
    Part p;
    p.begin("office:document-styles");
    stylesPart(p);
    return p.finish();
}

QByteArray metaPart(const QString& title) {
    Part p;
    p.begin("office:document-meta");
    p.open("office:meta");
    p.open("meta:generator");
    p.characters(QStringLiteral("Quorvane"));
    p.close();
    p.open("dc:title");
    p.characters(cleaned(title));
    p.close();
    p.close();
    return p.finish();
}

QByteArray manifestPart(const std::vector<Picture>& pictures) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("manifest:manifest"));
    xml.writeAttribute(QStringLiteral("xmlns:manifest"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"));
    xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
    auto entry = [&](const QString& path, const QString& type) {
        xml.writeEmptyElement(QStringLiteral("manifest:file-entry"));
        xml.writeAttribute(QStringLiteral("manifest:full-path"), path);
        if (path == QLatin1String("/")) xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
        xml.writeAttribute(QStringLiteral("manifest:media-type"), type);
    };
    entry(QStringLiteral("/"), QStringLiteral("application/vnd.oasis.opendocument.text"));
    for (const char* part : {"content.xml", "styles.xml", "meta.xml"})
        entry(QLatin1String(part), QStringLiteral("text/xml"));
    for (const Picture& picture : pictures) entry(picture.path, QStringLiteral("image/png"));
    xml.writeEndDocument();
    return xml.hasError() ? QByteArray() : bytes;
}

}  // namespace

QByteArray odtFileBytes(const PagedDocument& content, const std::function<bool(int done, int total)>& rowsDone) {
    RowCount count;
    count.rowsDone = &rowsDone;
    for (const PagedDocument::Block& block : content.blocks)
        if (const auto* t = std::get_if<PagedDocument::Table>(&block)) count.total += static_cast<int>(t->rows.size());
    std::vector<Picture> pictures;
    const QByteArray body = contentPart(content, pictures, count);
    const QByteArray styles = stylesXml();
    const QByteArray meta = metaPart(content.title);
    const QByteArray manifest = manifestPart(pictures);
    if (body.isEmpty() || styles.isEmpty() || meta.isEmpty() || manifest.isEmpty()) return {};

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) return {};
        QZipWriter zip(&buffer);
        // The type first and stored as it is, so that a reader knows the
        // file from its first bytes.
        zip.setCompressionPolicy(QZipWriter::NeverCompress);
        zip.addFile(QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text"));
        zip.setCompressionPolicy(QZipWriter::AlwaysCompress);
        zip.addFile(QStringLiteral("content.xml"), body);
        zip.addFile(QStringLiteral("styles.xml"), styles);
        zip.addFile(QStringLiteral("meta.xml"), meta);
        zip.addFile(QStringLiteral("META-INF/manifest.xml"), manifest);
        // PNG is compressed already.
        zip.setCompressionPolicy(QZipWriter::NeverCompress);
        for (const Picture& picture : pictures) zip.addFile(picture.path, picture.png);
        zip.close();
        if (zip.status() != QZipWriter::NoError) return {};
    }
    return bytes;
}

}  // namespace qv
