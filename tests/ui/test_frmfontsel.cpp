/*
 * Drives the font picker as a user would, through clicks, typing and keys, and checks which names
 * it hands back. The usual path is openPicker() with the editor's entries, then clickEntry() or
 * text in the name box, then OK or Cancel, then editorEntries() for the list the editor would end
 * up with. Tests that need other screen fonts build the picker themselves. The fake window system
 * records messages and supplies the font catalogue, so it has to exist before the picker and
 * outlive it. Further tests cover the names derived from the screen's families, the search box and
 * the delegate that draws each row.
 */
#include "fakewindowsystem.h"
#include "fontfacedelegate.h"
#include "frmfontsel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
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

// Lets a test see how a row is to be drawn.
class OpenFontFaceDelegate : public FontFaceDelegate
{
public:
    using FontFaceDelegate::initStyleOption;
};

class FrmFontSelTest : public QObject
{
    Q_OBJECT

private:
    // Out of order and in mixed case on purpose: the picker has to sort them with letter case
    // aside. A plain comparison of characters would put "courier" last, after "Verdana".
    const QStringList m_screenFonts{u"Verdana"_s, u"Arial"_s, u"Tahoma"_s, u"courier"_s,
                                    u"Courier New"_s};
    // Declared before the picker, which is handed references to it and to its catalogue: members
    // are destroyed in reverse order, so the picker goes first.
    std::unique_ptr<FakeWindowSystem> m_windows;
    // The entries of the style editor's font family list that the picker is given.
    QStringList m_editorList;
    // Empty until a test builds a picker. Assigning a new one stands for the next opening of the
    // dialog.
    std::unique_ptr<frmFontSel> m_picker;

