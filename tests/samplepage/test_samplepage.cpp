/*
 * Checks the page that SpecimenPage builds, the tokens that CssTokens reads from a sheet and the
 * addresses that CssText rewrites, mostly against expected texts written out in full. Qt Test runs
 * a slot once for each row that the slot with the same name and a _data ending adds, and the two
 * share nothing but the column names. The helpers at the top take tag names, attribute names and
 * selectors out of a finished page with regular expressions, so a test can compare the whole set
 * or list and notice extra markup as well as missing markup. Tests that write files each make
 * their own temporary folder, so they can run in any order.
 */
#include "csstext.h"
#include "csstokens.h"
#include "documentstate.h"
#include "nonregularfiles.h"
#include "pageelements.h"
#include "samplepage.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "styletable.h"
#include "testfiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;

namespace {

// Every element name that an opening or closing tag of the page names, the style element's
// text left out.
QSet<QString> tagNames(const QString &page)
{
    // The style text is cut from a copy because a "<" inside CSS could otherwise be read as a tag.
    QString text = page;
    const qsizetype styleOpen = text.indexOf(u"<style>");
    const qsizetype styleClose = text.indexOf(u"</style>");
    // The 7 is the length of "<style>", so both tags stay and "style" is still counted: with the
    // tags at 100 and 150, the 43 characters from 107 on go. If either tag is missing the text
    // stays whole, since a styleClose of -1 cannot exceed a styleOpen of 0 or more.
    if (styleOpen >= 0 && styleClose > styleOpen)
        text.remove(styleOpen + 7, styleClose - styleOpen - 7);
    QSet<QString> names;
    // A name runs from a letter to the next space, slash or ">", so "</orvanta-entry>" gives
    // "orvanta-entry" and "<br/>" gives "br". Text that was escaped holds no "<" and adds nothing.
    static const QRegularExpression tag(u"</?([A-Za-z][^\\s/>]*)"_s);
    for (const QRegularExpressionMatch &m : tag.globalMatch(text))
        names.insert(m.captured(1).toLower());
    return names;
}

// Every attribute name in the tags of the page.
QSet<QString> attributeNames(const QString &page)
{
    // Works in two passes, first the tags and then the attributes inside each tag, so that words
    // in the page's text are not taken for attributes.
    QSet<QString> names;
    // A tag ends here at the first ">", which holds as long as the page writes ">" inside
    // attribute values as "&gt;".
    static const QRegularExpression tag(u"<[A-Za-z][^>]*>"_s);
    // The quoted value is part of the match, so the space in class="box wide" does not start
    // another name. Unquoted attributes count too: "<img src=x onerror=y>" would add both src and
    // onerror.
    static const QRegularExpression attribute(u"\\s([^\\s=>]+)(=\"[^\"]*\")?"_s);
    for (const QRegularExpressionMatch &t : tag.globalMatch(page)) {
        for (const QRegularExpressionMatch &a : attribute.globalMatch(t.captured(0)))
            names.insert(a.captured(1).toLower());
    }
    return names;
}

QStringList dataSelectors(const QString &page)
{
    // The values come back as they stand in the page, still escaped, in page order and with
    // duplicates kept. Callers therefore compare with forms such as "&quot;".
    QStringList selectors;
    // The value ends at the first quote, so a selector that holds a quote is read whole only
    // because the page writes it as "&quot;".
    static const QRegularExpression attribute(u" data-selector=\"([^\"]*)\""_s);
    for (const QRegularExpressionMatch &m : attribute.globalMatch(page))
        selectors.append(m.captured(1));
    return selectors;
}

bool isAscii(const QString &text)
{
    // True for an empty text. The tests that read pages back as Latin-1 rely on this property: for
    // ASCII the conversion loses nothing in either direction.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

orvanta::model::StyleRule commentOnly(const QString &comment)
{
    // Tag and class start empty; the tests pass the result through withSelector() to give the rule
    // its selector, so comment and selector can be chosen apart.
    return ruleOf(u"", u"", {{orvanta::model::Field::Comment, comment}});
}

} // namespace

// The specimen page: the sample element of each selector, the escaping of every text, the
// page's structure, and the addresses of the style sheet's copy.
class SpecimenPageTest : public QObject
{
    Q_OBJECT

private slots:
    // The sample of a selector, with the elements it needs around and inside it.
    void sampleMarkup_data()
    {
        // The column names must match the QFETCH names in sampleMarkup(), and each row must stream
        // its values in the order of the columns.
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("markup");
        // Shortens the rows that follow. The "T" in the expected markup is the sample text that
        // sampleMarkup() passes in.
        const auto row = [](const char *name, const QString &selector, const QString &markup) {
            QTest::newRow(name) << selector << markup;
        };
        row("tag and class", u"h1.title"_s,
            u"<h1 class=\"title\" data-selector=\"h1.title\">T</h1>"_s);
        // Without a tag, or with "*", the sample is a div, while data-selector still holds the
        // selector as it was written.
        row("class only", u".note"_s, u"<div class=\"note\" data-selector=\".note\">T</div>"_s);
        row("universal", u"*.note"_s, u"<div class=\"note\" data-selector=\"*.note\">T</div>"_s);
        row("two classes", u"div.box.wide"_s,
            u"<div class=\"box wide\" data-selector=\"div.box.wide\">T</div>"_s);
        // The tag is written in lower case but the class keeps its capitals, because class names
        // can be case-sensitive in a browser.
        row("tag in capitals, class kept", u"H2.Big"_s,
            u"<h2 class=\"Big\" data-selector=\"H2.Big\">T</h2>"_s);
        row("inline", u"span.x"_s, u"<span class=\"x\" data-selector=\"span.x\">T</span>"_s);
        // The href makes the element a real link, without which a browser would not apply link
        // styles to it.
        row("link", u"a.nav"_s, u"<a class=\"nav\" href=\"#\" data-selector=\"a.nav\">T</a>"_s);
        // An HTML parser drops a td that stands outside a table, so the cell needs the whole chain
        // of table, tbody and tr around it. The class and data-selector stay on the element that
        // the selector names.
        row("cell", u"td.small"_s,
            u"<table><tbody><tr><td class=\"small\" data-selector=\"td.small\">T</td></tr></tbody>"
            "</table>"_s);
        row("header cell", u"th.head"_s,
            u"<table><tbody><tr><th class=\"head\" data-selector=\"th.head\">T</th></tr></tbody>"
            "</table>"_s);
        // Here the named element is the row itself, so the text goes into an inner cell: a parser
        // would move text placed directly in a tr out of the table.
        row("row", u"tr.odd"_s,
            u"<table><tbody><tr class=\"odd\" data-selector=\"tr.odd\"><td>T</td></tr></tbody>"
            "</table>"_s);
        row("table head", u"thead.h"_s,
            u"<table><thead class=\"h\" data-selector=\"thead.h\"><tr><td>T</td></tr></thead>"
            "</table>"_s);
        row("table foot", u"tfoot.f"_s,
            u"<table><tfoot class=\"f\" data-selector=\"tfoot.f\"><tr><td>T</td></tr></tfoot>"
            "</table>"_s);
        row("table", u"table.grid"_s,
            u"<table class=\"grid\" data-selector=\"table.grid\"><tbody><tr><td>T</td></tr>"
            "</tbody></table>"_s);
        // This table holds no row, and it is the one among these rows that is expected to carry a
        // width.
        row("caption", u"caption.c"_s,
            u"<table width=\"100%\"><caption class=\"c\" data-selector=\"caption.c\">T</caption>"
            "</table>"_s);
        row("list item", u"li.item"_s,
            u"<ul><li class=\"item\" data-selector=\"li.item\">T</li></ul>"_s);
        row("list", u"ul.menu"_s,
            u"<ul class=\"menu\" data-selector=\"ul.menu\"><li>T</li></ul>"_s);
        row("numbered list", u"ol.steps"_s,
            u"<ol class=\"steps\" data-selector=\"ol.steps\"><li>T</li></ol>"_s);
        row("term", u"dt.term"_s,
            u"<dl><dt class=\"term\" data-selector=\"dt.term\">T</dt></dl>"_s);
        row("definition", u"dd.def"_s,
            u"<dl><dd class=\"def\" data-selector=\"dd.def\">T</dd></dl>"_s);
        row("definition list", u"dl.glossary"_s,
            u"<dl class=\"glossary\" data-selector=\"dl.glossary\"><dt>T</dt></dl>"_s);
        row("figure caption", u"figcaption.c"_s,
            u"<figure><figcaption class=\"c\" data-selector=\"figcaption.c\">T</figcaption>"
            "</figure>"_s);
        row("legend", u"legend.l"_s,
            u"<fieldset><legend class=\"l\" data-selector=\"legend.l\">T</legend></fieldset>"_s);
        row("summary", u"summary.s"_s,
            u"<details><summary class=\"s\" data-selector=\"summary.s\">T</summary></details>"_s);
        row("details", u"details.d"_s,
            u"<details class=\"d\" data-selector=\"details.d\"><summary>T</summary></details>"_s);
        // The CSS text is p.a\:b. The class attribute gets the name without its escape, a:b,
        // because a browser matches the selector against the unescaped name.
        row("an escaped colon in the class", u"p.a\\:b"_s,
            u"<p class=\"a:b\" data-selector=\"p.a\\:b\">T</p>"_s);
        // \31 is the character "1" and the space after it only ends the escape, so the class is
        // "1x" and not "1 x", which would be two classes.
        row("an escaped digit first", u"p.\\31 x"_s,
            u"<p class=\"1x\" data-selector=\"p.\\31 x\">T</p>"_s);
        // Two dashes may start a CSS name, unlike a dash and a digit, which sampleNote_data()
        // expects to be no class.
        row("a class of two dashes", u"p.--x"_s,
            u"<p class=\"--x\" data-selector=\"p.--x\">T</p>"_s);
        // The pseudo-class cannot be put into markup: it is missing from the sample's attributes
        // and kept in data-selector.
        row("a pseudo-class after the class", u"a.nav:hover"_s,
            u"<a class=\"nav\" href=\"#\" data-selector=\"a.nav:hover\">T</a>"_s);
        // No class was read, so the sample has no class attribute at all instead of an empty one.
        row("no class after the dot", u"p."_s, u"<p data-selector=\"p.\">T</p>"_s);
        // Elements that run, load, hide their text or take none become a div.
        for (const char *tag :
             {"script",   "style",     "iframe", "object", "embed",  "img",    "input",
              "template", "head",      "html",   "body",   "title",  "meta",   "link",
              "base",     "textarea",  "select", "option", "button", "svg",    "math",
              "noscript", "frameset",  "br",     "hr",     "video",  "canvas", "dialog",
              "marquee",  "my-widget", "1abc",   "\"><img"}) {
            // The last tags of the list are not element names at all. The expected data-selector
            // goes through escaped() because of the one with a quote and angle brackets; escaped()
            // has its own rows further down.
            const QString selector = QString::fromLatin1(tag) + u".x"_s;
            QTest::newRow(tag) << selector
                               << u"<div class=\"x\" data-selector=\""_s +
                                      SpecimenPage::escaped(selector) + u"\">T</div>"_s;
        }
    }
    void sampleMarkup()
    {
        QFETCH(QString, selector);
        QFETCH(QString, markup);
        // Compares the markup byte for byte, so the order of the attributes is part of what is
        // checked.
        QCOMPARE(SpecimenPage::sampleMarkup(selector, u"T"), markup);
    }

