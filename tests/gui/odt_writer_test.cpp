// The OpenDocument text file of a paged document, read back as an office
// suite reads it: the package (its type first and stored, the manifest, the
// XML parts), the texts exactly, the tables (one per table, the header row
// to repeat, rows kept whole, the columns' widths), the pictures of the
// charts, the page and its numbers; and, where LibreOffice is installed,
// the file as it shows a long table over its pages.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <private/qzipreader_p.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/chart.h"
#include "platform/document.h"
#include "platform/fonts.h"

namespace qvtest {
namespace {

using qv::PagedDocument;

// Written with brackets this is a call that decodes UTF-8; u"..." without them is the language's
// UTF-16 literal, used below wherever a QStringView is compared.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// 210 mm less twice 20 mm leaves 170 mm, and at 72 points to 25.4 mm that is about 481.89 pt. The
// column tests and the LibreOffice test take their shares of this width.
constexpr double kTextWidthPt = 170.0 * 72.0 / 25.4;  // A4 less margins of 2 cm

// ---- reading the package back ---------------------------------------------

struct Package {
    // The raw file is kept beside the unpacked parts because the check of the first local header
    // needs exact byte positions, which the zip reader does not give.
    QByteArray bytes;
    QStringList names;  // in the order they are stored
    std::map<QString, QByteArray> files;
};

// Reads every file entry into memory. A name stored twice would stand twice in names but only once
// in files, where the later entry replaces the earlier one.
Package unpack(const QByteArray& bytes) {
    Package p;
    p.bytes = bytes;
    // The buffer works on p.bytes itself and the zip reader on the buffer, so p.bytes must not
    // change before the loop below has ended.
    QBuffer buffer(&p.bytes);
    buffer.open(QIODevice::ReadOnly);
    QZipReader zip(&buffer);
    for (const QZipReader::FileInfo& info : zip.fileInfoList()) {
        if (!info.isFile) continue;
        p.names << info.filePath;
        p.files[info.filePath] = zip.fileData(info.filePath);
    }
    return p;
}

// "12.5pt" in points ("mm" and "cm" converted); NaN for anything else.
double points(const QString& length) {
    // Each unit is two characters long, which the chopping below relies on. For example "20mm"
    // becomes 20 * 72 / 25.4, about 56.69 points.
    static const std::pair<const char*, double> kUnits[] = {{"pt", 1.0}, {"mm", 72.0 / 25.4}, {"cm", 72.0 / 2.54}};
    for (const auto& [unit, factor] : kUnits)
        if (length.endsWith(QLatin1String(unit))) {
            bool ok = false;
            const double v = length.chopped(2).toDouble(&ok);
            // A bad number gives NaN rather than zero, and EXPECT_NEAR fails on NaN, so a missing
            // or malformed length cannot pass for a length of 0.
            return ok ? v * factor : std::numeric_limits<double>::quiet_NaN();
        }
    return std::numeric_limits<double>::quiet_NaN();
}

// The text of the element the reader stands on, as an office suite reads
// it: white space folded and trimmed, text:s as its spaces, text:tab as a
// tab, text:line-break as a line separator; the texts of inner elements
// (fields) included.
QString readText(QXmlStreamReader& xml) {
    // The reader must stand on a start element, which depth 1 stands for. On return it stands on
    // the matching end element, so the caller's loop never meets that end tag itself.
    QString text;
    bool folding = true;  // at the start or after a break: a space is dropped
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QStringView name = xml.qualifiedName();
            if (name == u"text:s") {
                const QStringView c = xml.attributes().value(QLatin1String("text:c"));
                // Without a text:c count the element means one space. "a   b" can be stored as
                // "a", a plain space and a text:s of 2: the plain space is kept once, the element
                // adds two, and all three are read back.
                text += QString(c.isEmpty() ? 1 : c.toInt(), QLatin1Char(' '));
                // Spaces from text:s are not folded: clearing the flag protects them from the
                // trimming at the end and lets a plain space after them count.
                folding = false;
            } else if (name == u"text:tab") {
                text += QLatin1Char('\t');
                // A plain space right after a tab or a break is dropped, so a writer that wants it
                // kept has to store it as text:s. The case SpaceAfterABreak depends on this.
                folding = true;
            } else if (name == u"text:line-break") {
                text += QChar::LineSeparator;
                folding = true;
            }
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isCharacters()) {
            for (const QChar c : xml.text()) {
                if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                    // Only the first white space of a run adds a space; the flag then swallows the
                    // rest until another character comes.
                    if (!folding) text += QLatin1Char(' ');
                    folding = true;
                } else {
                    text += c;
                    folding = false;
                }
            }
        }
    }
    // A folded space at the very end is dropped too.
    if (folding && text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

struct ReadParagraph {
    QString element;  // text:p or text:h
    QString style;
    // Stays 0 for text:p, since a missing outline attribute converts to 0.
    int outline = 0;
    QString text;
};

// Body data run in parallel by row: rows[r], rowStyles[r] and paragraphStyles[r] belong together.
// The header lists run by cell instead.
struct ReadTable {
    QString style;
    // One entry per table:table-column element. A repeat count on such an element is not expanded,
    // so the tests that count columns expect an element for each.
    QStringList columnStyles, columnCellStyles;
    int headerGroups = 0;
    QStringList headers, headerCellStyles, headerParagraphStyles;
    std::vector<QStringList> rows;
    QStringList rowStyles;
    std::vector<QStringList> paragraphStyles;
};

// The sizes are in points, converted when the frame is read; href names the picture's part in the
// package.
struct ReadFrame {
    QString paragraphStyle, anchor, href;
    double width = 0, height = 0;
};

// The styles of a part: per name, every attribute of its property elements.
using Styles = std::map<QString, std::map<QString, QString>>;

// Serves content.xml and styles.xml alike, as readXml fills it from either. Row, cell and column
// styles are looked up in the first, paragraph styles in the second.
struct Content {
    bool wellFormed = false;
    QString error;
    std::vector<ReadParagraph> paragraphs;  // outside tables
    std::vector<ReadTable> tables;
    std::vector<ReadFrame> frames;
    Styles styles;
};

// A style under its name; a default style as "#default-" and its family.
void readStyle(QXmlStreamReader& xml, Styles& styles) {
    const QXmlStreamAttributes own = xml.attributes();
    // Default styles carry no name of their own, so the family stands in: the one for paragraphs
    // is found as "#default-paragraph".
    const QString name = xml.qualifiedName() == u"style:default-style"
                             ? QStringLiteral("#default-") + own.value(QLatin1String("style:family")).toString()
                             : own.value(QLatin1String("style:name")).toString();
    // The style's own attributes and those of its inner elements share one flat map, so where a
    // name occurs twice the later value wins.
    auto& props = styles[name];
    for (const QXmlStreamAttribute& a : xml.attributes()) props[a.qualifiedName().toString()] = a.value().toString();
    // A page's footer has properties of the same names: "footer/..." here.
    int depth = 1, footerDepth = 0;
    // Reads on to the end tag of the style, so the caller goes on with whatever follows it.
    // Stopping at the end of the input keeps a broken file from looping for ever.
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // The style itself is depth 1, so a footer style directly inside it sets footerDepth
            // to 2, and its properties at depth 3 get the prefix. Its end tag, met while depth is
            // still 2, clears the mark.
            if (xml.qualifiedName() == u"style:footer-style") footerDepth = depth;
            const QString prefix = footerDepth ? QStringLiteral("footer/") : QString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                props[prefix + a.qualifiedName().toString()] = a.value().toString();
        } else if (xml.isEndElement()) {
            // Compared before depth is lowered, because footerDepth was taken after it had been
            // raised for the same element.
            if (depth == footerDepth) footerDepth = 0;
            --depth;
        }
    }
}