    // Finds a control by type and object name. A missing one ends the program, so callers use the
    // result without a check.
    template <typename T> T *child(const QString &name) const
    {
        T *w = m_picker->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QListWidget *available() const { return child<QListWidget>(u"lstAvailableFontFamily"_s); }
    // How offered() and visible() show the line between the generic families and the others.
    const QString separator = u"----"_s;
    // The dividing line is marked by a role of its item and not by its text, so it is turned into
    // a fixed string that expected lists can contain.
    QString entryText(int row) const
    {
        QListWidgetItem *item = available()->item(row);
        return item->data(FontFaceDelegate::SeparatorRole).toBool() ? separator : item->text();
    }
    // Every row of the list in order, including those that the search has hidden; visible() leaves
    // the hidden ones out.
    QStringList offered() const
    {
        QStringList result;
        for (int k = 0; k < available()->count(); ++k)
            result.append(entryText(k));
        return result;
    }
    QStringList visible() const
    {
        QStringList result;
        for (int k = 0; k < available()->count(); ++k) {
            if (!available()->item(k)->isHidden())
                result.append(entryText(k));
        }
        return result;
    }
    // The editor's list as the editor leaves it when the picker closes: its entries, then
    // the names that the picker hands back.
    QStringList editorEntries() const { return m_editorList + m_picker->chosenNames(); }

    // The names passed are kept as well, because the picker returns only its additions and
    // editorEntries() joins the two. A failing QVERIFY in here leaves this helper only: the test
    // is marked as failed but runs on.
    void openPicker(const QStringList &editorEntries)
    {
        m_editorList = editorEntries;
        m_picker = std::make_unique<frmFontSel>(m_editorList, m_screenFonts, m_windows->catalogue,
                                                *m_windows);
        m_picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
    }

    // Clicks at the middle of the row as the list shows it, in the viewport's coordinates, so the
    // entry has to be on screen and not hidden by a search. A click toggles: a second one on the
    // same entry clears it. The whole name has to match, so "courier" does not find "Courier New".
    void clickEntry(const QString &text)
    {
        const QList<QListWidgetItem *> items = available()->findItems(text, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        const QRect r = available()->visualItemRect(items.first());
        QTest::mouseClick(available()->viewport(), Qt::LeftButton, {}, r.center());
    }

    // The picker's messages differ in their text alone; buttons, icon, default and title are the
    // same for all that are tested here.
    Message addFontMessage(const QString &text) const
    {
        return Message{text, MsgButtons::Ok, MsgIcon::Information, MsgDefault::First,
                       u"Add Font"_s};
    }

private slots:
    void init() { m_windows = std::make_unique<FakeWindowSystem>(); }

    void cleanup()
    {
        // The picker goes first, while the fake it refers to still exists. The counters are read
        // afterwards, so calls made while it is being destroyed are covered too.
        m_picker.reset();
        m_editorList.clear();
        QCOMPARE(m_windows->unexpected, 0);
        QCOMPARE(m_windows->busyDepth, 0);
    }

    void layout_followsTheTable()
    {
        openPicker({});
        QCOMPARE(m_picker->windowTitle(), u"Add Fonts"_s);
        QCOMPARE(m_picker->size(), QSize(Twips::toPixelsX(m_picker.get(), 4230),
                                         Twips::toPixelsY(m_picker.get(), 3975)));
        QCOMPARE(m_picker->minimumSize(), m_picker->maximumSize());
        auto *frame = child<QGroupBox>(u"frmGroup"_s);
        QCOMPARE(frame->title(), u"Add Fonts"_s);
        // Places are relative to the parent that the table names, and an empty parent means the
        // window itself.
        for (const LayoutRow &place : frmFontSel::layoutTable()) {
            auto *w = m_picker->findChild<QWidget *>(place.name);
            QVERIFY2(w, qPrintable(place.name));
            QCOMPARE(w->geometry(), Twips::toPixels(m_picker.get(), place.twips));
            if (place.name == u"optSelect" || place.name == u"optCustomFont" ||
                place.name == u"txtCustomFont" || place.name == u"lstAvailableFontFamily")
                QCOMPARE(w->parentWidget(), frame);
            // Only buttons and option buttons have their caption compared; the list and the text
            // boxes have no text() of this kind to compare.
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                QCOMPARE(b->text(), place.caption);
            QCOMPARE(w->parentWidget()->objectName(),
                     place.parent.isEmpty() ? u"frmFontSel"_s : place.parent);
        }
        // Worked out by hand from the table, 15 twips to the pixel; the frame's controls
        // relative to the frame.
        QCOMPARE(m_picker->logicalDpiX(), 96);
        // 15 twips to the pixel holds at 96 dots per inch only, so a screen with another
        // resolution fails here and not in the numbers below.
        QCOMPARE(m_picker->logicalDpiY(), 96);
        // 4230 / 15 = 282 and 3975 / 15 = 265. Fixed numbers find an error in the table or the
        // conversion, which the loop above shares with the picker.
        QCOMPARE(m_picker->size(), QSize(282, 265));
        QCOMPARE(frame->geometry(), QRect(8, 8, 265, 209));
        QCOMPARE(child<QWidget>(u"optSelect"_s)->geometry(), QRect(16, 24, 217, 17));
        QCOMPARE(child<QWidget>(u"lstAvailableFontFamily"_s)->geometry(), QRect(40, 40, 209, 108));
        QCOMPARE(child<QWidget>(u"txtCustomFont"_s)->geometry(), QRect(40, 168, 209, 19));
        QCOMPARE(child<QWidget>(u"cmdOK"_s)->geometry(), QRect(104, 224, 81, 25));
        // Cancel ends at 192 + 81 = 273, in line with the frame's right edge at 8 + 265 = 273.
        QCOMPARE(child<QWidget>(u"cmdCancel"_s)->geometry(), QRect(192, 224, 81, 25));
        // The search box stands beside the buttons, below the frame.
        QCOMPARE(child<QWidget>(u"txtSearch"_s)->geometry(), QRect(8, 227, 88, 19));
        QVERIFY(m_picker->captionsFit());
        QVERIFY(child<QPushButton>(u"cmdOK"_s)->isDefault());
        QVERIFY(m_windows->busyCalls >= 1);
    }

    void opening_selectsTheListPath()
    {
        openPicker({});
        // The focus comes with the activation of the window, which may follow its exposure, hence
        // the wait.
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(u"optSelect"_s));
        QVERIFY(child<QRadioButton>(u"optSelect"_s)->isChecked());
        QVERIFY(available()->isEnabled());
        QVERIFY(!child<QLineEdit>(u"txtCustomFont"_s)->isEnabled());
        QVERIFY(available()->selectedItems().isEmpty());
        QVERIFY(child<QLineEdit>(u"txtCustomFont"_s)->text().isEmpty());
        // The tab order as set; Qt's Tab then skips the option button that is not selected.
        const QStringList order{
            u"optSelect"_s,     u"optCustomFont"_s, u"txtSearch"_s, u"lstAvailableFontFamily"_s,
            u"txtCustomFont"_s, u"cmdOK"_s,         u"cmdCancel"_s};
        // Starts at the first control named and then walks Qt's focus chain, which is a ring
        // through all of the window's widgets.
        QWidget *w = child<QWidget>(order.first());
        for (qsizetype k = 1; k < order.size(); ++k) {
            // Steps over widgets the order does not name, such as the frame or the list's
            // viewport. The comparison after the loop then fails if a named control comes too
            // early or too late.
            do
                w = w->nextInFocusChain();
            while (!order.contains(w->objectName()));
            QCOMPARE(w->objectName(), order[k]);
        }
    }

    void offeredFonts_leaveOutTheEditorsEntries_data()
    {
        QTest::addColumn<QStringList>("editor");
        QTest::addColumn<QStringList>("expected");
        // With case aside "courier" is the beginning of "Courier New", and the shorter name sorts
        // first.
        QTest::newRow("empty list offers all, sorted")
            << QStringList()
            << QStringList{u"Arial"_s, u"courier"_s, u"Courier New"_s, u"Tahoma"_s, u"Verdana"_s};
        QTest::newRow("exact name hidden")
            << QStringList{u"Arial"_s}
            << QStringList{u"courier"_s, u"Courier New"_s, u"Tahoma"_s, u"Verdana"_s};
        // Only an entry equal in every character hides a font. The duplicate test for a typed name
        // is looser, as it ignores blanks at both ends.
        QTest::newRow("other case or blanks do not hide")
            << QStringList{u"arial"_s, u" Tahoma"_s}
            << QStringList{u"Arial"_s, u"courier"_s, u"Courier New"_s, u"Tahoma"_s, u"Verdana"_s};
        QTest::newRow("a name inside another entry does not hide")
            << QStringList{u"Courier New Bold"_s}
            << QStringList{u"Arial"_s, u"courier"_s, u"Courier New"_s, u"Tahoma"_s, u"Verdana"_s};
    }
    void offeredFonts_leaveOutTheEditorsEntries()
    {
        QFETCH(QStringList, editor);
        QFETCH(QStringList, expected);
        openPicker(editor);
        QCOMPARE(offered(), expected);
    }

    // The names are clicked in another order than the one expected, so the result shows that OK
    // reads the list from top to bottom and not in the order of the clicks.
    void listPath_appendsInAlphabeticalOrder()
    {
        openPicker({u"serif"_s});
        clickEntry(u"Verdana"_s);
        clickEntry(u"Arial"_s);
        clickEntry(u"Tahoma"_s);
        clickEntry(u"courier"_s);
        // A second click clears an entry, the others keep their state.
        clickEntry(u"courier"_s);
        QCOMPARE(available()->selectedItems().size(), 3);
        child<QPushButton>(u"cmdOK"_s)->click();
        // The new names follow the editor's own entries; "serif" stays first and is not sorted in
        // among them.
        QCOMPARE(editorEntries(), (QStringList{u"serif"_s, u"Arial"_s, u"Tahoma"_s, u"Verdana"_s}));
        QCOMPARE(m_picker->result(), int(QDialog::Accepted));

        // The next opening no longer offers them.
        m_editorList = editorEntries();
        // This picker is never shown: the constructor fills the list, and that is all offered()
        // needs.
        m_picker = std::make_unique<frmFontSel>(m_editorList, m_screenFonts, m_windows->catalogue,
                                                *m_windows);
        QCOMPARE(offered(), (QStringList{u"courier"_s, u"Courier New"_s}));
    }

    void listPath_withNothingSelected_says()
    {
        // The editor already holds every screen font, so the list is empty and there is nothing
        // that could be selected.
        openPicker(m_screenFonts);
        QVERIFY(offered().isEmpty());
        child<QPushButton>(u"cmdOK"_s)->click();
        QCOMPARE(m_windows->messages,
                 QList<Message>{addFontMessage(u"You have to select at least one font!"_s)});
        QCOMPARE(m_windows->messages.first().flags(), 64);
        // After a message the dialog stays open for another try, and nothing has been added.
        QVERIFY(m_picker->isVisible());
        QCOMPARE(editorEntries(), m_screenFonts);
    }

    // An empty message means that OK takes the name and closes the picker. In every row with a
    // message, "after" repeats "editor", because a refused name must leave the list as it was.
    void customPath_data()
    {
        QTest::addColumn<QStringList>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("after");
        // In this row and the next the blanks are on one side and then on the other: the duplicate
        // test trims both the typed name and the entry before it compares them.
        QTest::newRow("blanks around a present name")
            << QStringList{u"Arial"_s} << u"  Arial "_s << u"You cannot add duplicate font names!"_s
            << QStringList{u"Arial"_s};
        QTest::newRow("present name with blanks")
            << QStringList{u" Arial "_s} << u"Arial"_s << u"You cannot add duplicate font names!"_s
            << QStringList{u" Arial "_s};
        QTest::newRow("other letter case is appended")
            << QStringList{u"Arial"_s} << u"arial"_s << QString()
            << QStringList{u"Arial"_s, u"arial"_s};
        // Trimming serves the comparison only; the name handed back has its blanks as typed.
        QTest::newRow("typed blanks are kept")
            << QStringList{u"Arial"_s} << u"  My Font  "_s << QString()
            << QStringList{u"Arial"_s, u"  My Font  "_s};
        // A name of blanks counts as no name at all, and gets a message of its own.
        QTest::newRow("blank name")
            << QStringList() << u"   "_s << u"Please enter custom font name!"_s << QStringList();
        // The box keeps a name of any length, beyond Qt's default limit of 32767.
        const QString longName = QString(40001, u'F') + u" Sans"_s;
        // 40001 letters and the 5 characters of " Sans" make 40006. A box with Qt's default limit
        // would cut the text, and the name handed back would differ.
        QTest::newRow("a name of 40006 characters")
            << QStringList{u"Arial"_s} << longName << QString()
            << QStringList{u"Arial"_s, longName};
        // The blank in front makes the typed text differ from the entry, so this also shows that
        // trimming works at this length.
        QTest::newRow("a long name already present")
            << QStringList{longName} << u" "_s + longName
            << u"You cannot add duplicate font names!"_s << QStringList{longName};
        // What the style editor's OK would refuse in a font entry is refused here at once,
        // in the same words.
        QTest::newRow("colon") << QStringList{u"Arial"_s} << u"Arial:Bold"_s
                               << u"Font \"Arial:Bold\" cannot contain \":\"."_s
                               << QStringList{u"Arial"_s};
        QTest::newRow("semicolon") << QStringList() << u"a;b"_s
                                   << u"Font \"a;b\" cannot contain \";\"."_s << QStringList();
        QTest::newRow("opening brace")
            << QStringList() << u"x{"_s << u"Font \"x{\" cannot contain \"{\"."_s << QStringList();
        QTest::newRow("closing brace")
            << QStringList() << u"}x"_s << u"Font \"}x\" cannot contain \"}\"."_s << QStringList();
        // The two characters are refused as a pair, and the message quotes both of them.
        QTest::newRow("comment opener")
            << QStringList() << u"a/*b"_s << u"Font \"a/*b\" cannot contain \"/*\"."_s
            << QStringList();
        QTest::newRow("comment closer")
            << QStringList() << u"b*/"_s << u"Font \"b*/\" cannot contain \"*/\"."_s
            << QStringList();
        // The message names the backslash in words, while the quoted font name still ends in a
        // single one.
        QTest::newRow("backslash")
            << QStringList() << u"Foo\\"_s << u"Font \"Foo\\\" cannot contain a backslash."_s
            << QStringList();
        // The literal carries its length, so the null character is part of the name. The message
        // shows the visible sign U+2400 in its place, as a raw null could not be seen.
        QTest::newRow("U+0000") << QStringList() << u"a\u0000b"_s
                                << u"Font \"a\u2400b\" cannot contain a null character (U+0000)."_s
                                << QStringList();
        QTest::newRow("refused with blanks, quoted as typed")
            << QStringList() << u"  My:Font "_s << u"Font \"  My:Font \" cannot contain \":\"."_s
            << QStringList();
        // The quotation keeps the first 20 characters, "Times New Roman:Bold", and ends in an
        // ellipsis. The test itself is made on the whole name of 27 characters.
        QTest::newRow("a long refused name is cut")
            << QStringList() << u"Times New Roman:Bold Italic"_s
            << u"Font \"Times New Roman:Bold\u2026\" cannot contain \":\"."_s << QStringList();
        // A name the file cannot keep is refused before the duplicate test.
        QTest::newRow("refused and present")
            << QStringList{u"a:b"_s} << u"a:b"_s << u"Font \"a:b\" cannot contain \":\"."_s
            << QStringList{u"a:b"_s};
    }
    void customPath()
    {
        QFETCH(QStringList, editor);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, after);
        openPicker(editor);
        // Choosing this option turns the list off and the name box on, so it has to come before
        // the box is checked.
        child<QRadioButton>(u"optCustomFont"_s)->click();
        QVERIFY(!available()->isEnabled());
        auto *box = child<QLineEdit>(u"txtCustomFont"_s);
        QVERIFY(box->isEnabled());
        box->setText(typed);
        // The focus is put on OK beforehand, since click() does not move it. Whatever has the
        // focus at the end got it from the picker.
        child<QPushButton>(u"cmdOK"_s)->setFocus();
        child<QPushButton>(u"cmdOK"_s)->click();
        QCOMPARE(editorEntries(), after);
        if (message.isEmpty()) {
            QVERIFY(m_windows->messages.isEmpty());
            QCOMPARE(m_picker->result(), int(QDialog::Accepted));
            // The remaining checks are for refusals, where the picker is still open.
            return;
        }
        QCOMPARE(m_windows->messages, QList<Message>{addFontMessage(message)});
        QVERIFY(m_picker->isVisible());
        // The refused text stays in the box so that the user can correct it.
        QCOMPARE(box->text(), typed);
        // The duplicate and refusal messages move the focus to the name; the blank one does not.
        const bool toBox = message != u"Please enter custom font name!";
        QCOMPARE(QApplication::focusWidget() == box, toBox);
    }