    // Why a sample may not show its rule: the note beside it.
    void sampleNote_data()
    {
        // The note is carried as the int of its enum value, and sampleNote() casts the sample's
        // note in the same way.
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("note");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QStringList>("classes");
        using Note = SpecimenPage::Sample::Note;
        QTest::newRow("plain") << u"h1.title"_s << int(Note::None) << QString()
                               << QStringList{u"title"_s};
        // The class is still read when the element itself is replaced, so the div shows the rule's
        // class.
        QTest::newRow("script") << u"script.x"_s << int(Note::NotContent) << QString()
                                << QStringList{u"x"_s};
        // "rest" is the part of the selector from the point where plain classes end. The classes
        // read before that point stay in the list.
        QTest::newRow("pseudo-class")
            << u"a.nav:hover"_s << int(Note::NotClasses) << u":hover"_s << QStringList{u"nav"_s};
        QTest::newRow("id") << u"p.x#main"_s << int(Note::NotClasses) << u"#main"_s
                            << QStringList{u"x"_s};
        // A CSS name cannot start with a digit, so the dot and everything after it become the rest
        // and no class is read.
        QTest::newRow("digit first")
            << u"p.1x"_s << int(Note::NotClasses) << u".1x"_s << QStringList{};
        QTest::newRow("dash and digit")
            << u"p.-1"_s << int(Note::NotClasses) << u".-1"_s << QStringList{};
        // Reading stops at the first dot that no name follows: "a" is kept, and "b" is not picked
        // up later although it would be a class on its own.
        QTest::newRow("two dots") << u"p.a..b"_s << int(Note::NotClasses) << u"..b"_s
                                  << QStringList{u"a"_s};
        // The rest is kept raw here; escaping belongs to the step that puts it into a page.
        QTest::newRow("markup in the class")
            << u"p.\"><img src=x onerror=alert(1)>"_s << int(Note::NotClasses)
            << u".\"><img src=x onerror=alert(1)>"_s << QStringList{};
        // When both reasons apply, the replaced element decides the note, and the rest is still
        // filled in.
        QTest::newRow("not content and more")
            << u"img.a:hover"_s << int(Note::NotContent) << u":hover"_s << QStringList{u"a"_s};
    }
    void sampleNote()
    {
        QFETCH(QString, selector);
        QFETCH(int, note);
        QFETCH(QString, rest);
        QFETCH(QStringList, classes);
        const SpecimenPage::Sample sample = SpecimenPage::sampleFor(selector);
        QCOMPARE(int(sample.note), note);
        QCOMPARE(sample.rest, rest);
        QCOMPARE(sample.classes, classes);
        // Ties the text to the enum: the note's text is empty for None and must not be empty for
        // the other notes in these rows.
        QCOMPARE(SpecimenPage::noteText(sample).isEmpty(),
                 note == int(SpecimenPage::Sample::Note::None));
    }