// Entered on the start tag of the table and left on its end tag. The first table:table end tag
// closes it, so this counts on tables not being nested.
ReadTable readTable(QXmlStreamReader& xml) {
    ReadTable t;
    t.style = xml.attributes().value(QLatin1String("table:style-name")).toString();
    bool inHeader = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.qualifiedName();
        if (xml.isEndElement() && name == u"table:table") break;
        if (xml.isEndElement() && name == u"table:table-header-rows") inHeader = false;
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (name == u"table:table-column") {
            t.columnStyles << a.value(QLatin1String("table:style-name")).toString();
            t.columnCellStyles << a.value(QLatin1String("table:default-cell-style-name")).toString();
        } else if (name == u"table:table-header-rows") {
            inHeader = true;
            ++t.headerGroups;
        } else if (name == u"table:table-row") {
            // Header rows get no entry in rows, so rows[0] is the first row of the body.
            if (!inHeader) {
                t.rows.emplace_back();
                t.paragraphStyles.emplace_back();
                t.rowStyles << a.value(QLatin1String("table:style-name")).toString();
            }
        } else if (name == u"table:table-cell" && inHeader) {
            // Only header cells are recorded with a style of their own; for body cells the tests
            // look at the column's default cell style.
            t.headerCellStyles << a.value(QLatin1String("table:style-name")).toString();
        } else if (name == u"text:p") {
            // Copied into a string before readText moves the reader on past the paragraph.
            const QString style = a.value(QLatin1String("text:style-name")).toString();
            const QString text = readText(xml);
            if (inHeader) {
                t.headers << text;
                t.headerParagraphStyles << style;
            } else if (!t.rows.empty()) {
                // There is one entry per text:p, not per cell. An empty cell therefore has to hold
                // an empty paragraph to be counted, and a cell with two paragraphs would make the
                // row one entry too long.
                t.rows.back() << text;
                t.paragraphStyles.back() << style;
            }
        }
    }
    return t;
}

// One pass over a whole part. Styles, tables and plain paragraphs are handed to a reader that
// consumes them to their end tag, while a figure's paragraph is left open so that the frame and
// image inside it come through this loop.
Content readXml(const QByteArray& bytes) {
    Content c;
    QXmlStreamReader xml(bytes);
    QString paragraphStyle;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            // In practice this sees the end of a figure's paragraph, since readText has already
            // swallowed the end tags of the others.
            if (xml.isEndElement() && xml.qualifiedName() == u"text:p") paragraphStyle.clear();
            continue;
        }
        const QStringView name = xml.qualifiedName();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == u"style:style" || name == u"style:page-layout" || name == u"style:default-style" ||
            name == u"style:font-face") {
            readStyle(xml, c.styles);
        } else if (name == u"table:table") {
            c.tables.push_back(readTable(xml));
        } else if (name == u"draw:frame") {
            ReadFrame f;
            // Empty when the frame stands outside a figure paragraph, and the figure test then
            // finds no such style.
            f.paragraphStyle = paragraphStyle;
            f.anchor = a.value(QLatin1String("text:anchor-type")).toString();
            f.width = points(a.value(QLatin1String("svg:width")).toString());
            f.height = points(a.value(QLatin1String("svg:height")).toString());
            c.frames.push_back(f);
        } else if (name == u"draw:image" && !c.frames.empty()) {
            // The image element lies inside its frame, so the link belongs to the frame added
            // last.
            c.frames.back().href = a.value(QLatin1String("xlink:href")).toString();
        } else if (name == u"text:p" || name == u"text:h") {
            ReadParagraph p;
            p.element = name.toString();
            p.style = a.value(QLatin1String("text:style-name")).toString();
            p.outline = a.value(QLatin1String("text:outline-level")).toInt();
            // A paragraph holding a figure is read element by element.
            if (p.style == QLatin1String("Figure")) {
                // Remembered for the frame inside. Calling readText here instead would skip over
                // that frame, and frames would stay empty.
                paragraphStyle = p.style;
                c.paragraphs.push_back(p);
                continue;
            }
            p.text = readText(xml);
            c.paragraphs.push_back(p);
        }
    }
    // The loop ends both at a proper end and at an error, so only this tells a complete part from
    // a cut or malformed one.
    c.wellFormed = !xml.hasError();
    c.error = xml.errorString();
    return c;
}

// Looking up a part that the package lacks throws, which ends the test as failed instead of
// comparing against empty content.
Content contentOf(const Package& p) { return readXml(p.files.at(QStringLiteral("content.xml"))); }
Content stylesOf(const Package& p) { return readXml(p.files.at(QStringLiteral("styles.xml"))); }

Package write(const PagedDocument& d) {
    // The check below is an EXPECT because the fatal ASSERT forms can be used only in functions
    // that return nothing.
    const QByteArray bytes = qv::odtFileBytes(d);
    EXPECT_FALSE(bytes.isEmpty()) << "no file was made";
    return unpack(bytes);
}

qv::Chart sampleChart(std::size_t lines = 3) {
    qv::Chart c;
    c.title = u("Оценки по критерию Гурвица");
    c.x.title = u("Коэффициент");
    c.y.title = u("Оценка");
    for (std::size_t i = 0; i < lines; ++i) {
        const double v = static_cast<double>(i % 10) / 10.0;
        c.lines.push_back({{{0.0, v}, {1.0, 1.0 - v}}, static_cast<int>(i)});
    }
    c.legend.push_back({u("Огибающая"), qv::ChartBlack, qv::Emphasis::Bold});
    return c;
}