    // The names offered of the screen's families: the plain name where Qt adds a foundry,
    // each once, and the CSS generic families instead of fontconfig's aliases.
    void cssFontNames_data()
    {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<QStringList>("names");
        // The order in which the generic names have to appear, after the sorted families, whatever
        // order the screen gives.
        const QStringList generic{u"serif"_s,   u"sans-serif"_s, u"monospace"_s,
                                  u"cursive"_s, u"fantasy"_s,    u"system-ui"_s};
        // Both C059 entries lose their foundry and become one name. "Sans Serif", "Monospace" and
        // "Serif" drop out, and the six generic names stand in for them.
        QTest::newRow("aliases and foundries")
            << QStringList{u"Sans Serif"_s,  u"C059 [UKWN]"_s, u"C059 [urw]"_s,
                           u"DejaVu Sans"_s, u"Monospace"_s,   u"Serif"_s}
            << QStringList{u"C059"_s, u"DejaVu Sans"_s} + generic;
        QTest::newRow("no screen fonts") << QStringList() << generic;
        // The plain name and its variant merge even though another family stands between them, and
        // the result is sorted.
        QTest::newRow("a plain name and the same with a foundry")
            << QStringList{u"D050000L [urw]"_s, u"Nimbus Sans"_s, u"D050000L"_s}
            << QStringList{u"D050000L"_s, u"Nimbus Sans"_s} + generic;
        // Generic names are recognised with letter case aside, and so is the alias with a blank,
        // "sans serif". Of the five families only Arial is left.
        QTest::newRow("families spelt as generic ones")
            << QStringList{u"Fantasy"_s, u"cursive"_s, u"SYSTEM-UI"_s, u"sans serif"_s, u"Arial"_s}
            << QStringList{u"Arial"_s} + generic;
        // A foundry is a bracket at the very end, after a name and a blank. The first name goes on
        // after its bracket, the second has nothing before it, and the third has no blank.
        QTest::newRow("brackets that are no foundry stay")
            << QStringList{u"Font [Beta] One"_s, u"[urw]"_s, u"Name[x]"_s}
            << QStringList{u"Font [Beta] One"_s, u"[urw]"_s, u"Name[x]"_s} + generic;
        // Case counts when equal families are merged, unlike in the comparison with generic names:
        // both spellings stay, each without its foundry.
        QTest::newRow("other letter case is another family")
            << QStringList{u"Courier [Adobe]"_s, u"courier [bitstream]"_s}
            << QStringList{u"Courier"_s, u"courier"_s} + generic;
    }
    void cssFontNames()
    {
        QFETCH(QStringList, families);
        QFETCH(QStringList, names);
        QCOMPARE(frmFontSel::cssFontNames(families), names);
    }