    void escaped_data()
    {
        // Each row gives a raw text and the HTML that makes a browser show that text again.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        // The ampersand is escaped as well, so a typed "&amp;" becomes "&amp;amp;" and shows as
        // typed. Both kinds of quotes are covered, which lets the result stand in a quoted
        // attribute.
        QTest::newRow("markup characters") << u"<a href=\"x\" title='y'>&amp;</a>"_s
                                           << u"&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;"
                                              "&amp;amp;&lt;/a&gt;"_s;
        QTest::newRow("plain") << u"Arial, 12pt; #fff"_s << u"Arial, 12pt; #fff"_s;
        // Characters beyond ASCII become hexadecimal references, such as U+00E9 to "&#xe9;", which
        // makes the page independent of the encoding it declares.
        QTest::newRow("outside ASCII") << u"caf\u00e9 \u20ac"_s << u"caf&#xe9; &#x20ac;"_s;
        // The character takes two UTF-16 units but must give one reference; a reference to each
        // surrogate would be invalid in HTML.
        QTest::newRow("outside the basic plane")
            << QString::fromUcs4(U"\U0001F600") << u"&#x1f600;"_s;
        // Half a pair stands for no character and becomes U+FFFD. The "x" after it must survive
        // and not be taken for the other half.
        QTest::newRow("a lone surrogate") << QString(QChar(0xd800)) + u'x' << u"&#xfffd;x"_s;
        QTest::newRow("tab and line feed stay") << u"a\tb\nc"_s << u"a\tb\nc"_s;
        // Four characters give four replacement marks. References to the characters themselves
        // would not help: HTML reads "&#x85;" as a different character, and "&#x0;" as an error.
        QTest::newRow("controls") << QString(QChar(0)) + QChar(0x85) + QChar(0x7f) + u'\r'
                                  << u"&#xfffd;&#xfffd;&#xfffd;&#xfffd;"_s;
        QTest::newRow("a closing style tag")
            << u"</style><script>"_s << u"&lt;/style&gt;&lt;script&gt;"_s;
    }
    void escaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(SpecimenPage::escaped(text), html);
    }

    // Every rule in list order, and nothing that the document's texts try to put in.
    void page_holdsOnlyItsOwnMarkup()
    {
        // The rules and options put markup into every text the test sets: comment, class, tag,
        // title, sheet name and sample text. The first rule is harmless and shows the normal case.
        StyleTable table;
        QVERIFY(table.AddStyle(withSelector(commentOnly(u"Page title"_s), u"h1"_s, u"title"_s)));
        QVERIFY(table.AddStyle(withSelector(commentOnly(u"</style><script>alert(1)</script>"_s),
                                            u"script"_s, u"x"_s)));
        // The tag p is usable and the class is not, so the sample is expected to be a plain p with
        // the whole selector in data-selector.
        QVERIFY(table.AddStyle(ruleOf(u"p"_s, u"\"><img src=x onerror=alert(1)>"_s)));
        QVERIFY(
            table.AddStyle(withSelector(commentOnly(u"<!-- -->"_s), u"<iframe src=x>"_s, u"y"_s)));
        QVERIFY(table.AddStyle(withSelector(commentOnly(u"\u00e9t\u00e9"_s), u"td"_s, u"small"_s)));
        SpecimenPage::PageOptions options;
        options.title = u"Specimen - <title>\"x.css"_s;
        options.styleSheetName = u"a\"b c#d.css"_s;
        options.sampleText = u"<b onclick=x>bold</b> \u20ac"_s;
        const QString page = SpecimenPage::pageHtml(table, options);

        QVERIFY(isAscii(page));
        QVERIFY(page.startsWith(u"<!DOCTYPE html>\n"));
        // Starts from the page's own elements. The table has rules, so orvanta-empty is not
        // expected. The names added next belong to the samples: "script" and "<iframe src=x>" both
        // become a div, and td brings its table around it.
        QSet<QString> expectedTags = specimenPageElements();
        expectedTags.remove(u"orvanta-empty"_s);
        for (const QString &name :
             {u"h1"_s, u"div"_s, u"p"_s, u"table"_s, u"tbody"_s, u"tr"_s, u"td"_s})
            expectedTags.insert(name);
        // Equality of the sets fails on an extra name such as img or b, and also on an element
        // that has gone missing.
        QCOMPARE(tagNames(page), expectedTags);
        // An onerror, onclick or src in this set would mean that one of the texts had been read as
        // markup.
        QCOMPARE(attributeNames(page),
                 (QSet<QString>{u"charset"_s, u"name"_s, u"content"_s, u"rel"_s, u"href"_s,
                                u"class"_s, u"data-selector"_s}));
        // The comment that contains "</style>" must not add a second closing tag, which would end
        // the page's own style early.
        QCOMPARE(page.count(u"<style>"), 1);
        QCOMPARE(page.count(u"</style>"), 1);
        // Tag names have no case in HTML, so the search ignores it.
        QVERIFY(!page.contains(u"<script", Qt::CaseInsensitive));
        QVERIFY(!page.contains(u"<!--"));
        // The order is that of the AddStyle() calls. Tag and class are joined by a dot before
        // escaping, as in "&lt;iframe src=x&gt;.y".
        QCOMPARE(dataSelectors(page),
                 (QStringList{u"h1.title"_s, u"script.x"_s,
                              u"p.&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"_s,
                              u"&lt;iframe src=x&gt;.y"_s, u"td.small"_s}));
        // In the address the quote becomes %22, the space %20 and the hash %23. A bare "#" would
        // start a fragment, and the browser would ask for a file with a shorter name.
        QVERIFY(page.contains(u"<link rel=\"stylesheet\" href=\"a%22b%20c%23d.css\">"));
        QVERIFY(page.contains(u"<title>Specimen - &lt;title&gt;&quot;x.css</title>"));
        // Five rules give five samples, each with the sample text in its escaped form.
        QCOMPARE(page.count(u"&lt;b onclick=x&gt;bold&lt;/b&gt; &#x20ac;"), 5);
        QVERIFY(
            page.contains(u"<orvanta-comment>&lt;/style&gt;&lt;script&gt;alert(1)&lt;/script&gt;"
                          "</orvanta-comment>"));
        QVERIFY(page.contains(u"<orvanta-comment>&#xe9;t&#xe9;</orvanta-comment>"));
        // The page's own style stands before the sheet, which may then add rules of its own.
        QVERIFY(page.indexOf(u"<style>") < page.indexOf(u"<link rel="));
    }

    // The page follows the list's order, also after a sort.
    void page_followsTheListOrder()
    {
        // Tags and classes are chosen so that the order of adding, the order by tag and the order
        // by class all differ.
        StyleTable table;
        QVERIFY(table.AddStyle(ruleOf(u"p"_s, u"b"_s)));
        QVERIFY(table.AddStyle(ruleOf(u"h1"_s, u"c"_s)));
        QVERIFY(table.AddStyle(ruleOf(u"li"_s, u"a"_s)));
        SpecimenPage::PageOptions options;
        options.styleSheetName = u"s.css"_s;
        QCOMPARE(dataSelectors(SpecimenPage::pageHtml(table, options)),
                 (QStringList{u"p.b"_s, u"h1.c"_s, u"li.a"_s}));
        // The first sort of a column is descending.
        table.SortByColumn(1);
        // The result is descending by tag: p, li, h1. Descending by class would give h1.c, p.b,
        // li.a, so the test can tell the two columns apart.
        QCOMPARE(dataSelectors(SpecimenPage::pageHtml(table, options)),
                 (QStringList{u"p.b"_s, u"li.a"_s, u"h1.c"_s}));
    }