// A document with a bit of everything.
PagedDocument sampleDocument() {
    PagedDocument d;
    d.title = u("Отчёт о решении");
    d.heading(u("Отчёт о решении"), 0);
    d.heading(u("Критерии"));
    // Holds the signs that XML reserves as well as both kinds of quotation marks, so every test
    // using this document also passes them through the escaping.
    d.paragraph(u("Цена < 100 & площадь > 40, «Глянцевый» \"потолок\""));
    // The reference points at the table held by the document, so its rows are added through it
    // before the next block follows.
    PagedDocument::Table& t = d.table({u("Критерий"), u("Важность")}, {70, 30});
    PagedDocument::addRow(t, {u("Цена"), u("5")});
    // The last argument marks the row as strong, which the file shows as bold.
    PagedDocument::addRow(t, {u("Площадь"), u("3")}, true);
    d.figure(sampleChart());
    return d;
}

// ---- the package -----------------------------------------------------------

TEST(OdtPackage, StartsWithItsTypeStoredAsIs) {
    const Package p = write(sampleDocument());
    ASSERT_FALSE(p.names.isEmpty());
    EXPECT_EQ(p.names.first(), QStringLiteral("mimetype"));
    EXPECT_EQ(p.files.at(QStringLiteral("mimetype")), QByteArray("application/vnd.oasis.opendocument.text"));
    // What a reader checks in the first bytes: the first local header,
    // method 0 (stored), no extra field, the name and then the type.
    const QByteArray& b = p.bytes;
    // A local header is 30 bytes and the name "mimetype" 8, so the type starts at 38 and its 39
    // characters end at 77. The size is asserted first because the indexing below needs those
    // bytes to exist.
    ASSERT_GT(b.size(), 38 + 39);
    EXPECT_TRUE(b.startsWith("PK\x03\x04"));
    // Bytes 8 and 9 hold the compression method, low byte first; 0 means stored.
    EXPECT_EQ(b[8], '\0');
    EXPECT_EQ(b[9], '\0');
    // Bytes 28 and 29 give the length of the extra field. It would lie between name and data, so a
    // field of n bytes would push the type from offset 38 to 38 + n.
    EXPECT_EQ(b[28], '\0');
    EXPECT_EQ(b[29], '\0');
    EXPECT_EQ(b.mid(30, 8), QByteArray("mimetype"));
    EXPECT_EQ(b.mid(38, 39), QByteArray("application/vnd.oasis.opendocument.text"));
}

TEST(OdtPackage, ManifestListsEveryPartItHolds) {
    PagedDocument d = sampleDocument();
    // A second figure in another size, so that the manifest has to list two pictures.
    d.figure(sampleChart(), QSizeF(600, 500));
    const Package p = write(d);
    QXmlStreamReader xml(p.files.at(QStringLiteral("META-INF/manifest.xml")));
    std::map<QString, QString> listed;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.qualifiedName() == u"manifest:file-entry")
            listed[xml.attributes().value(QLatin1String("manifest:full-path")).toString()] =
                xml.attributes().value(QLatin1String("manifest:media-type")).toString();
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(listed[QStringLiteral("/")], QStringLiteral("application/vnd.oasis.opendocument.text"));
    // The sets are compared whole, which catches a part missing from the manifest as well as an
    // entry with no part behind it. The type file and the manifest itself are left out, as is the
    // entry "/", which stands for the package.
    std::set<QString> held, inManifest;
    for (const QString& name : p.names)
        if (name != QLatin1String("mimetype") && name != QLatin1String("META-INF/manifest.xml")) held.insert(name);
    // Both sets are built before the lookups by part name below, since listed[...] adds an empty
    // entry for a name it does not find.
    for (const auto& [path, type] : listed)
        if (path != QLatin1String("/")) inManifest.insert(path);
    EXPECT_EQ(held, inManifest);
    for (const char* part : {"content.xml", "styles.xml", "meta.xml"})
        EXPECT_EQ(listed[QLatin1String(part)], QStringLiteral("text/xml")) << part;
    int pictures = 0;
    for (const auto& [path, type] : listed)
        if (path.startsWith(QLatin1String("Pictures/"))) {
            ++pictures;
            EXPECT_EQ(type, QStringLiteral("image/png")) << path.toStdString();
        }
    EXPECT_EQ(pictures, 2);
}

struct PartCase {
    const char* name;
    const char* path;
    const char* root;
};
// GoogleTest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class OdtParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(OdtParts, AreWellFormedUnderTheirRoot) {
    PagedDocument d = sampleDocument();
    // Signs reserved in XML in the title show whether the part that carries it stays well formed.
    d.title = u("Отчёт <о> & \"решении\"");
    const Package p = write(d);
    ASSERT_TRUE(p.files.count(QLatin1String(GetParam().path))) << GetParam().path;
    QXmlStreamReader xml(p.files.at(QLatin1String(GetParam().path)));
    // Takes the first start element only. In the loop readNext has to stay the left operand of the
    // condition: it moves the reader on, and were it skipped once root is filled the loop would
    // never end.
    QString root;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && root.isEmpty()) root = xml.qualifiedName().toString();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, QLatin1String(GetParam().root));
}