    // The generic families come first, in the order CSS gives them, apart from the other
    // names by a line that cannot be chosen.
    void offeredFonts_putTheGenericFamiliesFirst()
    {
        m_editorList = {u"serif"_s};
        // Built here and not through openPicker(), which always passes m_screenFonts. The families
        // go through cssFontNames() first, so the two steps are tested together.
        m_picker = std::make_unique<frmFontSel>(
            m_editorList,
            frmFontSel::cssFontNames({u"Sans Serif"_s, u"C059 [UKWN]"_s, u"C059 [urw]"_s,
                                      u"DejaVu Sans"_s, u"Monospace"_s, u"Serif"_s}),
            m_windows->catalogue, *m_windows);
        // The editor has "serif" already, so five of the six generic names remain in rows 0 to 4,
        // and the line falls on row 5.
        QCOMPARE(offered(),
                 (QStringList{u"sans-serif"_s, u"monospace"_s, u"cursive"_s, u"fantasy"_s,
                              u"system-ui"_s, separator, u"C059"_s, u"DejaVu Sans"_s}));
        QCOMPARE(available()->item(5)->flags(), Qt::NoItemFlags);
        // A group alone has no line.
        m_picker = std::make_unique<frmFontSel>(
            QStringList(), QStringList{u"serif"_s, u"cursive"_s}, m_windows->catalogue, *m_windows);
        QCOMPARE(offered(), (QStringList{u"serif"_s, u"cursive"_s}));
        // The line needs a group on either side, so ordinary families alone have none either.
        m_picker = std::make_unique<frmFontSel>(QStringList(), QStringList{u"Arial"_s},
                                                m_windows->catalogue, *m_windows);
        QCOMPARE(offered(), QStringList{u"Arial"_s});
    }