    // The entries stand in groups that a browser lays out only near the view: every entry
    // in one group, in the list's order, and no group without entries.
    void page_groupsTheEntries_data()
    {
        // The second column lists the number of entries expected in each group, in page order.
        QTest::addColumn<int>("rules");
        QTest::addColumn<QList<int>>("groups");

        // Without rules there is no group at all, not one empty group.
        QTest::newRow("none") << 0 << QList<int>{};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("one group full") << 64 << QList<int>{64};
        // The limit is 64 entries: 65 rules leave one over for a second group, and 200 rules give
        // three full groups and a last one of 8.
        QTest::newRow("one more") << 65 << QList<int>{64, 1};
        QTest::newRow("several") << 200 << QList<int>{64, 64, 64, 8};
    }

    void page_groupsTheEntries()
    {
        QFETCH(int, rules);
        QFETCH(QList<int>, groups);

        StyleTable table;
        QStringList selectors;
        for (int k = 0; k < rules; ++k) {
            const QString name = u"r"_s + QString::number(k);
            QVERIFY(table.AddStyle(ruleOf(u"p"_s, name)));
            // Built beside the table in the same order, so the later comparison covers both the
            // order and the completeness of the entries.
            selectors.append(u"p.r"_s + QString::number(k));
        }
        SpecimenPage::PageOptions options;
        options.styleSheetName = u"s.css"_s;
        const QString page = SpecimenPage::pageHtml(table, options);
        QCOMPARE(dataSelectors(page), selectors);
        QList<int> found;
        // The short match ends at the nearest closing tag, so neighbouring groups are not joined
        // into one. The option lets the dot cross line breaks inside a group.
        static const QRegularExpression group(u"<orvanta-group>(.*?)</orvanta-group>"_s,
                                              QRegularExpression::DotMatchesEverythingOption);
        qsizetype end = 0;
        for (const QRegularExpressionMatch &m : group.globalMatch(page)) {
            // An opening tag inside a match would mean that groups are nested or that one was not
            // closed.
            QVERIFY(!m.captured(1).contains(u"<orvanta-group>"));
            found.append(int(m.captured(1).count(u"<orvanta-entry>")));
            // Equal numbers of opening and closing tags show that no entry is split between two
            // groups.
            QCOMPARE(m.captured(1).count(u"<orvanta-entry>"),
                     m.captured(1).count(u"</orvanta-entry>"));
            // Remembers where the last group ended. With no groups it stays 0, and the final check
            // then looks at the whole page.
            end = m.capturedEnd();
        }
        QCOMPARE(found, groups);
        // Counting the bare tags finds an opening or closing tag without its partner, which the
        // pattern would pass over.
        QCOMPARE(page.count(u"<orvanta-group>"), groups.size());
        QCOMPARE(page.count(u"</orvanta-group>"), groups.size());
        // No entry outside a group.
        QVERIFY(!page.sliced(end).contains(u"<orvanta-entry>"));
    }

    // A sheet without a mark or @charset is read in the page's encoding.
    void page_declaresTheSheetsEncoding()
    {
        // The table is left empty on purpose, because the last check needs the text shown for a
        // sheet without rules.
        StyleTable table;
        SpecimenPage::PageOptions options;
        options.styleSheetEncoding = FileEncoding::Windows1252;
        QVERIFY(
            SpecimenPage::pageHtml(table, options).contains(u"<meta charset=\"windows-1252\">"));
        options.styleSheetEncoding = FileEncoding::Utf8;
        QVERIFY(SpecimenPage::pageHtml(table, options).contains(u"<meta charset=\"utf-8\">"));
        QVERIFY(SpecimenPage::pageHtml(table, options).contains(u"The style sheet has no rules."));
    }