INSTANTIATE_TEST_SUITE_P(Odt, OdtParts,
                         ::testing::Values(PartCase{"Content", "content.xml", "office:document-content"},
                                           PartCase{"Styles", "styles.xml", "office:document-styles"},
                                           PartCase{"Meta", "meta.xml", "office:document-meta"},
                                           PartCase{"Manifest", "META-INF/manifest.xml", "manifest:manifest"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The title is plain text (no paragraph markup), XML's signs escaped and
// a character XML cannot hold replaced.
TEST(OdtPackage, MetaHoldsTheTitleAsGiven) {
    PagedDocument d;
    // The two spaces before the last words must survive, unlike in a paragraph, where plain runs
    // of spaces fold. The character U+0001 is not allowed in XML 1.0.
    d.title = u("Отчёт <о> & \"решении\"  от\x01 2 января");
    const Package p = write(d);
    QXmlStreamReader xml(p.files.at(QStringLiteral("meta.xml")));
    // The title is read so that any child element raises a reader error, which the check after the
    // loop reports.
    QString title;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.qualifiedName() == u"dc:title")
            title = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The bytes ef bf bd are the UTF-8 form of U+FFFD, the replacement character.
    EXPECT_EQ(title, u("Отчёт <о> & \"решении\"  от\xef\xbf\xbd 2 января"));
}

TEST(OdtPackage, EmptyDocumentIsStillACompleteFile) {
    const Package p = write(PagedDocument{});
    // value(0) gives an empty string when there are no names, so an empty package fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(p.names.value(0), QStringLiteral("mimetype"));
    const Content c = contentOf(p);
    EXPECT_TRUE(c.wellFormed) << c.error.toStdString();
    EXPECT_TRUE(c.paragraphs.empty());
    EXPECT_TRUE(stylesOf(p).wellFormed);
}

// ---- texts -------------------------------------------------------------

struct TextCase {
    const char* name;
    QString given;
    QString read;  // what an office suite reads
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class OdtTexts : public ::testing::TestWithParam<TextCase> {};

// The same text as a heading, a paragraph, a table's header and a cell.
TEST_P(OdtTexts, ReadBackAsGivenEverywhere) {
    const TextCase& c = GetParam();
    PagedDocument d;
    d.heading(c.given);
    d.paragraph(c.given, true);
    // The given text is the first header here and the second cell in the row below; the checks at
    // the end use these same positions.
    PagedDocument::Table& t = d.table({c.given, u("Б")}, {50, 50});
    PagedDocument::addRow(t, {u("А"), c.given});
    const Package p = write(d);
    const Content content = contentOf(p);
    ASSERT_TRUE(content.wellFormed) << content.error.toStdString();
    // Only the heading and the paragraph count here, because texts inside tables are collected by
    // readTable.
    ASSERT_EQ(content.paragraphs.size(), 2u);
    EXPECT_EQ(content.paragraphs[0].text, c.read) << "heading";
    EXPECT_EQ(content.paragraphs[1].text, c.read) << "paragraph";
    ASSERT_EQ(content.tables.size(), 1u);
    EXPECT_EQ(content.tables[0].headers.value(0), c.read) << "header";
    ASSERT_EQ(content.tables[0].rows.size(), 1u);
    EXPECT_EQ(content.tables[0].rows[0].value(1), c.read) << "cell";
}

const QChar kBreak = QChar::LineSeparator;

// Literals are split after some hex escapes because the escape would otherwise take the following
// "b" as another digit: "\x01b" is one character. A line feed, alone or after a carriage return,
// becomes one break. Half a surrogate pair is replaced by U+FFFD, while a complete pair, one
// character beyond the 16-bit range, is kept.
INSTANTIATE_TEST_SUITE_P(
    Odt, OdtTexts,
    ::testing::Values(
        TextCase{"XmlSigns", u("a < b && c > \"d\" 'e' ]]>"), u("a < b && c > \"d\" 'e' ]]>")},
        TextCase{"Cyrillic", u("Глянцевый потолок — «ёлка»"), u("Глянцевый потолок — «ёлка»")},
        TextCase{"RunOfSpaces", u("a   b"), u("a   b")},
        TextCase{"LeadingAndTrailingSpaces", u("  a b "), u("  a b ")},
        TextCase{"OnlySpaces", u("   "), u("   ")},
        TextCase{"Tab", u("a\tb"), u("a\tb")},
        TextCase{"LineSeparator", u("Первая строка") + kBreak + u("вторая"), u("Первая строка") + kBreak + u("вторая")},
        TextCase{"SpaceAfterABreak", u("a") + kBreak + u(" b"), u("a") + kBreak + u(" b")},
        TextCase{"LineFeed", u("a\nb"), u("a") + kBreak + u("b")},
        TextCase{"CarriageReturnAndLineFeed", u("a\r\nb"), u("a") + kBreak + u("b")},
        TextCase{"ControlCharacter", u("a\x01" "b\x1f"), u("a\xef\xbf\xbd" "b\xef\xbf\xbd")},
        TextCase{"LoneSurrogate", u("a") + QChar(0xD800) + u("b"), u("a\xef\xbf\xbd" "b")},
        TextCase{"PairedSurrogates", u("a\xf0\x9f\x98\x80" "b"), u("a\xf0\x9f\x98\x80" "b")},
        TextCase{"Empty", QString(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- headings and paragraphs ------------------------------------------------

struct BlockCase {
    const char* name;
    std::function<void(PagedDocument&)> add;
    const char* element;
    int outline;
    double size;  // points
    bool bold;
    double top, bottom;  // points
    bool keepWithNext;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class OdtBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(OdtBlocks, HaveTheLookOfPrint) {
    const BlockCase& c = GetParam();
    PagedDocument d;
    // Each case adds exactly one block, so paragraphs[0] below is that block.
    c.add(d);
    const Package p = write(d);
    const Content content = contentOf(p), styles = stylesOf(p);
    ASSERT_EQ(content.paragraphs.size(), 1u);
    const ReadParagraph& para = content.paragraphs[0];
    EXPECT_EQ(para.element, QLatin1String(c.element));
    // Headings are numbered from 0 in the document and from 1 in the file: level 0 gives outline
    // 1, level 1 gives 2, and levels 2 and 7 both give 3. Plain paragraphs read as 0.
    EXPECT_EQ(para.outline, c.outline);
    ASSERT_TRUE(styles.styles.count(para.style)) << para.style.toStdString();
    const auto& s = styles.styles.at(para.style);
    EXPECT_NEAR(points(s.at(QStringLiteral("fo:font-size"))), c.size, 1e-3);
    // A property that is absent counts as not bold; looking for it first keeps at() from throwing.
    // The check for keep-with-next works the same way.
    EXPECT_EQ(s.count(QStringLiteral("fo:font-weight")) && s.at(QStringLiteral("fo:font-weight")) == u"bold", c.bold);
    // A pixel is 72 / 96 = 0.75 pt, so 4.5 pt is 6 pixels, 10.5 pt is 14, 6 pt is 8 and 3 pt is 4.
    EXPECT_NEAR(points(s.at(QStringLiteral("fo:margin-top"))), c.top, 1e-3);
    EXPECT_NEAR(points(s.at(QStringLiteral("fo:margin-bottom"))), c.bottom, 1e-3);
    EXPECT_EQ(s.count(QStringLiteral("fo:keep-with-next")) && s.at(QStringLiteral("fo:keep-with-next")) == u"always",
              c.keepWithNext);
    EXPECT_EQ(s.at(QStringLiteral("style:font-name")), QStringLiteral("Body"));
    EXPECT_EQ(s.at(QStringLiteral("fo:hyphenate")), QStringLiteral("false"));
}

// Margins are print's pixels (96 to the inch) in points.
INSTANTIATE_TEST_SUITE_P(
    Odt, OdtBlocks,
    ::testing::Values(
        BlockCase{"Title", [](PagedDocument& d) { d.heading(u("Отчёт"), 0); }, "text:h", 1, 16, true, 0, 4.5, true},
        BlockCase{"Section", [](PagedDocument& d) { d.heading(u("Критерии"), 1); }, "text:h", 2, 13, true, 10.5, 3,
                  true},
        BlockCase{"Part", [](PagedDocument& d) { d.heading(u("Важность"), 2); }, "text:h", 3, 11, true, 6, 3, true},
        BlockCase{"LevelBeyondTheLastIsAPart", [](PagedDocument& d) { d.heading(u("Глубже"), 7); }, "text:h", 3, 11,
                  true, 6, 3, true},
        BlockCase{"Paragraph", [](PagedDocument& d) { d.paragraph(u("Текст")); }, "text:p", 0, 9.5, false, 0, 3,
                  false},
        BlockCase{"StrongCaption", [](PagedDocument& d) { d.paragraph(u("Подпись"), true); }, "text:p", 0, 9.5, true, 0,
                  3, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- tables ------------------------------------------------------------

// A long word in a narrow column and a line break in a cell.
PagedDocument longTable(int rows) {
    PagedDocument d;
    d.title = u("Таблица");
    d.heading(u("Альтернативы"));
    PagedDocument::Table& t =
        d.table({u("№"), u("Оптимальная"), u("Описание альтернативы")}, {10, 16, 74});
    for (int r = 0; r < rows; ++r) {
        QString text = u("Квартира номер %1 у парка").arg(r + 1);
        // Rows of two to five lines here and there, so that page ends
        // meet some of them.
        if (r % 9 == 4) {
            const char* const more[] = {"вторая строка", "третья", "четвёртая", "пятая"};
            // The row index r = 4 gets one extra line, 13 two, 22 three and 31 four; at 40 the
            // count starts again with one. The remainder by 4 also keeps k inside the four texts.
            for (int k = 0; k <= r / 9 % 4; ++k) text += QChar::LineSeparator + u(more[k]);
        }
        // The number is padded to four digits, 0001 to 0300. The LibreOffice test counts its rows
        // by words of that shape, so the width must stay 4.
        PagedDocument::addRow(t, {QStringLiteral("%1").arg(r + 1, 4, 10, QLatin1Char('0')), u("Глянцевый"), text},
                              r % 5 == 0);
    }
    return d;
}

TEST(OdtTable, LongTableIsOneTableWithItsHeaderRowAndEveryCell) {
    const PagedDocument d = longTable(300);
    const Package p = write(d);
    const Content c = contentOf(p);
    ASSERT_TRUE(c.wellFormed) << c.error.toStdString();
    ASSERT_EQ(c.tables.size(), 1u) << "one table, not runs of short ones";
    const ReadTable& t = c.tables[0];
    // Block 0 is the heading, so the table is block 1; std::get throws if the block there is of
    // another kind.
    const auto& given = std::get<PagedDocument::Table>(d.blocks[1]);
    EXPECT_EQ(t.headerGroups, 1);
    EXPECT_EQ(t.headers, given.headers);
    ASSERT_EQ(t.rows.size(), given.rows.size());
    // An ASSERT, so that the first wrong row stops the test instead of printing hundreds of
    // further differences.
    for (std::size_t r = 0; r < t.rows.size(); ++r) ASSERT_EQ(t.rows[r], given.rows[r]) << "row " << r;
    // Every row kept whole, bold where it is strong, its cells in the
    // columns' cell style.
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        ASSERT_TRUE(c.styles.count(t.rowStyles[static_cast<qsizetype>(r)])) << r;
        EXPECT_EQ(c.styles.at(t.rowStyles[static_cast<qsizetype>(r)]).at(QStringLiteral("fo:keep-together")),
                  QStringLiteral("always"))
            << r;
    }
    // Row and cell styles are found in content.xml, but the paragraph styles that carry weight and
    // size are in styles.xml, so the second part is read too.
    const Content styles = stylesOf(p);
    auto bold = [&](const QString& style) {
        const auto& s = styles.styles.at(style);
        return s.count(QStringLiteral("fo:font-weight")) && s.at(QStringLiteral("fo:font-weight")) == u"bold";
    };
    // The same rule as in longTable, where rows 0, 5, 10 and so on are strong. Each paragraph of a
    // row must agree with it, in both directions.
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        for (const QString& style : t.paragraphStyles[r]) EXPECT_EQ(bold(style), r % 5 == 0) << r;
    for (const QString& style : t.headerParagraphStyles) {
        EXPECT_TRUE(bold(style));
        EXPECT_NEAR(points(styles.styles.at(style).at(QStringLiteral("fo:font-size"))), 8.5, 1e-3);
    }
    for (const QString& cell : t.headerCellStyles)
        EXPECT_EQ(c.styles.at(cell).at(QStringLiteral("fo:background-color")), QStringLiteral("#e8e8e8"));
    for (const QString& cell : t.columnCellStyles) {
        ASSERT_TRUE(c.styles.count(cell));
        // At 96 pixels to the inch the border of 0.375 pt is half a pixel, and the padding of 1.5
        // pt below is two pixels.
        EXPECT_EQ(c.styles.at(cell).at(QStringLiteral("fo:border")), QStringLiteral("0.375pt solid #909090"));
        EXPECT_NEAR(points(c.styles.at(cell).at(QStringLiteral("fo:padding"))), 1.5, 1e-3);
    }
}

TEST(OdtTable, EveryTableIsItsOwnWithItsOwnRows) {
    PagedDocument d;
    // The middle table has a header and no rows; it must still appear as a table and not shift the
    // rows of the next one.
    const int counts[] = {120, 0, 45};
    for (const int n : counts) {
        PagedDocument::Table& t = d.table({u("А"), u("Б")}, {50, 50});
        for (int r = 0; r < n; ++r) PagedDocument::addRow(t, {QString::number(r), QString::number(n)});
        d.paragraph(u("Между таблицами"));
    }
    const Content c = contentOf(write(d));
    ASSERT_EQ(c.tables.size(), 3u);
    // A set drops duplicates, so a size of 3 proves that no two tables share a style name.
    std::set<QString> styles;
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(c.tables[k].rows.size(), static_cast<std::size_t>(counts[k])) << k;
        EXPECT_EQ(c.tables[k].headers, QStringList({u("А"), u("Б")})) << k;
        styles.insert(c.tables[k].style);
    }
    EXPECT_EQ(styles.size(), 3u) << "each table has its own columns";
}

// Every row of every table is counted as it is written, out of all of
// them; told to stop, the writer gives no file.
TEST(OdtTable, RowsAreCountedAsWrittenAndAStopLeavesNoFile) {
    PagedDocument d;
    for (const int n : {120, 0, 45}) {
        PagedDocument::Table& t = d.table({u("А"), u("Б")}, {50, 50});
        for (int r = 0; r < n; ++r) PagedDocument::addRow(t, {QString::number(r), QString::number(n)});
    }
    std::vector<std::pair<int, int>> seen;
    // Called once per row; returning true lets the writer go on.
    const QByteArray whole = qv::odtFileBytes(d, [&](int done, int total) {
        seen.emplace_back(done, total);
        return true;
    });
    EXPECT_FALSE(whole.isEmpty());
    ASSERT_EQ(seen.size(), 165u);
    // The counts run on across the tables and never start again: 120 + 0 + 45 = 165, so call 121
    // reports the first row of the third table as (121, 165).
    for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], std::make_pair(static_cast<int>(k) + 1, 165));
    // The callback first returns false at done = 130, the tenth row of the third table. Exactly
    // 130 calls show that the writer stops there at once and that earlier tables do not save a
    // partial file.
    int calls = 0;
    EXPECT_TRUE(qv::odtFileBytes(d, [&](int done, int) {
                    ++calls;
                    return done < 130;
                }).isEmpty());
    EXPECT_EQ(calls, 130);
}

struct WidthCase {
    const char* name;
    std::vector<double> given;
    std::vector<double> shares;  // what the columns get, in per cent
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class OdtColumns : public ::testing::TestWithParam<WidthCase> {};

TEST_P(OdtColumns, HaveTheirSharesOfTheTextWidth) {
    const WidthCase& c = GetParam();
    PagedDocument d;
    QStringList headers;
    // The number of columns comes from the expected shares, not from the given widths, so that a
    // case may give fewer widths than there are headers.
    for (std::size_t k = 0; k < c.shares.size(); ++k) headers << QStringLiteral("H%1").arg(k);
    PagedDocument::addRow(d.table(headers, c.given), headers);
    const Content content = contentOf(write(d));
    ASSERT_EQ(content.tables.size(), 1u);
    const ReadTable& t = content.tables[0];
    const auto& table = content.styles.at(t.style);
    EXPECT_NEAR(points(table.at(QStringLiteral("style:width"))), kTextWidthPt, 0.01);
    EXPECT_EQ(table.at(QStringLiteral("table:align")), QStringLiteral("margins"));
    ASSERT_EQ(t.columnStyles.size(), static_cast<qsizetype>(c.shares.size()));
    // Relative widths mean something only against their sum, so they are added up first and
    // compared as percentages below. Each is written with a trailing asterisk, which chopped(1)
    // removes.
    double relTotal = 0.0;
    std::vector<double> rel;
    for (const QString& style : t.columnStyles) {
        rel.push_back(content.styles.at(style).at(QStringLiteral("style:rel-column-width")).chopped(1).toDouble());
        relTotal += rel.back();
    }
    for (std::size_t k = 0; k < c.shares.size(); ++k) {
        const auto& column = content.styles.at(t.columnStyles[static_cast<qsizetype>(k)]);
        // With widths 1 and 3 the shares are 25 and 75 per cent, so the columns measure about
        // 120.47 and 361.42 pt of the 481.89.
        EXPECT_NEAR(points(column.at(QStringLiteral("style:column-width"))), kTextWidthPt * c.shares[k] / 100.0, 0.01)
            << k;
        EXPECT_NEAR(rel[k] / relTotal * 100.0, c.shares[k], 0.02) << k;
    }
}

// A width that is negative or not a number makes all the columns equal, not just its own. The
// negative case adds up to 100 on purpose, so checking the sum alone would let it through. Four
// zeros have no sum to scale by and also end up equal.
INSTANTIATE_TEST_SUITE_P(
    Odt, OdtColumns,
    ::testing::Values(WidthCase{"One", {100}, {100}},
                      WidthCase{"NarrowAndWide", {10, 45, 45}, {10, 45, 45}},
                      WidthCase{"Fractions", {12.5, 12.25, 25.25, 50}, {12.5, 12.25, 25.25, 50}},
                      WidthCase{"EightColumns", {5, 10, 15, 20, 20, 15, 10, 5}, {5, 10, 15, 20, 20, 15, 10, 5}},
                      WidthCase{"NotAddingUpAreScaled", {1, 3}, {25, 75}},
                      WidthCase{"TooFewAreEqual", {100}, {50, 50}},
                      WidthCase{"NotANumberAreEqual", {std::numeric_limits<double>::quiet_NaN(), 50}, {50, 50}},
                      WidthCase{"NegativeAreEqual", {-10, 110}, {50, 50}},
                      WidthCase{"AllZeroAreEqual", {0, 0, 0, 0}, {25, 25, 25, 25}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OdtTable, RowsOfOtherLengthsFillTheHeadersColumns) {
    PagedDocument d;
    PagedDocument::Table& t = d.table({u("А"), u("Б"), u("В")}, {30, 30, 40});
    PagedDocument::addRow(t, {u("один")});
    // The fourth cell has no column and must be left out, while the short row before is filled up
    // with empty cells.
    PagedDocument::addRow(t, {u("1"), u("2"), u("3"), u("лишний")});
    t.strong.clear();  // a table without strong marks reads as plain
    const Content c = contentOf(write(d));
    ASSERT_EQ(c.tables.size(), 1u);
    ASSERT_EQ(c.tables[0].rows.size(), 2u);
    EXPECT_EQ(c.tables[0].rows[0], QStringList({u("один"), QString(), QString()}));
    EXPECT_EQ(c.tables[0].rows[1], QStringList({u("1"), u("2"), u("3")}));
}

TEST(OdtTable, WithoutHeadersHasNoHeaderRowAndItsWidestRowsColumns) {
    PagedDocument d;
    PagedDocument::Table& t = d.table({}, {});
    PagedDocument::addRow(t, {u("а"), u("б")});
    PagedDocument::addRow(t, {u("в")});
    d.table({}, {});  // nothing at all: no table
    const Content c = contentOf(write(d));
    ASSERT_EQ(c.tables.size(), 1u);
    EXPECT_EQ(c.tables[0].headerGroups, 0);
    // With neither headers nor widths the widest row decides: two cells make two columns, and the
    // second row gets an empty cell to match.
    EXPECT_EQ(c.tables[0].columnStyles.size(), 2);
    EXPECT_EQ(c.tables[0].rows[1], QStringList({u("в"), QString()}));
}

// ---- figures -----------------------------------------------------------

struct FigureCase {
    const char* name;
    QSizeF size;  // as given, document pixels
    std::size_t lines;
    // Three picture pixels per document pixel in the usual case, 600 x 360 giving 1800 x 1080,
    // which is 288 to the inch on the page. With 2500 lines it is one to one, or 96 to the inch.
    QSize pixels;    // of the picture
    QSizeF onPage;   // points
};
void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }

class OdtFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(OdtFigures, ArePicturesAtPrintResolutionInCentredFrames) {
    const FigureCase& c = GetParam();
    PagedDocument d;
    d.figure(sampleChart(c.lines), c.size);
    const Package p = write(d);
    const Content content = contentOf(p);
    ASSERT_EQ(content.frames.size(), 1u);
    const ReadFrame& f = content.frames[0];
    // The frame stands in its line like a character, so the centred paragraph is what centres the
    // picture.
    EXPECT_EQ(f.anchor, QStringLiteral("as-char"));
    // Document pixels become points by 0.75: 600 x 360 gives 450 x 270, and a height of 700 gives
    // 525.
    EXPECT_NEAR(f.width, c.onPage.width(), 1e-3);
    EXPECT_NEAR(f.height, c.onPage.height(), 1e-3);
    const Content styles = stylesOf(p);
    const auto& paragraph = styles.styles.at(f.paragraphStyle);
    EXPECT_EQ(paragraph.at(QStringLiteral("fo:text-align")), QStringLiteral("center"));
    EXPECT_EQ(paragraph.at(QStringLiteral("fo:keep-together")), QStringLiteral("always"));
    ASSERT_TRUE(p.files.count(f.href)) << f.href.toStdString();
    QImage image;
    ASSERT_TRUE(image.loadFromData(p.files.at(f.href), "PNG"));
    // The picture's stored resolution is in whole dots per metre, so the size worked out from it
    // below may be slightly off and is allowed one point.
    EXPECT_EQ(image.size(), c.pixels);
    // Its own resolution says the same size as the frame.
    EXPECT_NEAR(image.width() / (image.dotsPerMeterX() * 0.0254) * 72.0, c.onPage.width(), 1.0);
    // Painted: more than the white ground.
    std::set<QRgb> colours;
    // Every seventh pixel each way is enough to tell a drawing from an empty ground: of 1800 x
    // 1080 pixels this looks at 258 x 155 points.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
}

// The size is given in document pixels. A size of zero, or one with a side that is not a number,
// must give the same picture as chartSize().
INSTANTIATE_TEST_SUITE_P(
    Odt, OdtFigures,
    ::testing::Values(FigureCase{"DefaultSize", PagedDocument::chartSize(), 3, {1800, 1080}, {450, 270}},
                      FigureCase{"Tall", {600, 700}, 3, {1800, 2100}, {450, 525}},
                      FigureCase{"ThousandsOfLinesAtThePagesPixels", {600, 360}, 2500, {600, 360}, {450, 270}},
                      FigureCase{"NoSizeGetsTheDefault", {0, 0}, 3, {1800, 1080}, {450, 270}},
                      FigureCase{"NotANumberGetsTheDefault",
                                 {std::numeric_limits<double>::quiet_NaN(), 100}, 3, {1800, 1080}, {450, 270}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the page ----------------------------------------------------------------

TEST(OdtPage, IsA4WithMarginsOfTwoCentimetresAndPageNumbersInTheFooter) {
    const Package p = write(sampleDocument());
    QXmlStreamReader xml(p.files.at(QStringLiteral("styles.xml")));
    QString footer;
    bool current = false, count = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.qualifiedName() == u"style:footer") {
            // Only another name for the same reader: the inner loop moves the outer one on as
            // well, up to the end tag of the footer.
            QXmlStreamReader& r = xml;
            int depth = 1;
            while (depth > 0 && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement()) {
                    ++depth;
                    if (r.qualifiedName() == u"text:page-number")
                        current = r.attributes().value(QLatin1String("text:select-page")) == u"current";
                    if (r.qualifiedName() == u"text:page-count") count = true;
                } else if (r.isEndElement()) {
                    --depth;
                } else if (r.isCharacters()) {
                    // Text is gathered as it stands, without folding, and includes what the number
                    // fields hold. Indentation written inside the footer would therefore make the
                    // comparison below fail.
                    footer += r.text();
                }
            }
        }
    }
    EXPECT_FALSE(xml.hasError());
    // Both numbers are the texts stored inside the fields; an office program puts its own in their
    // place, as the LibreOffice test checks on every page.
    EXPECT_EQ(footer, u("Страница 1 из 1"));
    EXPECT_TRUE(current);
    EXPECT_TRUE(count);
    const Content styles = stylesOf(p);
    const auto& page = styles.styles.at(QStringLiteral("A4"));
    const double mm = 72.0 / 25.4;
    // 210 mm is about 595.28 pt, and the height of 297 mm about 841.89 pt.
    EXPECT_NEAR(points(page.at(QStringLiteral("fo:page-width"))), 210 * mm, 0.01);
    EXPECT_NEAR(points(page.at(QStringLiteral("fo:page-height"))), 297 * mm, 0.01);
    // The bottom margin is left out here because it is shorter than 2 cm by the room the footer
    // takes.
    for (const char* side : {"fo:margin-top", "fo:margin-left", "fo:margin-right"})
        EXPECT_NEAR(points(page.at(QLatin1String(side))), 20 * mm, 0.01) << side;
    // The footer stands in the bottom margin: the text area keeps its 2 cm.
    EXPECT_NEAR(points(page.at(QStringLiteral("fo:margin-bottom"))) + points(page.at(QStringLiteral("footer/fo:min-height"))) +
                    points(page.at(QStringLiteral("footer/fo:margin-top"))) - 20 * mm,
                0.0, 0.01);
    const auto& number = styles.styles.at(QStringLiteral("Footer"));
    EXPECT_NEAR(points(number.at(QStringLiteral("fo:font-size"))), 8.0, 1e-3);
    EXPECT_EQ(number.at(QStringLiteral("fo:text-align")), QStringLiteral("center"));
    EXPECT_EQ(number.at(QStringLiteral("fo:color")), QStringLiteral("#606060"));
    // The body: the dialog font as it prints here, never hyphenated.
    const auto& body = styles.styles.at(QStringLiteral("#default-paragraph"));
    EXPECT_NEAR(points(body.at(QStringLiteral("fo:font-size"))), 9.5, 1e-3);
    EXPECT_EQ(body.at(QStringLiteral("fo:hyphenate")), QStringLiteral("false"));
    // QFontInfo names the family actually found on this machine, which may differ from the one
    // asked for; the file holds it in single quotes.
    EXPECT_EQ(styles.styles.at(QStringLiteral("Body")).at(QStringLiteral("svg:font-family")),
              QLatin1Char('\'') + QFontInfo(qv::dialogFont()).family() + QLatin1Char('\''));
}

// ---- in LibreOffice -----------------------------------------------------------

// The words of a text: split at white space.
QStringList wordsOf(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// A 300-row table in LibreOffice (where it is installed): converted to PDF,
// every page shows the header row, and every word the PDF shows is a word
// of the document: none broken over two lines, none hyphenated.
TEST(OdtInLibreOffice, LongTableRepeatsItsHeaderOnEveryPageAndBreaksNoWord) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The tools are looked for before any work is done, and a machine without them reports the
    // test as skipped, not failed.
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PagedDocument d = longTable(300);
    // The narrow column just wide enough for its widest word in bold, as
    // the layout makes it: a little more than the word and the padding.
    QFont bold = qv::dialogFont();
    bold.setPointSizeF(9.5);
    bold.setBold(true);
    // Measuring on an image set to 96 pixels to the inch, rounded to 3780 dots per metre, makes
    // the word's width in pixels independent of the screen the tests run on.
    QImage measure(8, 8, QImage::Format_RGB32);
    measure.setDotsPerMeterX(static_cast<int>(std::lround(96 / 0.0254)));
    measure.setDotsPerMeterY(measure.dotsPerMeterX());
    const double word = QFontMetricsF(QFont(bold, &measure), &measure).horizontalAdvance(u("Глянцевый"));
    const double textPixels = kTextWidthPt * 96.0 / 72.0;
    // A reference, so the new widths go into the document written below; the headers and rows are
    // read through it again for the list of known words.
    auto& table = std::get<PagedDocument::Table>(d.blocks[1]);
    // The word gets a tenth more room and 8 pixels besides. The text width is about 642.5 pixels,
    // so a word of 60 pixels would give (66 + 8) / 642.5, about 11.5 per cent.
    table.widths[1] = (word * 1.1 + 8.0) / textPixels * 100.0;
    // The last column takes the rest, so the widths still add up to 100 and are not scaled, which
    // would change the narrow column again.
    table.widths[2] = 100.0 - table.widths[0] - table.widths[1];
    const QString odt = dir.filePath(QStringLiteral("table.odt"));
    {
        // The block ends before the conversion starts, so the file is closed and its contents are
        // on disk when LibreOffice opens it.
        QFile file(odt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(qv::odtFileBytes(d)), 0);
    }
    // A profile of its own, so that runs side by side (and the user's
    // LibreOffice) do not meet; the file by its absolute name, as one
    // argument, never through a shell.
    QProcess convert;
    // Error output is joined to normal output so that the message below, if no PDF appears, shows
    // whatever LibreOffice said.
    convert.setProcessChannelMode(QProcess::MergedChannels);
    convert.start(office, {QStringLiteral("-env:UserInstallation=") +
                               QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                           QStringLiteral("--outdir"), dir.path(), odt});
    // Waits up to three minutes; the result is also false when the program could not be started at
    // all.
    ASSERT_TRUE(convert.waitForFinished(180000)) << "LibreOffice did not finish";
    const QString pdf = dir.filePath(QStringLiteral("table.pdf"));
    // Success is judged by the PDF itself, named after table.odt, and not by the exit code.
    ASSERT_TRUE(QFile::exists(pdf)) << convert.readAll().toStdString();
    QProcess text;
    // -layout keeps the columns of a row side by side on one text line, which the header pattern
    // needs; the final "-" sends the text to standard output.
    text.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                           QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    // pdftotext puts a form feed after each page, so splitting leaves an empty piece at the end.
    // The next line removes it, or the number of pages would be one too high.
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    ASSERT_GE(pages.size(), 3) << "300 rows run over several pages";

    // The header's words on one line, in order, near the top of each page.
    const QRegularExpression header(u("№\\s+Оптимальная\\s+Описание альтернативы"));
    for (int k = 0; k < pages.size(); ++k) {
        const QStringList lines = pages[k].split(QLatin1Char('\n'));
        int at = -1;
        for (int l = 0; l < lines.size() && at < 0; ++l)
            if (header.match(lines[l]).hasMatch()) at = l;
        EXPECT_GE(at, 0) << "no header row on page " << k + 1;
        EXPECT_LT(at, 6) << "the header row is not at the top of page " << k + 1;
        // Rows are kept whole: below the header a row begins, never the
        // second line of a cell.
        if (at >= 0 && at + 1 < lines.size()) {
            // A row begins with its padded number at the left edge, so a digit as the very first
            // character marks a new row.
            EXPECT_TRUE(!lines[at + 1].isEmpty() && lines[at + 1][0].isDigit())
                << "page " << k + 1 << " goes on with: " << lines[at + 1].toStdString();
        }
        // Compared with the pages really produced, so this also shows that the footer's fields are
        // live and not fixed text.
        EXPECT_TRUE(pages[k].contains(u("Страница %1 из %2").arg(k + 1).arg(pages.size()))) << "page " << k + 1;
    }

    std::set<QString> known;
    auto learn = [&](const QString& t) {
        // Line separators become spaces first, so that the last word of one line in a cell and the
        // first of the next are learnt as two words.
        for (const QString& w : wordsOf(QString(t).replace(QChar::LineSeparator, QLatin1Char(' ')))) known.insert(w);
    };
    for (const QString& h : table.headers) learn(h);
    for (const QStringList& row : table.rows)
        for (const QString& cell : row) learn(cell);
    // The heading and the footer are not part of the table, so their words are added by hand, and
    // the page numbers just below.
    learn(u("Альтернативы Страница из"));
    for (int k = 1; k <= pages.size(); ++k) known.insert(QString::number(k));
    // Half of a broken word, or two words run together, is no word of the document and lands here.
    // Twenty of them at most are printed.
    QStringList strangers;
    for (const QString& page : pages)
        for (const QString& w : wordsOf(page))
            if (!known.count(w)) strangers << w;
    EXPECT_TRUE(strangers.isEmpty()) << "words broken or run together: "
                                     << strangers.mid(0, 20).join(QLatin1Char(' ')).toStdString();
    // Every cell's words are there, the row numbers each once.
    int numbers = 0;
    // Four characters starting with a digit fit only the padded row numbers: the numbers inside
    // the cell texts reach 300 at most and so have three digits, and page numbers are shorter
    // still.
    for (const QString& page : pages)
        for (const QString& w : wordsOf(page))
            if (w.size() == 4 && w[0].isDigit()) ++numbers;
    EXPECT_EQ(numbers, 300);
}

}  // namespace
}  // namespace qvtest