    // A generic family is drawn in the list's font, with the face it gives beside it; the
    // others in their own face.
    void genericFamilies_showTheFaceTheyGive_data()
    {
        // "face" is what the fake catalogue answers for the name, "shown" the text to be drawn,
        // and "listFont" whether the row keeps the list's own font.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("listFont");
        QTest::newRow("cursive") << u"cursive"_s << u"Z003"_s << u"cursive \u2014 Z003"_s << true;
        QTest::newRow("serif") << u"serif"_s << u"DejaVu Serif"_s << u"serif \u2014 DejaVu Serif"_s
                               << true;
        // Without an answer from the catalogue the generic name stands alone, with no dash after
        // it.
        QTest::newRow("no face given") << u"fantasy"_s << QString() << u"fantasy"_s << true;
        QTest::newRow("a family") << u"DejaVu Serif"_s << QString() << u"DejaVu Serif"_s << false;
    }
    void genericFamilies_showTheFaceTheyGive()
    {
        QFETCH(QString, name);
        QFETCH(QString, face);
        QFETCH(QString, shown);
        QFETCH(bool, listFont);
        // A family can only be drawn in its own face where it is installed. Generic names keep the
        // list's font, so their rows run everywhere.
        if (!listFont && !QFontDatabase::hasFamily(name))
            QSKIP("the font is not installed here");
        // Set before the picker is built, so that the answer is there whenever the picker asks the
        // catalogue.
        if (!face.isEmpty())
            m_windows->catalogue.generics.insert(name, face);
        m_picker = std::make_unique<frmFontSel>(QStringList(), QStringList{name},
                                                m_windows->catalogue, *m_windows);
        m_picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
        // Prepared with the list's state and font, as a view does before it draws a row; whatever
        // differs afterwards was changed by the delegate.
        QStyleOptionViewItem option;
        option.initFrom(available());
        option.font = available()->font();
        // A new delegate gives the same text as the list's own would, since what it needs is read
        // from the model's row.
        OpenFontFaceDelegate delegate;
        delegate.initStyleOption(&option, available()->model()->index(0, 0));
        QCOMPARE(option.text, shown);
        QCOMPARE(option.font == available()->font(), listFont);
        // OK hands back the name alone.
        clickEntry(name);
        // clickEntry() has found the entry by its bare name: the face is added for drawing only
        // and is never part of the item's text.
        child<QPushButton>(u"cmdOK"_s)->click();
        QCOMPARE(m_picker->chosenNames(), QStringList{name});
    }

