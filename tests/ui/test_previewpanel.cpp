/*
 * Puts a preview panel into a shown host window and checks where its controls stand and what its
 * texts say about a style rule. For every test row, init() builds a fresh font catalogue, host and
 * panel, and cleanup() takes them down again. A test scripts m_fonts, gives the panel a rule with
 * setRule() or a note with setRoundingNote(), and reads the outcome from controls found by name.
 * The script has to be in place before setRule(), since the texts are compared straight after it.
 * The expected pixels hold at 96 dpi, where 15 twips make one pixel.
 */
#include "previewpanel.h"
#include "scriptedfontcatalogue.h"
#include "stylelistmodel.h"
#include "stylerules.h"
#include "stylesample.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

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

using orvanta::model::Field;

// Qt Test runs the private slots in the order they stand here. A slot ending in _data fills the
// table for the slot of the same name, which then runs once a row with init() and cleanup() around
// it. QFETCH finds a value by column name and type, so both have to match the addColumn line.
class PreviewPanelTest : public QObject
{
    Q_OBJECT

private:
    // The panel is built with this catalogue in init() and still follows faces scripted here
    // afterwards. Declared before m_host, it is destroyed after the host and the panel inside it.
    ScriptedFontCatalogue m_fonts;
    // Owns the window and, as the panel's parent, the panel too.
    std::unique_ptr<QWidget> m_host;
    // Not owned: the host deletes it, so it dangles between cleanup() and the next init().
    PreviewPanel *m_panel = nullptr;

    template <typename T = QWidget> T *child(const QString &name) const
    {
        // Searches the whole tree under the panel and matches the class as well as the name, so a
        // control of another class counts as not found.
        T *w = m_panel->findChild<T *>(name);
        // QVERIFY leaves a function by a plain return, which one with a result cannot do. A
        // missing control therefore aborts the whole run, and callers use the pointer without a
        // check.
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }

    // Gives the panel its place in a shown window, at its designed size and more by extra.
    void placePanel(const QSize &extra)
    {
        // The design comes to 265 by 369 pixels at 96 dpi, so an extra of (100, 80) gives 365 by
        // 449 and one of (-50, -40) gives 215 by 329.
        const QRect design = Twips::toPixels(
            m_panel, QRect(0, 0, PreviewPanel::designWidthTwips, PreviewPanel::designHeightTwips));
        m_panel->setGeometry(QRect(QPoint(0, 0), design.size() + extra));
    }

private slots:
    void init()
    {
        // Drops the matches, generics and faces scripted by the test before. The assignment keeps
        // the object's address, and the panel that used the old contents is already gone by now.
        m_fonts = ScriptedFontCatalogue();
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 600);
        m_panel = new PreviewPanel(m_fonts, m_host.get());
        placePanel(QSize(0, 0));
        // isVisible() is true only for a widget whose window is shown; the checks on the rounding
        // note depend on that.
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }

    void cleanup() { m_host.reset(); }

    void layout_followsTheTable()
    {
        // A precondition for the numbers below: at another dpi the same twips give other pixels.
        // At 15 twips to the pixel, 265 pixels are 3975 twips.
        QCOMPARE(m_panel->logicalDpiX(), 96);
        QCOMPARE(m_panel->size(), QSize(265, 369));
        // Goes through the panel's own table, so a row added there is checked here as well.
        // Captions are compared just where the control is a label.
        for (const LayoutRow &row : PreviewPanel::layoutTable()) {
            QWidget *w = child(row.name);
            QCOMPARE(w->geometry(), Twips::toPixels(m_panel, row.twips));
            if (auto *label = qobject_cast<QLabel *>(w))
                QCOMPARE(label->text(), row.caption);
        }
        // The places the table has no kind for, worked out by hand, 15 twips to the pixel.
        QCOMPARE(child(u"picPreview"_s)->geometry(), QRect(0, 56, 265, 120));
        // The gaps between these areas hold the captions: the sample ends at 56 + 120 = 176 and
        // this text starts at 200. The findings end at 312 + 57 = 369, the full height of the
        // panel.
        QCOMPARE(child(u"lblFontChain"_s)->geometry(), QRect(0, 200, 265, 33));
        QCOMPARE(child(u"lblContrast"_s)->geometry(), QRect(0, 256, 265, 33));
        QCOMPARE(child(u"txtFindings"_s)->geometry(), QRect(0, 312, 265, 57));
        QCOMPARE(child<QLabel>(u"Label18"_s)->buddy(), child(u"txtFindings"_s));
        QCOMPARE(m_panel->focusOrder(),
                 (QList<QWidget *>{child(u"txtSampleText"_s), child(u"txtFindings"_s)}));
        QCOMPARE(m_panel->sample(), child<StyleSampleView>(u"picPreview"_s));
        QVERIFY(m_panel->captionsFit());
    }

    // Given more room, the drawn sample takes it; the texts under it keep their heights.
    void largerRectangle_goesToTheSample_data()
    {
        QTest::addColumn<QSize>("extra");
        QTest::addColumn<QRect>("sampleText");
        QTest::addColumn<QRect>("sample");
        QTest::addColumn<QRect>("fontChain");
        QTest::addColumn<QRect>("findings");
        QTest::newRow("designed size")
            << QSize(0, 0) << QRect(0, 16, 265, 19) << QRect(0, 56, 265, 120)
            << QRect(0, 200, 265, 33) << QRect(0, 312, 265, 57);
        QTest::newRow("wider") << QSize(100, 0) << QRect(0, 16, 365, 19) << QRect(0, 56, 365, 120)
                               << QRect(0, 200, 365, 33) << QRect(0, 312, 365, 57);
        // With 80 pixels more height the sample grows from 120 to 200 and what stands below moves
        // down by 80, from 200 to 280 and from 312 to 392. The findings then end at 392 + 57 =
        // 449, which is 369 + 80.
        QTest::newRow("taller") << QSize(0, 80) << QRect(0, 16, 265, 19) << QRect(0, 56, 265, 200)
                                << QRect(0, 280, 265, 33) << QRect(0, 392, 265, 57);
        QTest::newRow("both") << QSize(100, 80) << QRect(0, 16, 365, 19) << QRect(0, 56, 365, 200)
                              << QRect(0, 280, 365, 33) << QRect(0, 392, 365, 57);
        // Less room than designed cuts the panel off; nothing shrinks.
        QTest::newRow("smaller") << QSize(-50, -40) << QRect(0, 16, 265, 19)
                                 << QRect(0, 56, 265, 120) << QRect(0, 200, 265, 33)
                                 << QRect(0, 312, 265, 57);
    }
    void largerRectangle_goesToTheSample()
    {
        QFETCH(QSize, extra);
        QFETCH(QRect, sampleText);
        QFETCH(QRect, sample);
        QFETCH(QRect, fontChain);
        QFETCH(QRect, findings);
        // The panel is visible, so setGeometry() delivers the resize before it returns and the
        // places can be compared without waiting for events.
        placePanel(extra);
        QCOMPARE(child(u"txtSampleText"_s)->geometry(), sampleText);
        QCOMPARE(child(u"picPreview"_s)->geometry(), sample);
        QCOMPARE(child(u"lblFontChain"_s)->geometry(), fontChain);
        QCOMPARE(child(u"txtFindings"_s)->geometry(), findings);
        // Back at the designed size, every control stands where the table puts it.
        placePanel(QSize(0, 0));
        // The way back catches a layout that adds to the present places instead of starting from
        // the design: it would drift with every resize.
        for (const LayoutRow &row : PreviewPanel::layoutTable())
            QCOMPARE(child(row.name)->geometry(), Twips::toPixels(m_panel, row.twips));
        QCOMPARE(child(u"txtFindings"_s)->geometry(), QRect(0, 312, 265, 57));
    }

    // The texts under the sample wrap to as many lines as they need and show every one, at
    // any scale: the lines are taken from the drawn sample.
    void texts_showEveryLine_data()
    {
        QTest::addColumn<QSize>("extra");
        QTest::newRow("designed size") << QSize(0, 0);
        QTest::newRow("larger") << QSize(120, 90);
    }
    void texts_showEveryLine()
    {
        QFETCH(QSize, extra);
        // Answers for the browser's default face. None of the four families in the rule below gets
        // a match here, so the last line of the chain has to name this look-alike.
        m_fonts.matches = {{u"times new roman"_s,
                            {FontCatalogue::FaceMatch::Kind::LookAlike, u"Scripted Serif"_s}}};
        placePanel(extra);
        m_panel->setRule(ruleOf(u"p"_s, u"note"_s,
                                {{Field::FontFamily, u"Liberation Sans Narrow Condensed, "
                                                     u"Noto Sans Display ExtraCondensed, "
                                                     u"Bitstream Vera Sans Mono Oblique, "
                                                     u"Nimbus Roman No9 L Regular Italic"_s},
                                 {Field::FontColor, u"inherit"_s}}));
        auto *fontChain = child<QLabel>(u"lblFontChain"_s);
        auto *contrast = child<QLabel>(u"lblContrast"_s);
        QVERIFY(fontChain->text().endsWith(u"\nDrawn in Scripted Serif."_s));
        // From top to bottom as they stand in the panel; the overlap check compares neighbours and
        // relies on this order.
        const QList<QWidget *> order = {child(u"picPreview"_s),
                                        child(u"Label16"_s),
                                        fontChain,
                                        child(u"Label17"_s),
                                        contrast,
                                        child(u"Label18"_s),
                                        child(u"txtFindings"_s)};
        for (QLabel *label : {fontChain, contrast}) {
            // With TextWordWrap the result is the room the text needs at this width. It may be
            // higher than the rectangle passed in, and that is how a cut-off line shows.
            const QRect lines = label->fontMetrics().boundingRect(
                label->contentsRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                label->text());
            QVERIFY2(label->contentsRect().contains(lines),
                     qPrintable(label->objectName() + u" cut off"_s));
            // The label spans the panel without side margins, so the lines above were measured at
            // the full width.
            QCOMPARE(label->contentsRect().width(), m_panel->width());
        }
        // Nothing overlaps what follows it, and the panel holds it all.
        for (qsizetype i = 1; i < order.size(); ++i)
            QCOMPARE_LE(order[i - 1]->geometry().bottom(), order[i]->geometry().top());
        // QRect::bottom() is the last row inside, top + height - 1, so at the designed size both
        // sides are 368. The added lines must come out of the sample and not push the findings off
        // the panel.
        QCOMPARE(order.last()->geometry().bottom(), m_panel->rect().bottom());
        QCOMPARE_GT(order.first()->height(), 0);

        // A short rule gives the sample its room back.
        m_panel->setRule(ruleOf(u"p"_s, u"note"_s, {{Field::FontFamily, u"Arial"_s}}));
        // The height is worked out anew for the rule at hand: 120 at the designed size and 120 +
        // 90 = 210 in the larger one.
        QCOMPARE(child(u"picPreview"_s)->height(), 120 + extra.height());
    }

    // The note on rounded numbers stands between the sample and the fonts, wraps and shows
    // every line; without a note the panel is as designed.
    void roundingNote_showsEveryLineUnderTheSample_data()
    {
        QTest::addColumn<QSize>("extra");
        QTest::newRow("designed size") << QSize(0, 0);
        QTest::newRow("larger") << QSize(120, 90);
    }
    void roundingNote_showsEveryLineUnderTheSample()
    {
        QFETCH(QSize, extra);
        placePanel(extra);
        auto *note = child<QLabel>(u"lblRoundingNote"_s);
        // Taken while the note is hidden, to prove at the end that removing it leaves no gap.
        const QRect fontsBefore = child(u"Label16"_s)->geometry();
        QVERIFY(!note->isVisible());
        const QString text = PreviewPanel::roundingNote(Field::LineHeight, u"1.5"_s) + u'\n' +
                             PreviewPanel::roundingNote(Field::FontSize, u"12.5"_s);
        // The note moves the controls at once, without a new setRule().
        m_panel->setRoundingNote(text);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), text);
        const QRect lines = note->fontMetrics().boundingRect(
            note->contentsRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        QVERIFY2(note->contentsRect().contains(lines), "the note is cut off");
        // More lines than the two it was given: it wraps.
        QCOMPARE_GT(lines.height(), 2 * note->fontMetrics().lineSpacing());
        QCOMPARE(note->width(), m_panel->width());
        const QList<QWidget *> order = {child(u"picPreview"_s), note, child(u"Label16"_s),
                                        child(u"lblFontChain"_s), child(u"txtFindings"_s)};
        for (qsizetype i = 1; i < order.size(); ++i)
            QCOMPARE_LE(order[i - 1]->geometry().bottom(), order[i]->geometry().top());
        QCOMPARE(order.last()->geometry().bottom(), m_panel->rect().bottom());

        // An empty text hides the note instead of leaving a blank line, and its room goes back to
        // the sample.
        m_panel->setRoundingNote(QString());
        QVERIFY(!note->isVisible());
        QCOMPARE(child(u"Label16"_s)->geometry(), fontsBefore);
        QCOMPARE(child(u"picPreview"_s)->height(), 120 + extra.height());
    }

    // A rule longer than the list checks is drawn in a browser's defaults and not checked;
    // a rule at the limit is checked, and a shorter rule afterwards shows all again.
    void longRule_isNotChecked_data()
    {
        // The type has to be exactly that of the values streamed in, so the sum checkedLength + 1
        // must stay a qsizetype.
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<bool>("checked");
        QTest::newRow("at the limit") << StyleListModel::checkedLength << true;
        QTest::newRow("one over") << StyleListModel::checkedLength + 1 << false;
    }
    void longRule_isNotChecked()
    {
        QFETCH(qsizetype, length);
        QFETCH(bool, checked);
        m_fonts.matches = {{u"times new roman"_s,
                            {FontCatalogue::FaceMatch::Kind::LookAlike, u"Scripted Serif"_s}}};
        const QString tooLong = u"The rule is too long to check."_s;
        auto *fontChain = child<QLabel>(u"lblFontChain"_s);
        auto *contrast = child<QLabel>(u"lblContrast"_s);
        auto *findings = child<QPlainTextEdit>(u"txtFindings"_s);

        // The family takes length - 4 characters and "bold" the other 4, so the two values
        // together have exactly length characters.
        m_panel->setRule(ruleOf(
            u"p"_s, u"note"_s,
            {{Field::FontFamily, QString(length - 4, u'a')}, {Field::FontWeight, u"bold"_s}}));
        // Comparing two booleans covers both rows: over the limit the text must be the message, at
        // the limit it must be something else.
        QCOMPARE(fontChain->text() == tooLong, !checked);
        QCOMPARE(contrast->text() == tooLong, !checked);
        QCOMPARE(findings->toPlainText() == tooLong, !checked);
        QCOMPARE(fontChain->toolTip().isEmpty(), !checked);
        // In the unchecked rule even the valid "bold" is passed over, and the sample keeps the
        // normal weight of 400.
        QCOMPARE(m_panel->sample()->sampleStyle().weight, checked ? 700 : 400);

        // Goes to the same panel, so nothing of the refusal may stick. Arial has no match in the
        // script, hence the cross and the fall back to the look-alike of Times New Roman.
        m_panel->setRule(ruleOf(u"p"_s, u"note"_s,
                                {{Field::FontFamily, u"Arial"_s},
                                 {Field::FontWeight, u"bold"_s},
                                 {Field::BGColor, u"#ffffff"_s}}));
        QCOMPARE(fontChain->text(), u"\u2717 Arial\nDrawn in Scripted Serif."_s);
        QCOMPARE(fontChain->toolTip(), fontChain->text());
        // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the
        // highest there is.
        QCOMPARE(contrast->text(),
                 u"21.00:1   AA passes   AAA passes\nNormal text. Text colour assumed black."_s);
        QVERIFY(findings->toPlainText().startsWith(u"font-family \"Arial\": "_s));
        QCOMPARE(m_panel->sample()->sampleStyle().weight, 700);
    }

    // The panel speaks of the rule's element: its size for the large-text verdict, its
    // colours for the contrast, its face where the rule names none.
    void element_data()
    {
        QTest::addColumn<orvanta::model::StyleRule>("rule");
        QTest::addColumn<QString>("fonts");
        QTest::addColumn<QString>("contrast");
        // Large text needs 3 for AA and 4.5 for AAA, normal text 4.5 and 7. The same 3.03
        // therefore passes AA here and fails it in the "p" row. The rule sets no size: the
        // heading's own size makes it large.
        QTest::newRow("h1")
            << ruleOf(u"h1"_s, u"x"_s, {{Field::FontColor, u"#949494"_s}})
            << u"No font set. Drawn in Scripted Serif."_s
            << u"3.03:1   AA passes   AAA fails\nLarge text. Background assumed white."_s;
        QTest::newRow("p") << ruleOf(u"p"_s, u"x"_s, {{Field::FontColor, u"#949494"_s}})
                           << u"No font set. Drawn in Scripted Serif."_s
                           << u"3.03:1   AA fails   AAA fails\nNormal text. Background assumed "
                              "white."_s;
        // With no colour from the rule or the element there is no ratio, just a sentence. The face
        // comes from the monospace generic.
        QTest::newRow("code") << ruleOf(u"code"_s, u"x"_s)
                              << u"No font set. Drawn in Scripted Mono."_s
                              << u"No colour set: black text on a white page."_s;
        // The text colour is the link's own blue, so the ratio is 9.39 and not the 21 of black,
        // and no colour is called assumed.
        QTest::newRow("a") << ruleOf(u"a"_s, u"x"_s, {{Field::BGColor, u"#ffffff"_s}})
                           << u"No font set. Drawn in Scripted Serif."_s
                           << u"9.39:1   AA passes   AAA passes\nNormal text."_s;
        // Both colours are the element's own, black on yellow: (0.9278 + 0.05) / 0.05 = 19.556.
        // The expected 19.55 shows that the ratio is cut to two places, not rounded.
        QTest::newRow("mark") << ruleOf(u"mark"_s, u"x"_s)
                              << u"No font set. Drawn in Scripted Serif."_s
                              << u"19.55:1   AA passes   AAA passes\nNormal text."_s;
    }
    void element()
    {
        QFETCH(orvanta::model::StyleRule, rule);
        QFETCH(QString, fonts);
        QFETCH(QString, contrast);
        m_fonts.generics = {{u"serif"_s, u"Scripted Serif"_s},
                            {u"monospace"_s, u"Scripted Mono"_s}};
        // No Times New Roman here: the browser's default face is the system's.
        m_fonts.system = u"Scripted Serif"_s;
        m_panel->setRule(rule);
        QCOMPARE(child<QLabel>(u"lblFontChain"_s)->text(), fonts);
        QCOMPARE(child<QLabel>(u"lblContrast"_s)->text(), contrast);
    }

    // Each entry of the chain says how the browser draws it, and the sample draws the face
    // the chain names.
    void fontChain_saysHowEachEntryIsDrawn_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("a look-alike")
            << u"Arial"_s
            << u"Arial \u2192 Liberation Sans, a look-alike\nDrawn in Liberation Sans."_s
            << u"Liberation Sans"_s;
        // In quotes serif is a family name, not the generic, so the face found for it is called
        // the system's choice. The entry after it is still explained although the first one is
        // already drawn.
        QTest::newRow("the system's alias")
            << u"'serif', Arial"_s
            << u"serif \u2192 DejaVu Serif, the system's choice   "
               u"Arial \u2192 Liberation Sans, a look-alike\nDrawn in DejaVu Serif."_s
            << u"DejaVu Serif"_s;
        QTest::newRow("a generic without a face, then one with")
            << u"emoji, sans-serif"_s
            << u"emoji \u2192 no face   sans-serif \u2192 Liberation Sans\n"
               u"Drawn in Liberation Sans."_s
            << u"Liberation Sans"_s;
        // Names match without regard to case. The chain keeps the spelling of the rule, while the
        // sample gets that of the installed face.
        QTest::newRow("installed and missing")
            << u"No Such Font, dejavu serif"_s
            << u"\u2717 No Such Font   \u2713 dejavu serif\nDrawn in DejaVu Serif."_s
            << u"DejaVu Serif"_s;
    }
    void fontChain_saysHowEachEntryIsDrawn()
    {
        QFETCH(QString, family);
        QFETCH(QString, chain);
        QFETCH(QString, drawn);
        m_fonts.installed = {u"DejaVu Serif"_s};
        m_fonts.generics = {{u"serif"_s, u"DejaVu Serif"_s}};
        m_fonts.matches = {
            {u"arial"_s, {FontCatalogue::FaceMatch::Kind::LookAlike, u"Liberation Sans"_s}}};
        m_panel->setRule(ruleOf(u"p"_s, u"note"_s, {{Field::FontFamily, family}}));
        QCOMPARE(child<QLabel>(u"lblFontChain"_s)->text(), chain);
        // The first family of the sample is the face that was found, not the first name in the
        // rule.
        QCOMPARE(m_panel->sample()->sampleStyle().families.first(), drawn);
    }
};

QTEST_MAIN(PreviewPanelTest)
#include "test_previewpanel.moc"