    // The tokens of a whole sheet, each as "kind" or "kind:value", and that they cover it.
    void sheetTokens_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QStringList>("tokens");
        // \69 is "i", and the "m" after it is no hexadecimal digit, so the keyword's value is
        // "import". The escaped parenthesis belongs to the address and does not end it.
        QTest::newRow("an escaped import and an address")
            << u"@\\69mport url(a\\).png);"_s
            << QStringList{u"at:import"_s, u" "_s, u"url:a).png"_s, u";"_s};
        // \72 is "r", so the name is url. Because a quote follows the space, the address is not
        // one token: function, string and closing parenthesis come separately.
        QTest::newRow("url( and a string is a function")
            << u"u\\72l( 'x' )"_s
            << QStringList{u"function:url"_s, u" "_s, u"string:x"_s, u" "_s, u")"_s};
        // A space inside an unquoted address makes the whole of it bad, up to its closing
        // parenthesis. The string ends before the line break, which becomes a space token of its
        // own, and reading goes on with "b". Bad tokens carry no value.
        QTest::newRow("bad address and string")
            << u"url(a b) \"a\r\nb"_s
            << QStringList{u"bad-url"_s, u" "_s, u"bad-string"_s, u" "_s, u"ident:b"_s};
        QTest::newRow("an address cut off by the end") << u"url( a"_s << QStringList{u"url:a"_s};
        QTest::newRow("a comment cut off by the end")
            << u"a/* url(b)"_s << QStringList{u"ident:a"_s, u"comment"_s};
        // "1url" is a number with the unit "url", so what follows is a plain parenthesis and no
        // address. ".5%" may start with its point, "-x" is a name, and a "+" without a digit is a
        // single delimiter.
        QTest::newRow("numbers, markers and hashes")
            << u"1url(x) -->#h .5% -x +"_s
            << QStringList{u"dimension:url"_s, u"("_s,      u"ident:x"_s, u")"_s,          u" "_s,
                           u"-->"_s,           u"hash:h"_s, u" "_s,       u"percentage"_s, u" "_s,
                           u"ident:-x"_s,      u" "_s,      u"delim:+"_s};
        // A backslash before a line break is no escape outside a string, so it stands alone and
        // the break is ordinary space.
        QTest::newRow("a backslash before a line break")
            << u"\\\n<!--"_s << QStringList{u"delim:\\"_s, u" "_s, u"<!--"_s};
    }
    void sheetTokens()
    {
        QFETCH(QString, css);
        QFETCH(QStringList, tokens);
        using Kind = CssTokens::SheetToken::Kind;
        // Gives each kind the name used in the rows. A kind that is not listed here would print as
        // an empty name and fail the comparison.
        const QHash<Kind, QString> names{
            {Kind::Whitespace, u" "_s},
            {Kind::Comment, u"comment"_s},
            {Kind::Ident, u"ident"_s},
            {Kind::Function, u"function"_s},
            {Kind::AtKeyword, u"at"_s},
            {Kind::Hash, u"hash"_s},
            {Kind::String, u"string"_s},
            {Kind::BadString, u"bad-string"_s},
            {Kind::Url, u"url"_s},
            {Kind::BadUrl, u"bad-url"_s},
            {Kind::Number, u"number"_s},
            {Kind::Percentage, u"percentage"_s},
            {Kind::Dimension, u"dimension"_s},
            {Kind::Delim, u"delim"_s},
            {Kind::Cdo, u"<!--"_s},
            {Kind::Cdc, u"-->"_s},
            {Kind::Colon, u":"_s},
            {Kind::Semicolon, u";"_s},
            {Kind::Comma, u","_s},
            {Kind::OpenParen, u"("_s},
            {Kind::CloseParen, u")"_s},
            {Kind::OpenSquare, u"["_s},
            {Kind::CloseSquare, u"]"_s},
            {Kind::OpenCurly, u"{"_s},
            {Kind::CloseCurly, u"}"_s},
        };
        QStringList read;
        qsizetype end = 0;
        CssTokens::SheetTokenizer tokenizer(css);
        while (!tokenizer.atEnd()) {
            const CssTokens::SheetToken token = tokenizer.next();
            // Each token must start where the one before it ended, which rules out gaps and
            // overlaps.
            QCOMPARE(token.start, end);
            // A token without length would keep the tokenizer at the same place and the loop would
            // not end; this check leaves the test instead.
            QVERIFY(token.end > token.start);
            end = token.end;
            const QString name = names.value(token.kind);
            // The value is added only when there is one: a name "a" prints as "ident:a", a
            // semicolon just as ";".
            read.append(token.value.isEmpty() ? name : name + u':' + token.value);
        }
        // Together with the checks in the loop this proves that the tokens cover the sheet to its
        // last character.
        QCOMPARE(end, css.size());
        QCOMPARE(read, tokens);
    }

    void isRelativeAddress_data()
    {
        // Relative here means that the address depends on the sheet's own place and must change
        // when the sheet is copied to another folder. That is narrower than the URL standard's use
        // of the word, as the rows for root and host show.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("relative");
        QTest::newRow("file name") << u"base.css"_s << true;
        QTest::newRow("subfolder") << u"fonts/x.woff2"_s << true;
        QTest::newRow("parent") << u"../img/a.png"_s << true;
        QTest::newRow("dot") << u"./a.png"_s << true;
        // A colon marks a scheme only when it comes before any slash, so this is a path.
        QTest::newRow("colon after a slash") << u"a/b:c.png"_s << true;
        QTest::newRow("http") << u"http://example.org/a.css"_s << false;
        QTest::newRow("data") << u"data:font/woff2;base64,AAAA"_s << false;
        QTest::newRow("file") << u"file:///usr/share/a.css"_s << false;
        // An address from the root does not depend on the sheet's folder and can stay as it is.
        QTest::newRow("root") << u"/fonts/x.woff2"_s << false;
        QTest::newRow("host") << u"//cdn.example/a.css"_s << false;
        // A fragment alone is left out, as withAbsoluteAddresses_data() also expects for
        // url(#blur).
        QTest::newRow("fragment") << u"#shadow"_s << false;
        QTest::newRow("empty") << QString() << false;
        // A browser reads an address of spaces as the sheet's own.
        QTest::newRow("spaces") << u"   "_s << true;
        // A query alone refers to the sheet's own file, so it has to change with a copy.
        QTest::newRow("query") << u"?v=2"_s << true;
        // For web and file addresses a browser reads a backslash as a slash, which makes this an
        // address from the root.
        QTest::newRow("root by a backslash") << u"\\img\\a.png"_s << false;
        // Leading spaces are dropped before the address is read, so the hash comes first.
        QTest::newRow("fragment after a space") << u" #shadow"_s << false;
        // Tabs and line breaks are removed from an address before it is read; what remains is
        // "a:b.png", with the scheme "a".
        QTest::newRow("scheme around a tab") << u"a\t:b.png"_s << false;
        QTest::newRow("scheme after a line feed") << u"\nhttp://example.org/"_s << false;
        // A scheme must start with a letter, so "1a" is none and the text is a file name.
        QTest::newRow("digit first") << u"1a:b.png"_s << true;
    }
    void isRelativeAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, relative);
        QCOMPARE(CssText::isRelativeAddress(address), relative);
    }

    // Relative addresses become absolute ones of the document's folder; everything else
    // stays as it is. Chromium reads each row's address alike in the copy and the original:
    // test_browser_samplepage.
    void withAbsoluteAddresses_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QString>("expected");
        // An unquoted address is written back in double quotes, so characters such as spaces and
        // parentheses need no escape in it.
        QTest::newRow("unquoted url")
            << u"src: url(fonts/x.woff2);"_s << u"src: url(\"file:///site/css/fonts/x.woff2\");"_s;
        // Only the string is replaced. The spaces around it and the text after the parenthesis
        // stay, and the space in the name is not turned into %20.
        QTest::newRow("quoted url")
            << u"background:url( 'a b.png' ) no-repeat"_s
            << u"background:url( \"file:///site/css/a b.png\" ) no-repeat"_s;
        QTest::newRow("url in capitals") << u"URL(a.png)"_s << u"URL(\"file:///site/css/a.png\")"_s;
        QTest::newRow("import string")
            << u"@import \"base.css\";\r\n"_s << u"@import \"file:///site/css/base.css\";\r\n"_s;
        QTest::newRow("import string with media")
            << u"@IMPORT 'print.css' print;"_s
            << u"@IMPORT \"file:///site/css/print.css\" print;"_s;
        QTest::newRow("import url") << u"@import url(base.css) screen;"_s
                                    << u"@import url(\"file:///site/css/base.css\") screen;"_s;
        QTest::newRow("import after a comment")
            << u"@import /* x */ \"a.css\";"_s << u"@import /* x */ \"file:///site/css/a.css\";"_s;
        // The folder is put before the address and the dot segments are not resolved; that is left
        // to the browser.
        QTest::newRow("parent folder")
            << u"url(../img/a.png)"_s << u"url(\"file:///site/css/../img/a.png\")"_s;
        QTest::newRow("query and fragment")
            << u"url(a.svg?v=2#icon)"_s << u"url(\"file:///site/css/a.svg?v=2#icon\")"_s;
        QTest::newRow("escaped parenthesis")
            << u"url(a\\).png)"_s << u"url(\"file:///site/css/a).png\")"_s;
        // Both escapes are decoded and written again in lower case, each with a space that ends
        // it. Without that space a following digit or a letter from a to f would be read as part
        // of the code.
        QTest::newRow("escaped code point")
            << u"url(\\e9 t\\E9.png)"_s << u"url(\"file:///site/css/\\e9 t\\e9 .png\")"_s;
        // The address goes into double quotes, so a quote inside it needs a backslash or it would
        // end the string.
        QTest::newRow("a quote in the address")
            << u"url('a\"b.png')"_s << u"url(\"file:///site/css/a\\\"b.png\")"_s;
        // Escapes in the name: a browser reads url( all the same.
        QTest::newRow("url with an escaped u")
            << u"\\75 rl(img/d.png)"_s << u"\\75 rl(\"file:///site/css/img/d.png\")"_s;
        // The name is recognised by its decoded form but stays in the sheet as it was written.
        QTest::newRow("url with an escaped r")
            << u"u\\72l(img/d.png)"_s << u"u\\72l(\"file:///site/css/img/d.png\")"_s;
        // Chromium 150 reads the address and leaves the modifiers; 156 drops the declaration.
        QTest::newRow("a string and modifiers")
            << u"url( 'a.png' x)"_s << u"url( \"file:///site/css/a.png\" x)"_s;
        // A comment is no space there: the quote makes it a bad address.
        QTest::newRow("a comment before the string")
            << u"url(/**/'a.png')"_s << u"url(/**/'a.png')"_s;
        QTest::newRow("url with an escaped r and a string")
            << u"u\\72L( \"img/d.png\" )"_s << u"u\\72L( \"file:///site/css/img/d.png\" )"_s;
        QTest::newRow("escaped u") << u"\\url(a.png)"_s << u"\\url(\"file:///site/css/a.png\")"_s;
        QTest::newRow("import with an escaped name")
            << u"@\\69mport 'a.css';"_s << u"@\\69mport \"file:///site/css/a.css\";"_s;
        QTest::newRow("import url and a string")
            << u"@import url( \"a.css\" ) print;"_s
            << u"@import url( \"file:///site/css/a.css\" ) print;"_s;
        // Backslashes, dot segments, percent signs and brackets are left for the browser
        // to read after the folder as it reads them after the sheet.
        QTest::newRow("a backslash")
            << u"url(img\\\\d.png)"_s << u"url(\"file:///site/css/img\\\\d.png\")"_s;
        // The doubled backslash in the CSS is one backslash in the address, and it has to be
        // doubled again on writing.
        QTest::newRow("a backslash in a string")
            << u"@import 'imports\\\\a.css';"_s
            << u"@import \"file:///site/css/imports\\\\a.css\";"_s;
        // \2e is a dot. It is written back plain because a dot needs no escape inside a string.
        QTest::newRow("escaped dots")
            << u"url(\\2e\\2e/up.png)"_s << u"url(\"file:///site/css/../up.png\")"_s;
        QTest::newRow("characters the URL keeps")
            << u"url(img/%zz[a]%41.png)"_s << u"url(\"file:///site/css/img/%zz[a]%41.png\")"_s;
        QTest::newRow("outside ASCII")
            << u"url(\u00e9\\1F600.png)"_s << u"url(\"file:///site/css/\\e9 \\1f600 .png\")"_s;
        // \9 is a tab and the space after it ends the escape. Spaces and tabs at both ends go, and
        // so does the tab between "a" and "b", just as a browser drops them.
        QTest::newRow("tabs and spaces around and in it")
            << u"url(\" \\9 a\\9 b.png \")"_s << u"url(\"file:///site/css/ab.png\")"_s;
        // A query is added to the sheet's full address and not to its folder, so the base must
        // name the file.
        QTest::newRow("a query of the sheet")
            << u"url(?v=1)"_s << u"url(\"file:///site/css/sheet.css?v=1\")"_s;
        QTest::newRow("the sheet itself")
            << u"url(\"  \")"_s << u"url(\"file:///site/css/sheet.css\")"_s;
        // A backslash before a line break joins the two lines of a string, and CR LF counts as one
        // break.
        QTest::newRow("a line break escaped in the string")
            << u"url(\"a\\\r\nb.png\")"_s << u"url(\"file:///site/css/ab.png\")"_s;
        // CR LF after the code is a single space that ends the escape: \41 gives "A" and "B.css"
        // follows it directly.
        QTest::newRow("CR LF after an escape")
            << u"@import \"\\41\r\nB.css\";"_s << u"@import \"file:///site/css/AB.css\";"_s;
        // The image strings of image-set(), not the type.
        QTest::newRow("image-set")
            << u"image-set(\"a.png\" 1x, url(b.png) 2x)"_s
            << u"image-set(\"file:///site/css/a.png\" 1x, url(\"file:///site/css/b.png\") 2x)"_s;
        QTest::newRow("-webkit-image-set")
            << u"-WEBKIT-image-set('a.png' 1x,'b.png' 2x)"_s
            << u"-WEBKIT-image-set(\"file:///site/css/a.png\" 1x,\"file:///site/css/b.png\" 2x)"_s;
        // Strings count as addresses only directly inside image-set(). The one in type() is one
        // level deeper and names a media type.
        QTest::newRow("image-set with a type")
            << u"image-set(\"a.png\" type(\"image/png\"))"_s
            << u"image-set(\"file:///site/css/a.png\" type(\"image/png\"))"_s;
        QTest::newRow("image-set with an escaped name")
            << u"i\\6d age-set(\"a.png\")"_s << u"i\\6d age-set(\"file:///site/css/a.png\")"_s;
        // The "]" matches no open bracket and is passed over, so "a.png" is still inside f() and
        // stays. The parenthesis after it closes f(), which puts "b.png" directly in image-set().
        QTest::newRow("a bracket that closes no block")
            << u"image-set(f(] \"a.png\") \"b.png\")"_s
            << u"image-set(f(] \"a.png\") \"file:///site/css/b.png\")"_s;
        QTest::newRow("after the marker of a comment's end")
            << u"-->url(a.png)"_s << u"-->url(\"file:///site/css/a.png\")"_s;
        // The escaped parenthesis does not end the bad address; the one after "c" does, and the
        // next address is read normally.
        QTest::newRow("after a bad address")
            << u"url(a b\\)c) url(d.png)"_s << u"url(a b\\)c) url(\"file:///site/css/d.png\")"_s;
        // Left as they are.
        QTest::newRow("absolute") << u"url(http://example.org/a.png) url(/r.png) url(//h/x)"_s
                                  << u"url(http://example.org/a.png) url(/r.png) url(//h/x)"_s;
        QTest::newRow("data") << u"url(\"data:image/png;base64,AA==\")"_s
                              << u"url(\"data:image/png;base64,AA==\")"_s;
        QTest::newRow("fragment") << u"filter: url(#blur)"_s << u"filter: url(#blur)"_s;
        QTest::newRow("in a comment")
            << u"/* url(a.png) @import 'b.css'; */"_s << u"/* url(a.png) @import 'b.css'; */"_s;
        QTest::newRow("in a string")
            << u"content: \"url(a.png)\" 'x'"_s << u"content: \"url(a.png)\" 'x'"_s;
        QTest::newRow("a string that is no import") << u"@font-face { font-family: \"a.css\" }"_s
                                                    << u"@font-face { font-family: \"a.css\" }"_s;
        // Names must match as a whole: neither "myurl" nor "@imports" is taken for the shorter
        // name it contains.
        QTest::newRow("a longer name")
            << u"myurl(a.png) @imports \"a.css\";"_s << u"myurl(a.png) @imports \"a.css\";"_s;
        QTest::newRow("a space inside") << u"url(a b.png)"_s << u"url(a b.png)"_s;
        // The line break ends the string, so the first address is bad and stays, but the one after
        // the parenthesis is still rewritten.
        QTest::newRow("a string ended by a line in url(")
            << u"url('a.png\n) url(b.png)"_s << u"url('a.png\n) url(\"file:///site/css/b.png\")"_s;
        // An empty address stays empty, unlike the address of spaces above, which becomes the
        // sheet's own.
        QTest::newRow("empty") << u"url() url(\"\")"_s << u"url() url(\"\")"_s;
        // Once the tab is dropped this reads "a:b.png", an address with a scheme, and so it is
        // absolute.
        QTest::newRow("a scheme around a tab") << u"url(a\\9:b.png)"_s << u"url(a\\9:b.png)"_s;
        // Each "url" here is part of another token, a hash, a unit, an at-keyword or a longer
        // function name, so the parenthesis opens no address.
        QTest::newRow("a hash, a number, an at-keyword")
            << u"#url(a.png) 1url(a.png) @url(a.png) --url(a.png)"_s
            << u"#url(a.png) 1url(a.png) @url(a.png) --url(a.png)"_s;
        QTest::newRow("functions that hold no address")
            << u"src(\"a.png\") image(\"a.png\") cross-fade(\"a.png\")"_s
            << u"src(\"a.png\") image(\"a.png\") cross-fade(\"a.png\")"_s;
        // In @namespace the text is a name to be compared and not a file to load, so changing it
        // would break the match. Rewriting starts again after the semicolon.
        QTest::newRow("the name of a namespace")
            << u"@namespace svg url(ns);\r\n@namespace u\\72l('ns2');\r\na{b:url(c.png)}"_s
            << u"@namespace svg url(ns);\r\n@namespace u\\72l('ns2');\r\n"
               "a{b:url(\"file:///site/css/c.png\")}"_s;
        // The end of the sheet closes what it cuts off, for the browser as for the copy.
        QTest::newRow("unclosed") << u"url(a.png"_s << u"url(\"file:///site/css/a.png\")"_s;
        // The missing quote is added but no semicolon, because the end of the sheet ends the rule
        // too.
        QTest::newRow("unclosed string")
            << u"@import 'a.css"_s << u"@import \"file:///site/css/a.css\""_s;
        // The string that the line break cuts off is no import address and stays. The address on
        // the next line is handled on its own.
        QTest::newRow("a string ended by a line")
            << u"@import \"a.css\r\nurl(b.png)"_s
            << u"@import \"a.css\r\nurl(\"file:///site/css/b.png\")"_s;
        QTest::newRow("an unclosed comment") << u"/* url(a.png)"_s << u"/* url(a.png)"_s;
        QTest::newRow("rules around it, byte for byte")
            << u"body {margin:0;}\r\n\r\n@font-face{src:url(f.woff2)format(\"woff2\")}\r\n"_s
            << u"body {margin:0;}\r\n\r\n@font-face{src:url(\"file:///site/css/f.woff2\")"
               "format(\"woff2\")}\r\n"_s;
    }
    void withAbsoluteAddresses()
    {
        QFETCH(QString, css);
        QFETCH(QString, expected);
        // The base is the address of the sheet itself, not of its folder, since queries and blank
        // addresses lead back to the file.
        QCOMPARE(CssText::withAbsoluteAddresses(css, QUrl(u"file:///site/css/sheet.css"_s)),
                 expected);
    }

    // A folder whose name needs percent signs.
    void withAbsoluteAddresses_folderName()
    {
        // The folder's own characters have to be encoded: the space becomes %20, "#" %23 and "%"
        // %25, and the "?" in the file name %3F. Left bare, the "#" would cut the address off at a
        // fragment.
        const QUrl base = QUrl::fromLocalFile(u"/home/a b/#1 %/s?.css"_s);
        QCOMPARE(CssText::withAbsoluteAddresses(u"url(x.png) url(?v=1)", base),
                 u"url(\"file:///home/a%20b/%231%20%25/x.png\") "
                 "url(\"file:///home/a%20b/%231%20%25/s%3F.css?v=1\")"_s);
    }

    // The sheet and the page written together: the page links the sheet by its name, the
    // sheet is what Save would write with absolute addresses, the document stays as it was.
    void writeSpecimen_writesBoth()
    {
        // The document lies in "site" and the output goes to "out", so an address left relative
        // would lead to a different place.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site"_s));
        QVERIFY(QDir(dir.path()).mkpath(u"out"_s));
        StyleTable table;
        DocumentState doc;
        QVERIFY(table.AddStyle(withSelector(commentOnly(u"T"_s), u"h1"_s, u"title"_s)));
        doc.strFilePath = dir.filePath(u"site/styles.css"_s);
        doc.strFileTitle = u"styles.css"_s;
        doc.strAdditionalCSS = u"@import \"base.css\";\r\nbody {background:url(img/b.png)}"_s;
        // The file on disk differs from the document in memory, so any save of the document during
        // the call would show in these bytes.
        const QByteArray old("old");
        QVERIFY(writeBytes(doc.strFilePath, old));
        doc.markChanged();

        const QString html = dir.filePath(u"out/page.html"_s);
        const QString css = dir.filePath(u"out/page.css"_s);
        const orvanta::model::Outcome<> outcome =
            SpecimenPage::writeSpecimen(table, doc, html, css, u"Sample"_s);
        QVERIFY2(outcome, qPrintable(outcome.reason()));
        const QString page = QString::fromLatin1(readBytes(html));
        // Page and sheet stand in one folder, so the link is the bare file name without a path.
        QVERIFY(page.contains(u"<link rel=\"stylesheet\" href=\"page.css\">"));
        QVERIFY(page.contains(u"<title>Specimen - styles.css</title>"));
        QVERIFY(page.contains(u">Sample</h1>"));

        // Encoded in full because the rewritten addresses contain the folder in that form. It has
        // no slash at its end; the texts below add one.
        const QString folder =
            QUrl::fromLocalFile(dir.filePath(u"site"_s)).toString(QUrl::FullyEncoded);
        // A second table and document hold what the copy should contain and are saved with
        // WriteStyleSheet(). Equal bytes then show that the copy differs from an ordinary save in
        // its addresses alone.
        StyleTable expectedTable;
        DocumentState expected;
        QVERIFY(expectedTable.AddStyle(withSelector(commentOnly(u"T"_s), u"h1"_s, u"title"_s)));
        expected.strAdditionalCSS = u"@import \""_s + folder +
                                    u"/base.css\";\r\nbody {background:url(\""_s + folder +
                                    u"/img/b.png\")}"_s;
        expected.strFilePath = dir.filePath(u"expected.css"_s);
        QVERIFY(WriteStyleSheet(expectedTable, expected));
        QCOMPARE(readBytes(css), readBytes(expected.strFilePath));

        // The document must come out untouched in three ways: its file, its unsaved state and its
        // CSS text, which still has the relative addresses.
        QCOMPARE(readBytes(doc.strFilePath), old);
        QVERIFY(!doc.blnFileSaved);
        QCOMPARE(doc.strAdditionalCSS,
                 u"@import \"base.css\";\r\nbody {background:url(img/b.png)}"_s);
    }

    // A page of many blocks is written as it is made: the file holds the whole page, as the
    // page's text is, block joins and all.
    void writeSpecimen_writesALargePageWhole()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        StyleTable table;
        DocumentState doc;
        // The comments contain characters that grow when escaped, so escaped text is spread over
        // the whole length of the page.
        for (int k = 0; k < 3000; ++k)
            QVERIFY(table.AddStyle(
                withSelector(commentOnly(u"Comment %1 <&>"_s.arg(k)), u"p"_s, u"rule%1"_s.arg(k))));
        const QString html = dir.filePath(u"page.html"_s);
        const QString css = dir.filePath(u"page.css"_s);
        const orvanta::model::Outcome<> outcome =
            SpecimenPage::writeSpecimen(table, doc, html, css, u"Sample"_s);
        QVERIFY2(outcome, qPrintable(outcome.reason()));
        // These options have to repeat what writeSpecimen() takes from the document and the file
        // names, or the two pages would differ for a reason that has nothing to do with writing.
        SpecimenPage::PageOptions options;
        options.title = SpecimenPage::pageTitle(doc);
        options.styleSheetName = u"page.css"_s;
        options.sampleText = u"Sample"_s;
        const QByteArray page = SpecimenPage::pageHtml(table, options).toLatin1();
        // Guards the test itself: the page must exceed 262144 bytes, four times 64 KiB, or it
        // would not show that long pages are written whole. With 3000 rules that takes about 88
        // bytes for each.
        QVERIFY(page.size() > 4 * 64 * 1024);
        QCOMPARE(readBytes(html), page);
    }

    void writeSpecimen_failures_data()
    {
        // Paths are relative to the temporary folder. "named" is the part of the path that the
        // reason must mention, so the user learns which of the two files failed.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("css");
        QTest::addColumn<QString>("named");
        QTest::newRow("the page's folder is missing")
            << u"missing/page.html"_s << u"page.css"_s << u"page.html"_s;
        QTest::newRow("the sheet's folder is missing")
            << u"page.html"_s << u"missing/page.css"_s << u"page.css"_s;
        QTest::newRow("the page is a folder") << u"folder"_s << u"page.css"_s << u"folder"_s;
    }
    void writeSpecimen_failures()
    {
        QFETCH(QString, html);
        QFETCH(QString, css);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Used by the last row, where the page's path is an existing folder.
        QVERIFY(QDir(dir.path()).mkpath(u"folder"_s));
        StyleTable table;
        DocumentState doc;
        const orvanta::model::Outcome<> outcome =
            SpecimenPage::writeSpecimen(table, doc, dir.filePath(html), dir.filePath(css));
        QVERIFY(!outcome);
        QVERIFY2(outcome.reason().contains(named), qPrintable(outcome.reason()));
        // Matters for the row whose sheet cannot be written: the page must then not be left behind
        // without its sheet. For the other rows the second half is true and nothing is checked.
        QVERIFY(!QFile::exists(dir.filePath(u"page.html"_s)) || html != u"page.html");
    }

    // A page or a sheet that stands as a device, a pipe or a link to one is refused with the
    // reason, and left as it was; nothing else is written.
    void writeSpecimen_leavesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("kind");
        // Every kind is tried once as the page and once as the sheet, so both paths meet the
        // check.
        for (const QString &target : {u"page"_s, u"sheet"_s}) {
            for (const QString &kind : specialKinds)
                QTest::addRow("%s is a %s", qPrintable(target), qPrintable(kind)) << target << kind;
        }
    }
    void writeSpecimen_leavesWhatIsNoRegularFile()
    {
        QFETCH(QString, target);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString html = dir.filePath(u"page.html"_s);
        const QString css = dir.filePath(u"page.css"_s);
        // The same path is created as the special file, expected in the reason and checked
        // afterwards; the other path does not exist.
        const QString special = target == u"page" ? html : css;
        if (!makeSpecial(kind, special))
            QSKIP("this system does not let the test make such a file");
        // QDir::System is needed because pipes and devices are missing from the list without it.
        // The list is taken after the special file is made, so it includes that file.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot);
        StyleTable table;
        QVERIFY(table.AddStyle(withSelector(commentOnly(u"T"_s), u"h1"_s, u"title"_s)));
        DocumentState doc;
        const orvanta::model::Outcome<> outcome =
            SpecimenPage::writeSpecimen(table, doc, html, css, u"Sample"_s);
        QVERIFY(!outcome);
        // Compares the whole reason, including the full path in front.
        QCOMPARE(outcome.reason(), special + u": It is not a regular file."_s);
        QVERIFY(isStillSpecial(kind, special));
        // An unchanged list shows that neither the other file nor a temporary one was left in the
        // folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot),
                 before);
    }

    // The page and its sheet are never the document's file nor one another, whatever name
    // leads to it: the document stays as it was.
    void writeSpecimen_refusesTheDocumentUnderAnyName_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("css");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reason");
        // "refused" is the path that the reason must start with, and "reason" tells the two
        // refusals apart: replacing the document, or page and sheet being one file.
        QTest::newRow("the sheet is a second name of the document")
            << u"out/page.html"_s << u"out/page.css"_s << u"out/page.css"_s
            << u"it would replace"_s;
        QTest::newRow("the page is a second name of the document")
            << u"out/styles.html"_s << u"out/other.css"_s << u"out/styles.html"_s
            << u"it would replace"_s;
        QTest::newRow("the sheet through a link to the document's folder")
            << u"alias/styles.html"_s << u"alias/styles.css"_s << u"alias/styles.css"_s
            << u"it would replace"_s;
        QTest::newRow("the sheet is a link to the document")
            << u"out/linked.html"_s << u"out/linked.css"_s << u"out/linked.css"_s
            << u"it would replace"_s;
        QTest::newRow("the page is a second name of the sheet")
            << u"out/twin.html"_s << u"out/twin.css"_s << u"out/twin.html"_s
            << u"would be one file"_s;
        // Neither file exists, so there is nothing to compare directly; that they are one can be
        // seen only from their folders, which are the same through the link.
        QTest::newRow("page and sheet through a link to a folder, neither there yet")
            << u"out/new.css"_s << u"alias-out/new.css"_s << u"out/new.css"_s
            << u"would be one file"_s;
    }
    void writeSpecimen_refusesTheDocumentUnderAnyName()
    {
        QFETCH(QString, html);
        QFETCH(QString, css);
        QFETCH(QString, refused);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site"_s));
        QVERIFY(QDir(dir.path()).mkpath(u"out"_s));
        const QString document = dir.filePath(u"site/styles.css"_s);
        const QByteArray old("/* the document */\nbody {margin:0;}\n");
        QVERIFY(writeBytes(document, old));
        // Hard links are equal names of one file, so even a fully resolved path does not reveal
        // them. The symbolic links below are the case that resolving does reveal.
        QVERIFY(makeHardLink(document, dir.filePath(u"out/page.css"_s)));
        QVERIFY(makeHardLink(document, dir.filePath(u"out/styles.html"_s)));
        QVERIFY(makeSymLink(document, dir.filePath(u"out/linked.css"_s)));
        QVERIFY(makeSymLink(dir.filePath(u"site"_s), dir.filePath(u"alias"_s)));
        QVERIFY(makeSymLink(dir.filePath(u"out"_s), dir.filePath(u"alias-out"_s)));
        QVERIFY(writeBytes(dir.filePath(u"out/twin.css"_s), "twin"));
        QVERIFY(makeHardLink(dir.filePath(u"out/twin.css"_s), dir.filePath(u"out/twin.html"_s)));
        // Taken once all names exist, so that any file the refused call adds or removes shows up
        // in the comparison at the end.
        const QStringList before =
            QDir(dir.filePath(u"out"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

        StyleTable table;
        QVERIFY(table.AddStyle(withSelector(commentOnly(u"T"_s), u"h1"_s, u"title"_s)));
        DocumentState doc;
        // This path is what makes the file count as the document; the rows reach the same file by
        // other names.
        doc.strFilePath = document;
        doc.strFileTitle = u"styles.css"_s;
        doc.strAdditionalCSS = u"body {margin:0;}\n"_s;
        const orvanta::model::Outcome<> outcome = SpecimenPage::writeSpecimen(
            table, doc, dir.filePath(html), dir.filePath(css), u"Sample"_s);
        QVERIFY(!outcome);
        // The reason starts with the path as the caller gave it, not with the file that it leads
        // to.
        QVERIFY2(outcome.reason().startsWith(dir.filePath(refused) + u": "_s),
                 qPrintable(outcome.reason()));
        QVERIFY2(outcome.reason().contains(reason), qPrintable(outcome.reason()));
        // The names in "out" could all remain while the contents changed, so the bytes of the
        // document and of the twin file are compared as well.
        QCOMPARE(readBytes(document), old);
        QCOMPARE(readBytes(dir.filePath(u"out/twin.css"_s)), QByteArray("twin"));
        QCOMPARE(QDir(dir.filePath(u"out"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 before);
    }
};

// The tests run without a window system. The moc file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SpecimenPageTest)
#include "test_samplepage.moc"