    // Typing in the search box shows the entries whose name holds the text, letter case
    // aside; the line between the groups shows only when both groups show entries.
    void search_filtersAsOneTypes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // Three generic names, the line and five fonts. The generic ones are in the order of CSS,
        // the others sorted.
        const QStringList all{u"serif"_s,       u"sans-serif"_s, u"monospace"_s,
                              separator,        u"Arial"_s,      u"courier"_s,
                              u"Courier New"_s, u"Tahoma"_s,     u"Verdana"_s};
        QTest::newRow("nothing typed") << QString() << all;
        QTest::newRow("start of a name")
            << u"cour"_s << QStringList{u"courier"_s, u"Courier New"_s};
        QTest::newRow("other letter case")
            << u"COUR"_s << QStringList{u"courier"_s, u"Courier New"_s};
        QTest::newRow("inside a name") << u"ahom"_s << QStringList{u"Tahoma"_s};
        // The blank is searched for like a letter: "r n" lies across the gap in "Courier New",
        // with the case of the N set aside.
        QTest::newRow("a blank counts") << u"r n"_s << QStringList{u"Courier New"_s};
        // "serif", "courier" and "Courier New" have no "a" and disappear. Both groups still show
        // something, so the line stays.
        QTest::newRow("both groups")
            << u"a"_s << QStringList{u"sans-serif"_s, u"monospace"_s, separator,
                                     u"Arial"_s,      u"Tahoma"_s,    u"Verdana"_s};
        // The text is found inside "sans-serif" as well. No ordinary font is left, so the line
        // goes too.
        QTest::newRow("generic families only")
            << u"serif"_s << QStringList{u"serif"_s, u"sans-serif"_s};
        QTest::newRow("no match") << u"zzz"_s << QStringList();
    }
    void search_filtersAsOneTypes()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        m_editorList = {};
        // The generic names come last and in reverse order, which shows that the picker arranges
        // them itself.
        m_picker = std::make_unique<frmFontSel>(
            m_editorList, m_screenFonts + QStringList{u"monospace"_s, u"sans-serif"_s, u"serif"_s},
            m_windows->catalogue, *m_windows);
        m_picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
        auto *search = child<QLineEdit>(u"txtSearch"_s);
        search->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), search);
        // Sent one key at a time, so the filter runs for each letter and the last state has to be
        // right after several narrowing steps.
        QTest::keyClicks(search, typed);
        QCOMPARE(search->text(), typed);
        QCOMPARE(visible(), shown);
        // Clearing the box shows every entry again.
        search->clear();
        QCOMPARE(visible(), offered());
        // 5 screen fonts, 3 generic names and the line between them: 9 rows, which also shows that
        // filtering hides rows and does not remove them.
        QCOMPARE(offered().size(), 9);
    }

    // A selection made before or while searching stays: OK takes every selected entry, in the
    // list's order, whether the search shows it or not.
    void search_keepsTheSelection()
    {
        openPicker({});
        clickEntry(u"Tahoma"_s);
        auto *search = child<QLineEdit>(u"txtSearch"_s);
        // This hides Tahoma, which has just been selected; the next click must add to the
        // selection and not replace it.
        QTest::keyClicks(search, u"cour"_s);
        clickEntry(u"Courier New"_s);
        QCOMPARE(visible(), (QStringList{u"courier"_s, u"Courier New"_s}));
        search->clear();
        QCOMPARE(visible(), offered());
        QCOMPARE(available()->selectedItems().size(), 2);
        // "ver" leaves only Verdana on show, so both selected entries are hidden when OK is
        // pressed.
        QTest::keyClicks(search, u"ver"_s);
        child<QPushButton>(u"cmdOK"_s)->click();
        QCOMPARE(m_picker->result(), int(QDialog::Accepted));
        // Tahoma was clicked first but comes second, because the order is that of the list.
        QCOMPARE(m_picker->chosenNames(), (QStringList{u"Courier New"_s, u"Tahoma"_s}));
    }

    // The search box serves the list: it is enabled with it.
    void search_followsTheList()
    {
        openPicker({});
        auto *search = child<QLineEdit>(u"txtSearch"_s);
        QVERIFY(search->isEnabled());
        // Searching has no use while a typed name is wanted, so the box is turned off together
        // with the list.
        child<QRadioButton>(u"optCustomFont"_s)->click();
        QVERIFY(!search->isEnabled());
        child<QRadioButton>(u"optSelect"_s)->click();
        QVERIFY(search->isEnabled());
    }

    // Enter on a focused button presses that button; elsewhere it presses OK.
    void enter_pressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("result");
        // The three possible ends: Cancel adds nothing, OK adds the selected Tahoma, or with the
        // custom option the typed "Mine". The list alone therefore tells which button was pressed
        // and which option was in force.
        const QStringList unchanged{u"Arial"_s};
        const QStringList selected{u"Arial"_s, u"Tahoma"_s};
        const QStringList typed{u"Arial"_s, u"Mine"_s};
        const int accepted = int(QDialog::Accepted);
        const int rejected = int(QDialog::Rejected);
        // Return and the keypad's Enter are different keys to Qt, so each of the six cases runs
        // once with either, twelve rows in all.
        for (const bool keypad : {false, true}) {
            const char *key = keypad ? "keypad Enter" : "Return";
            QTest::addRow("%s on Cancel", key)
                << u"cmdCancel"_s << keypad << false << unchanged << rejected;
            QTest::addRow("%s on Cancel, custom name", key)
                << u"cmdCancel"_s << keypad << true << unchanged << rejected;
            QTest::addRow("%s on OK", key) << u"cmdOK"_s << keypad << false << selected << accepted;
            QTest::addRow("%s in the list", key)
                << u"lstAvailableFontFamily"_s << keypad << false << selected << accepted;
            QTest::addRow("%s on the list option", key)
                << u"optSelect"_s << keypad << false << selected << accepted;
            QTest::addRow("%s in the name box", key)
                << u"txtCustomFont"_s << keypad << true << typed << accepted;
        }
    }
    void enter_pressesTheFocusedButton()
    {
        QFETCH(QString, control);
        QFETCH(bool, keypad);
        QFETCH(bool, custom);
        QFETCH(QStringList, after);
        QFETCH(int, result);
        openPicker({u"Arial"_s});
        // A font is selected and a name typed in every row, so that both ways could give a result
        // and only the chosen option decides.
        clickEntry(u"Tahoma"_s);
        child<QLineEdit>(u"txtCustomFont"_s)->setText(u"Mine"_s);
        if (custom)
            child<QRadioButton>(u"optCustomFont"_s)->click();
        // Another button has had the focus first: leaving it gives OK its default back.
        auto *before = child<QWidget>(u"cmdCancel"_s);
        before->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), before);
        auto *focused = child<QWidget>(control);
        focused->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        // A real keypad key also reports the keypad modifier, so the test sends it along.
        if (keypad)
            QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(focused, Qt::Key_Return);
        QCOMPARE(editorEntries(), after);
        QVERIFY(!m_picker->isVisible());
        QCOMPARE(m_picker->result(), result);
        QVERIFY(m_windows->messages.isEmpty());
    }

    void options_decideWhatOkTakes()
    {
        // The switch is tested in both directions: first a selection is passed over for the typed
        // name, then a typed name for the selection.
        openPicker({});
        clickEntry(u"Tahoma"_s);
        child<QRadioButton>(u"optCustomFont"_s)->click();
        child<QLineEdit>(u"txtCustomFont"_s)->setText(u"Mine"_s);
        // Switching keeps the selection and the typed text.
        QCOMPARE(available()->selectedItems().size(), 1);
        child<QPushButton>(u"cmdOK"_s)->click();
        QCOMPARE(editorEntries(), QStringList{u"Mine"_s});

        m_editorList = editorEntries();
        // The second opening starts from the list the first one left, with "Mine" in it.
        m_picker = std::make_unique<frmFontSel>(m_editorList, m_screenFonts, m_windows->catalogue,
                                                *m_windows);
        m_picker->show();
        clickEntry(u"Tahoma"_s);
        child<QRadioButton>(u"optCustomFont"_s)->click();
        child<QLineEdit>(u"txtCustomFont"_s)->setText(u"Other"_s);
        child<QRadioButton>(u"optSelect"_s)->click();
        // The text "Other" is still in the box but the box is off, so OK must not take it.
        QVERIFY(!child<QLineEdit>(u"txtCustomFont"_s)->isEnabled());
        child<QPushButton>(u"cmdOK"_s)->click();
        QCOMPARE(editorEntries(), (QStringList{u"Mine"_s, u"Tahoma"_s}));
    }

    // A name shows in its own face; a face without glyphs for the name (a symbol font, a
    // name in a script the face lacks) shows it in the list's font.
    void names_showInTheirOwnFace_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("ownFace");
        QTest::newRow("serif face") << u"DejaVu Serif"_s << true;
        QTest::newRow("monospaced face") << u"DejaVu Sans Mono"_s << true;
        // These faces have symbols where the letters of their own name would be, so drawing the
        // name in them could not be read, and faceFor() gives nothing.
        QTest::newRow("symbol font") << u"Standard Symbols PS"_s << false;
        QTest::newRow("dingbats") << u"D050000L"_s << false;
        // No face of this machine has these glyphs in place of a missing family.
        QTest::newRow("name in a script the stand-in lacks") << u"\u0F00\u0F01"_s << false;
    }
    void names_showInTheirOwnFace()
    {
        QFETCH(QString, family);
        QFETCH(bool, ownFace);
        // Only names that begin with an ASCII letter or digit depend on an installed font. The
        // name in another script is meant to be missing, so its row always runs.
        if (family.at(0).isLetterOrNumber() && family.at(0).unicode() < 0x80 &&
            !QFontDatabase::hasFamily(family))
            QSKIP("the font is not installed here");
        FontFaceDelegate delegate;
        QFont base(u"DejaVu Sans"_s);
        // A size set here on purpose, to see that the face found takes it over from the base font.
        base.setPointSizeF(8);
        const std::optional<QFont> face = delegate.faceFor(family, base);
        QCOMPARE(face.has_value(), ownFace);
        if (face) {
            // QFontInfo tells which font is really used, so a substitute for a missing family
            // would be noticed.
            QCOMPARE(QFontInfo(*face).family(), family);
            QCOMPARE(face->pointSizeF(), 8.0);
        }
        // Kept: the second look answers from what the first found.
        QCOMPARE(delegate.faceFor(family, base).has_value(), ownFace);
        // Still one lookup after two calls, also in the rows where nothing was found: the answer
        // "no face" is kept too.
        QCOMPARE(delegate.facesLookedUp(), 1);
    }

    // Of a thousand names, the picker looks up the faces of the rows on screen only, and
    // every row keeps the list's height.
    void faces_areLookedUpForTheRowsOnScreen()
    {
        QStringList many;
        // The numbers are filled up to four digits, as in "Family 0007", so sorting by name keeps
        // them in numeric order.
        for (int k = 0; k < 1000; ++k)
            many.append(u"Family %1"_s.arg(k, 4, 10, QChar(u'0')));
        m_picker =
            std::make_unique<frmFontSel>(QStringList(), many, m_windows->catalogue, *m_windows);
        m_picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
        // The list's own delegate this time, since the count of lookups made while drawing is kept
        // in it.
        auto *delegate = qobject_cast<FontFaceDelegate *>(available()->itemDelegate());
        QVERIFY(delegate);
        // Faces are looked up when rows are drawn, which may happen a little after the window is
        // exposed.
        QTRY_VERIFY(delegate->facesLookedUp() > 0);
        const int rowHeight = available()->visualItemRect(available()->item(0)).height();
        // The rows that fit, and two more for rows cut off at the top and bottom. A viewport of
        // 104 pixels with rows of 13 would allow 8 + 2 = 10 lookups.
        const int onScreen = available()->viewport()->height() / rowHeight + 2;
        QVERIFY2(delegate->facesLookedUp() <= onScreen,
                 qPrintable(QString::number(delegate->facesLookedUp())));
        // Row 500 is far below the visible part, so its height has to be known without looking up
        // its face.
        QCOMPARE(available()->visualItemRect(available()->item(500)).height(), rowHeight);
    }

    void cancel_leavesTheEditorsList()
    {
        openPicker({u"Arial"_s});
        clickEntry(u"Tahoma"_s);
        // Escape counts as Cancel here, as it does by default in a QDialog.
        QTest::keyClick(m_picker.get(), Qt::Key_Escape);
        QCOMPARE(m_picker->result(), int(QDialog::Rejected));
        // Tahoma is still selected, yet chosenNames() is empty: names are handed back only after
        // OK has accepted them.
        QCOMPARE(editorEntries(), QStringList{u"Arial"_s});
    }
};

QTEST_MAIN(FrmFontSelTest)
#include "test_frmfontsel.moc"
